// Any bytes: the encoding detected for them decodes and encodes back to the
// very same bytes, and Windows-1252 does so for every byte whatever was
// detected. The declared-encoding scan takes any text.
#include "core/files/TextEncoding.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const DetectedEncoding detected = detectEncoding(bytes);
    const QString text = decodeText(bytes, detected.encoding);
    if (encodeText(text, detected.encoding) != bytes)
        abort();
    if (detected.ascii && (detected.encoding != TextEncoding::Windows1252 || text.size() != bytes.size()))
        abort();
    if (encodeText(decodeText(bytes, TextEncoding::Windows1252), TextEncoding::Windows1252) != bytes)
        abort();
    for (const TextEncoding encoding : allEncodings()) {
        const QString decoded = decodeText(bytes, encoding);
        const qsizetype bad = firstUnencodable(decoded, encoding);
        if (bad >= decoded.size())
            abort();
    }
    declaredEncoding(text, false);
    declaredEncoding(text, true);
    return 0;
}

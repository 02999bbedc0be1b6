// Settings files as anyone may write them: reading never fails hard, and
// what was read, written out again, reads back the same.
#include "core/convert/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString buffer = settingsBufferFromBytes(QByteArrayView(data, qsizetype(size)));
    const SettingsParseResult parsed = parseSettings(buffer);
    if (!parsed.ok)
        return 0;
    const SettingsParseResult again = parseSettings(serializeSettings(parsed.options));
    if (!again.ok || !(again.options == parsed.options))
        abort();
    return 0;
}

// Session files as anyone may write them: reading never crashes, and a
// session read, written out again, reads back the same with nothing left out.
#include "core/files/SessionFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SessionReadResult read = parseSession(QByteArrayView(data, qsizetype(size)));
    if (!read.ok)
        return 0;
    // Compared as written: Qt 6.4's QList<int>::operator== hands memcmp a
    // null pointer for two empty lists, which UBSan stops at.
    const QByteArray written = serializeSession(read.session);
    const SessionReadResult again = parseSession(written);
    if (!again.ok || !again.skipped.isEmpty() || serializeSession(again.session) != written)
        abort();
    return 0;
}

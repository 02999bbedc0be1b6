/*
 * Writes bytes or lines straight to an open standard stream descriptor, and reads standard input
 * through readAtMost with a size cap.
 */
#include "core/files/StandardStreams.h"

#include <QFile>

bool writeToStream(int descriptor, const QByteArray &bytes)
{
    QFile device;
    // DontCloseHandle leaves the descriptor open when the QFile goes away.
    if (!device.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle))
        return false;
    return device.write(bytes) == bytes.size();
}

bool printLine(int descriptor, const QString &line)
{
    return writeToStream(descriptor, (line + u'\n').toLocal8Bit());
}

ReadResult readStandardInput(qint64 maxBytes)
{
    return readAtMost(kStandardInput, maxBytes);
}

#include "files/DocumentFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

ReadResult readAll(QFileDevice &device)
{
    ReadResult result;
    result.bytes = device.readAll();
    if (device.error() != QFileDevice::NoError) {
        result.error = device.errorString();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

ReadResult readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult{false, {}, file.errorString()};
    return readAll(file);
}

namespace {

// The reason of a failed write. A write the system cut short without an
// error of its own leaves Qt with nothing better than "Unknown error";
// errno still holds what the system said.
QString writeError(const QSaveFile &file, int savedErrno)
{
    if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
        return file.errorString();
    if (savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return QStringLiteral("The file was written only in part.");
}

} // namespace

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                std::optional<QFileDevice::Permissions> permissions)
{
    WriteResult result;
    QSaveFile file(path);
    // Unbuffered, so that every write reports its own failure: a buffered
    // QSaveFile flushes its last block in commit() and replaces the target
    // even when that flush ran out of space.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    // Before any byte is written, so the new text is never more open than asked.
    if (permissions && !file.setPermissions(*permissions)) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        result.error = writeError(file, errno);
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

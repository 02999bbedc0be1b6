#include "files/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString notRegularFileError(unsigned mode)
{
    const char *kind = nullptr;
    switch (mode & S_IFMT) {
    case S_IFREG: return QString();
    case S_IFDIR: kind = "a folder"; break;
    case S_IFIFO: kind = "a FIFO"; break;
    case S_IFCHR: kind = "a character device"; break;
    case S_IFBLK: kind = "a block device"; break;
    case S_IFSOCK: kind = "a socket"; break;
    default: kind = "a special file"; break;
    }
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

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
QString writeError(const QFileDevice &file, int savedErrno)
{
    if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
        return file.errorString();
    if (savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return QStringLiteral("The file was written only in part.");
}

// A symbolic link stays a link: the file it leads to is written.
QString linkTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool mayWrite(const QString &path)
{
    return access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Writes over the file itself, for a file that cannot be replaced: one with
// other hard links, which must all see the new text, or one in a folder
// that takes no new file. The new text is complete in memory first; if
// writing it fails, the old text is written back.
WriteResult writeInPlace(const QString &path, const QByteArray &bytes,
                         std::optional<QFileDevice::Permissions> permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return WriteResult{false, file.errorString()};
    const ReadResult old = readAll(file);
    if (!old.ok)
        return WriteResult{false, old.error};
    errno = 0;
    const bool written = file.seek(0) && file.write(bytes) == bytes.size() && file.resize(bytes.size())
                         && fsync(file.handle()) == 0;
    if (!written) {
        const QString error = writeError(file, errno);
        const bool restored = file.seek(0) && file.write(old.bytes) == old.bytes.size()
                              && file.resize(old.bytes.size());
        return WriteResult{false, restored ? error : error + QStringLiteral("; the old text could not be "
                                                                             "written back either")};
    }
    if (permissions && !file.setPermissions(*permissions))
        return WriteResult{false, file.errorString()};
    return WriteResult{true, QString()};
}

} // namespace

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                std::optional<QFileDevice::Permissions> permissions)
{
    const QString target = linkTarget(path);
    struct stat status;
    const bool exists = stat(QFile::encodeName(target).constData(), &status) == 0;
    if (exists) {
        if (const QString error = notRegularFileError(status.st_mode); !error.isEmpty())
            return WriteResult{false, error, WriteResult::NotRegularFile};
    }
    if (exists && status.st_nlink > 1)
        return writeInPlace(target, bytes, permissions);

    WriteResult result;
    QSaveFile file(target);
    // Unbuffered, so that every write reports its own failure: a buffered
    // QSaveFile flushes its last block in commit() and replaces the target
    // even when that flush ran out of space.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (exists && mayWrite(target) && !mayWrite(QFileInfo(target).absolutePath()))
            return writeInPlace(target, bytes, permissions);
        result.error = file.errorString();
        return result;
    }
    // The new file takes the old one's owner where the program may give it
    // (as root); permissions are copied by QSaveFile itself.
    if (exists && geteuid() == 0 && fchown(file.handle(), status.st_uid, status.st_gid) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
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

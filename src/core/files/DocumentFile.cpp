#include "core/files/DocumentFile.h"

#include "core/files/FileMetadata.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

constexpr qint64 kMegabyte = 1024 * 1024;
// What a stream is read in while its length is unknown.
constexpr qint64 kChunkBytes = 1024 * 1024;

QString largerThan(qint64 maxBytes)
{
    return maxBytes >= kMegabyte ? QStringLiteral("it is larger than %1 MB").arg(maxBytes / kMegabyte)
                                 : QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Reads until the end, `expected` bytes at first (a file's size), or until
// more than `maxBytes` came. False with `error` set on a failure.
bool readBounded(int descriptor, qint64 expected, qint64 maxBytes, QByteArray &bytes, QString &error,
                 bool &tooLarge)
{
    bytes.clear();
    bytes.reserve(qsizetype(std::min(expected, maxBytes) + 1));
    tooLarge = false;
    while (true) {
        // One byte past the bound tells a file that is too large from one
        // that fits exactly.
        const qint64 room = maxBytes + 1 - bytes.size();
        const qint64 want = std::min(room, std::max(expected + 1 - qint64(bytes.size()), kChunkBytes));
        const qsizetype old = bytes.size();
        bytes.resize(old + qsizetype(want));
        const ssize_t got = ::read(descriptor, bytes.data() + old, size_t(want));
        if (got < 0 && errno == EINTR) {
            bytes.resize(old);
            continue;
        }
        if (got < 0) {
            error = systemError(errno);
            bytes.clear();
            return false;
        }
        bytes.resize(old + got);
        if (bytes.size() > maxBytes) {
            error = largerThan(maxBytes);
            tooLarge = true;
            bytes.clear();
            return false;
        }
        if (got == 0)
            return true;
    }
}

} // namespace

ReadResult readAtMost(int descriptor, qint64 maxBytes)
{
    ReadResult result;
    bool tooLarge = false;
    result.ok = readBounded(descriptor, 0, maxBytes, result.bytes, result.error, tooLarge);
    return result;
}

OpenedFile openRegularFile(const QString &path)
{
    OpenedFile opened;
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (stat(name.constData(), &status) != 0) {
        opened.error = systemError(errno);
        return opened;
    }
    if (QString error = notRegularFileError(status.st_mode); !error.isEmpty()) {
        opened.mode = status.st_mode;
        opened.error = std::move(error);
        return opened;
    }
    const int descriptor = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        opened.error = systemError(errno);
        return opened;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        opened.mode = status.st_mode;
        opened.error = notRegularFileError(status.st_mode);
        close(descriptor);
        return opened;
    }
    opened.descriptor = descriptor;
    return opened;
}

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead read;
    const auto fail = [&read](FileRead::Failure failure, const QString &error) {
        read.failure = failure;
        read.error = error;
        read.bytes.clear();
        return read;
    };
    const OpenedFile opened = openRegularFile(path);
    if (opened.descriptor < 0)
        return fail(opened.mode != 0 ? FileRead::NotRegularFile : FileRead::CannotOpen, opened.error);
    const int descriptor = opened.descriptor;
    const auto closed = qScopeGuard([descriptor] { close(descriptor); });
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return fail(FileRead::CannotRead, systemError(errno));
    if (status.st_size > maxBytes)
        return fail(FileRead::TooLarge, largerThan(maxBytes));
    read.stamp = fileStampOf(descriptor);
    bool tooLarge = false;
    QString error;
    if (!readBounded(descriptor, status.st_size, maxBytes, read.bytes, error, tooLarge))
        return fail(tooLarge ? FileRead::TooLarge : FileRead::CannotRead, error);
    return read;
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

WriteResult changedMeanwhile()
{
    return WriteResult{false, QStringLiteral("another program changed the file since it was read"),
                       WriteResult::ChangedMeanwhile};
}

// Writes over the file itself, for a file that cannot be replaced: one with
// other hard links, which must all see the new text, or one in a folder
// that takes no new file. The new text is complete in memory first; if
// writing it fails, the old text is written back.
WriteResult writeInPlace(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return WriteResult{false, file.errorString()};
    const ReadResult old = readAll(file);
    if (!old.ok)
        return WriteResult{false, old.error};
    if (options.unchangedSince && fileStampOf(file.handle()) != *options.unchangedSince)
        return changedMeanwhile();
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
    if (options.permissions && !file.setPermissions(*options.permissions))
        return WriteResult{false, file.errorString()};
    return WriteResult{true, QString()};
}

} // namespace

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    const std::optional<QFileDevice::Permissions> &permissions = options.permissions;
    const QString target = linkTarget(path);
    struct stat status;
    const bool exists = stat(QFile::encodeName(target).constData(), &status) == 0;
    if (exists) {
        if (const QString error = notRegularFileError(status.st_mode); !error.isEmpty())
            return WriteResult{false, error, WriteResult::NotRegularFile};
    }
    if (exists && status.st_nlink > 1)
        return writeInPlace(target, bytes, options);

    WriteResult result;
    QSaveFile file(target);
    // Unbuffered, so that every write reports its own failure: a buffered
    // QSaveFile flushes its last block in commit() and replaces the target
    // even when that flush ran out of space.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (exists && mayWrite(target) && !mayWrite(QFileInfo(target).absolutePath()))
            return writeInPlace(target, bytes, options);
        result.error = file.errorString();
        return result;
    }
    // Before any byte is written, so the new text is never more open than
    // the old or than asked. QSaveFile's own copy of the permissions knows
    // only the nine rwx bits, and as root takes its own access for the
    // owner's: 0444 became 0644.
    if (exists) {
        if (const QString error = copyFileMetadata(target, status, file.handle()); !error.isEmpty()) {
            result.error = error;
            file.cancelWriting();
            return result;
        }
    }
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
    // A write by anyone but root clears setuid and setgid again.
    if (exists && !permissions && (status.st_mode & (S_ISUID | S_ISGID))
        && fchmod(file.handle(), status.st_mode & 07777) != 0) {
        result.error = systemError(errno);
        file.cancelWriting();
        return result;
    }
    // As late as can be: a program that appended to the file while it was
    // read and replaced would lose what it wrote.
    if (options.unchangedSince && fileStampOf(target) != *options.unchangedSince) {
        file.cancelWriting();
        return changedMeanwhile();
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

WriteResult writeFileReplacingName(const QString &path, const QByteArray &bytes,
                                   QFileDevice::Permissions permissions)
{
    // Not QSaveFile: it follows a link at the name and writes its target.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return WriteResult{false, file.errorString()};
    errno = 0;
    if (!file.setPermissions(permissions) || file.write(bytes) != bytes.size() || !file.flush()
        || fsync(file.handle()) != 0)
        return WriteResult{false, writeError(file, errno)};
    if (rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return WriteResult{false, systemError(errno)};
    file.setAutoRemove(false);
    return WriteResult{true, QString()};
}

bool sameContent(const FileStamp &known, const QString &path, FileStamp &now)
{
    if (now == known)
        return true;
    if (!known.contentHash || !known.exists || !now.exists || now.kind != FileKind::Regular || now.size != known.size)
        return false;
    const ReadResult read = readWholeFile(path);
    if (!read.ok || read.bytes.size() != known.size || contentHash(read.bytes) != *known.contentHash)
        return false;
    now.contentHash = known.contentHash;
    return true;
}

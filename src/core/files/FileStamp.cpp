#include "core/files/FileStamp.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace {

// `found`: whether the stat call succeeded.
FileStamp stampOf(bool found, const struct stat &status)
{
    FileStamp stamp;
    stamp.known = true;
    if (!found)
        return stamp;
    stamp.exists = true;
    if (S_ISDIR(status.st_mode))
        stamp.kind = FileKind::Folder;
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        stamp.kind = FileKind::Device;
    else if (S_ISFIFO(status.st_mode))
        stamp.kind = FileKind::Pipe;
    else if (S_ISSOCK(status.st_mode))
        stamp.kind = FileKind::Socket;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    return stamp;
}

} // namespace

FileStamp fileStampOf(const QString &path)
{
    struct stat status;
    return stampOf(stat(QFile::encodeName(path).constData(), &status) == 0, status);
}

FileStamp fileStampOf(int descriptor)
{
    struct stat status;
    return stampOf(fstat(descriptor, &status) == 0, status);
}

QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular: return QStringLiteral("a file");
    case FileKind::Folder: return QStringLiteral("a folder");
    case FileKind::Device: return QStringLiteral("a device");
    case FileKind::Pipe: return QStringLiteral("a named pipe");
    case FileKind::Socket: return QStringLiteral("a socket");
    }
    return QString();
}

quint64 contentHash(QByteArrayView bytes)
{
    // Qt's own hash with a fixed seed: it only has to tell the bytes of one
    // file apart from other bytes of the same size within one run, and takes
    // 0.1 s for 50 MB here, where SHA-1 takes 0.2 s.
    return qHashBits(bytes.data(), size_t(bytes.size()), 0);
}

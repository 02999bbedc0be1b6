#include "core/files/FileStamp.h"

#include <QFile>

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

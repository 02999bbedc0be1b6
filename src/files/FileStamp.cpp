/*
 * Takes a stat snapshot of a file: its size, modification time, device and inode. known is set
 * even when stat fails, so a missing file reads as known not to exist.
 */
#include "files/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp fileStampOf(const QString &path)
{
    FileStamp stamp;
    stamp.known = true;
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = status.st_size;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2,000,000,005.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    return stamp;
}

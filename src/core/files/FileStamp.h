#pragma once

#include <QString>

// What stands at a path.
enum class FileKind { Regular, Folder, Device, Pipe, Socket };

// What a file on disk looked like when an editor last read or wrote it:
// enough to notice that another program has changed, replaced or deleted it.
struct FileStamp
{
    bool known = false;  // false until the editor has read or written the file
    bool exists = false;
    FileKind kind = FileKind::Regular;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The file as it is now; a symbolic link is followed.
FileStamp fileStampOf(const QString &path);
// The same for a file that is open.
FileStamp fileStampOf(int descriptor);

// "a folder", "a device", "a named pipe", "a socket" or "a file", for messages.
QString fileKindName(FileKind kind);

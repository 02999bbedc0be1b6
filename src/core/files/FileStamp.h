#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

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
    // Of the bytes read or written, when they were at hand.
    std::optional<quint64> contentHash;

    // Whether the file looks the same to the system. The content hash is
    // not compared: it decides when the rest differs (see sameContent in DocumentFile.h).
    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.known == b.known && a.exists == b.exists && a.kind == b.kind && a.size == b.size
               && a.modifiedNs == b.modifiedNs && a.device == b.device && a.inode == b.inode;
    }
};

// The hash a stamp keeps of a file's bytes.
quint64 contentHash(QByteArrayView bytes);

// The file as it is now; a symbolic link is followed.
FileStamp fileStampOf(const QString &path);
// The same for a file that is open.
FileStamp fileStampOf(int descriptor);

// "a folder", "a device", "a named pipe", "a socket" or "a file", for messages.
QString fileKindName(FileKind kind);

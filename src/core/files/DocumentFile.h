#pragma once

#include "core/files/FileStamp.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Whole-file reads and atomic writes. Results carry the reason of a failure
// in plain words; nothing here talks to the user.
struct ReadResult
{
    bool ok = false;
    QByteArray bytes;
    QString error;
};

struct WriteResult
{
    // Why nothing was written, for callers that act on the reason: a
    // target that is no regular file may be saved elsewhere instead.
    enum Reason { Failed, NotRegularFile, ChangedMeanwhile };

    bool ok = false;
    QString error;
    Reason reason = Failed;
};

// Why a node of this st_mode is no file to read or replace ("it is a FIFO,
// not a regular file"), or an empty text for a regular file.
QString notRegularFileError(unsigned mode);

// Everything that is left to read of an open device: a file, or a stream
// such as standard input. A failure midway gives no bytes, never half a text.
ReadResult readAll(QFileDevice &device);
ReadResult readWholeFile(const QString &path);

// What is left to read on an open descriptor, or a failure when that is
// more than `maxBytes`: a stream of unknown length (standard input fed
// from /dev/zero) never takes all memory.
ReadResult readAtMost(int descriptor, qint64 maxBytes);

// A regular file read whole, and what it looked like before.
struct FileRead
{
    enum Failure { None, CannotOpen, NotRegularFile, TooLarge, CannotRead };

    Failure failure = None;
    QByteArray bytes;
    QString error;   // for every failure, in plain words
    FileStamp stamp; // the file before its bytes were read

    bool ok() const { return failure == None; }
};

// Opens the file at `path`, a link followed, for reading when it is a
// regular file: without waiting, so a FIFO put in its place meanwhile never
// blocks, and checked again once open. On failure `descriptor` is -1 and
// `error` says why; `mode` holds what the name is, when that is known.
struct OpenedFile
{
    int descriptor = -1;
    unsigned mode = 0;
    QString error;
};
OpenedFile openRegularFile(const QString &path);

// Reads the file at `path`, a link followed, only when it is a regular
// file: a FIFO, device or socket is never opened, since a FIFO without a
// writer keeps open() waiting and /dev/zero never ends. A file of more than
// `maxBytes`, or one that grows beyond them while it is read, is refused.
FileRead readRegularFile(const QString &path, qint64 maxBytes);

// Writes to a temporary file beside the target and replaces the target only
// when every byte is written, so a failed write leaves the old file intact.
// A symbolic link stays a link and the file it leads to is written; the
// file keeps its exact mode bits, its user extended attributes and ACL,
// and its owner and group when run as root (copyFileMetadata).
// With `permissions`, the new file gets exactly these bits instead.
// A file with more than one hard link, or in a folder that takes no new
// file, cannot be replaced: it is written over in place once the new text
// is complete, and the old text is written back if that fails.
// A target (after following links) that exists and is no regular file,
// such as a device or a FIFO, is refused with Reason NotRegularFile: a
// regular file would take its place.
struct WriteOptions
{
    // The new file gets exactly these bits instead of the target's.
    std::optional<QFileDevice::Permissions> permissions;
    // The target as it was when its bytes were read: if another program
    // has changed it since (its size, modification time or file), nothing
    // is written and the Reason is ChangedMeanwhile. Looked at once the new
    // text is complete, just before it takes the target's place.
    std::optional<FileStamp> unchangedSince;
};
WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes, const WriteOptions &options);
inline WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    return writeFileAtomically(path, bytes, WriteOptions{permissions, std::nullopt});
}

// Puts a new file with exactly these `permissions` at `path`, once it is
// complete, in place of whatever has that name: a link is replaced, never
// written through, and an older file's other hard links keep their text.
// For copies such as backups, which must land at their own name.
WriteResult writeFileReplacingName(const QString &path, const QByteArray &bytes,
                                   QFileDevice::Permissions permissions);

// Whether the file at `path`, whose stamp is `now`, still holds the bytes
// `known` was taken with: a `touch`, or a rewrite with the same bytes, is
// no change. The bytes are read only when the sizes agree and `known` has a
// hash; when they match, `now` takes that hash over.
bool sameContent(const FileStamp &known, const QString &path, FileStamp &now);

#pragma once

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
    enum Reason { Failed, NotRegularFile };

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

// Writes to a temporary file beside the target and replaces the target only
// when every byte is written, so a failed write leaves the old file intact.
// A symbolic link stays a link and the file it leads to is written; the
// file keeps its permissions, and its owner and group when run as root.
// With `permissions`, the new file gets exactly these bits instead.
// A file with more than one hard link, or in a folder that takes no new
// file, cannot be replaced: it is written over in place once the new text
// is complete, and the old text is written back if that fails.
// A target (after following links) that exists and is no regular file,
// such as a device or a FIFO, is refused with Reason NotRegularFile: a
// regular file would take its place.
WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                std::optional<QFileDevice::Permissions> permissions = std::nullopt);

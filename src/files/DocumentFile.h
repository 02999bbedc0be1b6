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
    bool ok = false;
    QString error;
};

// Everything that is left to read of an open device: a file, or a stream
// such as standard input. A failure midway gives no bytes, never half a text.
ReadResult readAll(QFileDevice &device);
ReadResult readWholeFile(const QString &path);

// Writes to a temporary file beside the target and replaces the target only
// when every byte is written, so a failed write leaves the old file intact.
// With `permissions`, the new file gets exactly these bits, whatever the
// target had; without, an existing target keeps its own.
WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                std::optional<QFileDevice::Permissions> permissions = std::nullopt);

#include "core/lsp/LspFileEdit.h"

#include "core/files/DocumentFile.h"
#include "core/files/FileStamp.h"
#include "core/files/TextEncoding.h"

#include <QDir>

#include <chrono>

namespace {

// As large as a document the servers are sent.
constexpr qint64 kMaxEditedFileBytes = 64 * 1024 * 1024;

} // namespace

qint64 lspClockNs()
{
    // Finer than file times, which the kernel takes from a coarse clock: a
    // file written before the request never looks newer than it.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString applyLspEditsToFile(const QString &path, const QList<LspTextEdit> &edits, qint64 requestedAtNs)
{
    const QString shown = QDir::toNativeSeparators(path);
    const FileRead read = readRegularFile(path, kMaxEditedFileBytes);
    if (read.failure != FileRead::None)
        return read.error.isEmpty() ? QStringLiteral("%1 could not be read.").arg(shown) : read.error;
    if (read.stamp.modifiedNs > requestedAtNs)
        return QStringLiteral("%1 changed after the server was asked; it was left as it is.").arg(shown);
    const DetectedEncoding detected = detectEncoding(read.bytes);
    const QString text = lspApplyEdits(decodeText(read.bytes, detected.encoding), edits);
    const TextEncoding encoding = saveEncoding(DocumentEncoding{detected.encoding, !detected.ascii}, text, path);
    if (const qsizetype bad = firstUnencodable(text, encoding); bad >= 0)
        return QStringLiteral("%1: %2 cannot hold the character %3; the file was left as it was.")
            .arg(shown, encodingName(encoding), codePointAt(text, bad));
    const WriteResult written = writeFileAtomically(path, encodeText(text, encoding), WriteOptions{std::nullopt, read.stamp});
    return written.ok ? QString() : written.error;
}

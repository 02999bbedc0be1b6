#include "files/DocumentOpen.h"

#include "files/CodePage.h"
#include "files/DocumentFile.h"
#include "files/DocumentLimits.h"

#include <QFile>
#include <QFileInfo>

namespace {

DocumentText failed(DocumentText::Failure failure, const QString &message)
{
    return DocumentText{failure, QString(), message};
}

} // namespace

DocumentText readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        return failed(DocumentText::CannotOpen, QStringLiteral("Can't open file: ") + path);
    // Refused before a byte is read: a file of gigabytes would otherwise
    // take all memory before anything could be said.
    const qint64 memory = availableMemory();
    QString tooLarge = documentTooLarge(path, documentNeedsForSize(file.size()), memory);
    if (!tooLarge.isEmpty())
        return failed(DocumentText::TooLarge, tooLarge);
    // Half a text must not open as if it were the file: saving it would cut
    // the file short.
    const ReadResult read = readAll(file);
    if (!read.ok)
        return failed(DocumentText::CannotRead, QStringLiteral("Can't read file %1: %2").arg(path, read.error));
    tooLarge = documentTooLarge(path, documentNeedsForBytes(read.bytes), memory);
    if (!tooLarge.isEmpty())
        return failed(DocumentText::TooLarge, tooLarge);
    return DocumentText{DocumentText::None, decodeWindows1252(read.bytes), QString()};
}

bool fitsDialogOpen(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() <= kMaxDialogOpenSize;
}

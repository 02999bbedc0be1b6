/*
 * Estimates what opening a document costs, as UTF-8 length and peak memory: a lower bound from the
 * file size or an exact figure from the decoded text. Both go through one formula, needs, and are
 * turned into a refusal message or a file-size ceiling.
 */
#include "core/files/DocumentLimits.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 kMaxTextBytes = INT_MAX;
constexpr qint64 kMegabyte = 1024 * 1024;

DocumentNeeds needs(qint64 fileSize, qint64 textUnits, qint64 utf8Length)
{
    // A 100-byte ASCII file needs 100 + 2 × 100 + 3 × 100 = 600 bytes at its peak.
    return DocumentNeeds{utf8Length, fileSize + 2 * textUnits + 3 * utf8Length};
}

} // namespace

DocumentNeeds documentNeedsForSize(qint64 fileSize, bool utf16)
{
    // In UTF-16, two file bytes may decode to one unit, so a 10-byte file counts at least 5 units,
    // giving 10 + 10 + 15 = 35.
    const qint64 least = utf16 ? fileSize / 2 : fileSize;
    return needs(fileSize, least, least);
}

DocumentNeeds documentNeedsForText(qint64 fileSize, QStringView text)
{
    qint64 utf8Length = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair is four bytes, two for each half.
        utf8Length += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
    }
    return needs(fileSize, text.size(), utf8Length);
}

QString documentTooLarge(const QString &path, const DocumentNeeds &needs, qint64 availableMemory)
{
    // The text limit is checked first and holds even when memory is unknown.
    if (needs.textBytes > kMaxTextBytes)
        return QStringLiteral("The file %1 is too large to open: an editor holds at most %2 MB of text, "
                              "and this file makes %3 MB.")
            .arg(path, QString::number(kMaxTextBytes / kMegabyte), QString::number(needs.textBytes / kMegabyte));
    if (availableMemory >= 0 && needs.memoryBytes > availableMemory)
        return QStringLiteral("The file %1 is too large to open: it needs about %2 MB of memory, "
                              "and %3 MB are free.")
            .arg(path, QString::number(needs.memoryBytes / kMegabyte), QString::number(availableMemory / kMegabyte));
    return QString();
}

qint64 largestDocumentFile(qint64 availableMemory)
{
    // Without a UTF-16 mark each byte is at least one unit of text and one
    // byte of UTF-8: the least any content needs grows by needs(1, 1, 1)
    // a byte.
    const qint64 perByte = needs(1, 1, 1).memoryBytes;
    // perByte is 1 + 2 + 3 = 6, so 600 MB free allows a 100 MB file.
    return availableMemory < 0 ? kMaxTextBytes : std::min(kMaxTextBytes, availableMemory / perByte);
}

qint64 availableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // "MemAvailable:   12345678 kB"
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        // The value follows the 13-character label and is in kB, so it is scaled by 1024.
        const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kilobytes * 1024 : -1;
    }
    return -1;
}

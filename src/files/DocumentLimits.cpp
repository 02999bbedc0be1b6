/*
 * Estimates what opening a document will cost and turns an estimate over the limits into a
 * message. documentNeedsForSize guesses from the file size before reading, counting one UTF-8 byte
 * per file byte. documentNeedsForBytes counts exactly after reading, since a byte above 0x7F may
 * decode to a character of two or three UTF-8 bytes. documentTooLarge checks the text size first,
 * then memory.
 */
#include "files/DocumentLimits.h"

#include "files/CodePage.h"

#include <QFile>

#include <array>
#include <climits>

namespace {

constexpr qint64 kMaxTextBytes = INT_MAX;
constexpr qint64 kMegabyte = 1024 * 1024;

DocumentNeeds needs(qint64 fileSize, qint64 utf8Length)
{
    // For example, a 10 MB file of plain ASCII gives 10 MB of text and an estimated 60 MB of
    // memory.
    return DocumentNeeds{utf8Length, 3 * fileSize + 3 * utf8Length};
}

} // namespace

DocumentNeeds documentNeedsForSize(qint64 fileSize)
{
    return needs(fileSize, fileSize);
}

DocumentNeeds documentNeedsForBytes(QByteArrayView bytes)
{
    // How many UTF-8 bytes each byte value becomes in the text box.
    static const std::array<unsigned char, 256> utf8Bytes = [] {
        std::array<unsigned char, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            // Each byte is decoded on its own, so the table is filled once and matches the decoder
            // exactly.
            table[size_t(byte)] = static_cast<unsigned char>(decodeWindows1252(QByteArrayView(&c, 1)).toUtf8().size());
        }
        return table;
    }();
    qint64 utf8Length = 0;
    for (const char byte : bytes)
        utf8Length += utf8Bytes[static_cast<unsigned char>(byte)];
    return needs(bytes.size(), utf8Length);
}

QString documentTooLarge(const QString &path, const DocumentNeeds &needs, qint64 availableMemory)
{
    if (needs.textBytes > kMaxTextBytes)
        return QStringLiteral("The file %1 is too large to open: an editor holds at most %2 MB of text, "
                              "and this file makes %3 MB.")
            .arg(path)
            .arg(kMaxTextBytes / kMegabyte)
            .arg(needs.textBytes / kMegabyte);
    // A negative amount means free memory is unknown, and only the text limit applies.
    if (availableMemory >= 0 && needs.memoryBytes > availableMemory)
        return QStringLiteral("The file %1 is too large to open: it needs about %2 MB of memory, "
                              "and %3 MB are free.")
            .arg(path)
            .arg(needs.memoryBytes / kMegabyte)
            .arg(availableMemory / kMegabyte);
    return QString();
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
        // Skips the 13 characters of "MemAvailable:"; "MemAvailable: 2048 kB" gives 2048 × 1024 =
        // 2097152 bytes.
        const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kilobytes * 1024 : -1;
    }
    return -1;
}

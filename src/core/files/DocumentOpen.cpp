#include "core/files/DocumentOpen.h"

#include "core/files/DocumentFile.h"
#include "core/files/DocumentLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

DocumentText failed(DocumentText::Failure failure, const QString &message)
{
    DocumentText document;
    document.failure = failure;
    document.message = message;
    return document;
}

QString cannotOpen(const QString &path)
{
    return QStringLiteral("Can't open file: ") + path;
}

} // namespace

DocumentText readDocument(const QString &path, std::optional<TextEncoding> forced)
{
    // A device reads without end and a FIFO keeps the open waiting for a
    // writer: only regular files are opened. A folder or a name that is not
    // there gets the plain message.
    const OpenedFile opened = openRegularFile(path);
    if (opened.descriptor < 0) {
        if (opened.mode == 0 || S_ISDIR(opened.mode))
            return failed(DocumentText::CannotOpen, cannotOpen(path));
        return failed(DocumentText::CannotOpen, QStringLiteral("Can't open file %1: %2.").arg(path, opened.error));
    }
    QFile file;
    if (!file.open(opened.descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(opened.descriptor);
        return failed(DocumentText::CannotOpen, cannotOpen(path));
    }
    const FileStamp stamp = fileStampOf(file.handle());
    // Refused before a byte is read: a file of gigabytes would otherwise
    // take all memory before anything could be said.
    const qint64 memory = availableMemory();
    const QByteArray mark = file.peek(2);
    const bool utf16 = mark == "\xFF\xFE" || mark == "\xFE\xFF";
    QString tooLarge = documentTooLarge(path, documentNeedsForSize(file.size(), utf16), memory);
    if (!tooLarge.isEmpty())
        return failed(DocumentText::TooLarge, tooLarge);
    // Half a text must not open as if it were the file: saving it would cut
    // the file short.
    const ReadResult read = readAll(file);
    if (!read.ok)
        return failed(DocumentText::CannotRead, QStringLiteral("Can't read file %1: %2").arg(path, read.error));

    const DetectedEncoding detected = detectEncoding(read.bytes);
    DocumentText document;
    document.stamp = stamp;
    document.stamp.contentHash = contentHash(read.bytes);
    document.encoding = forced.value_or(detected.encoding);
    document.encodingDecided = forced || !detected.ascii;
    document.text = decodeText(read.bytes, document.encoding);
    if (forced)
        document.undecodable = undecodableBytes(read.bytes, *forced);
    tooLarge = documentTooLarge(path, documentNeedsForText(read.bytes.size(), document.text), memory);
    if (!tooLarge.isEmpty())
        return failed(DocumentText::TooLarge, tooLarge);
    return document;
}

QString dialogOpenRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return cannotOpen(path);
    if (info.size() > kMaxDialogOpenSize)
        return QStringLiteral("The file is too large to open.");
    return QString();
}

qsizetype longestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    const char16_t *data = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (data[i] == u'\n' || data[i] == u'\r') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    return std::max(longest, text.size() - start);
}

QString longLinePrompt(const QString &path, qsizetype length)
{
    return QStringLiteral("The file %1 has a line of %2 characters. The editor is slow on lines this long: "
                          "showing it can take a second for every three million characters, and so can "
                          "each change to it.\r\nOpen it anyway?")
        .arg(path, QLocale::system().toString(length));
}

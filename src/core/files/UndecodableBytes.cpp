/*
 * Finds the bytes of a file that decoding in a given encoding would lose, and words the question
 * asked before such a file is saved over. UTF-8 is walked one sequence at a time under the strict
 * rules of isValidUtf8: each byte outside a valid sequence is counted, and the first is located.
 * For UTF-16 only an odd trailing byte can be lost, and Windows-1252 never reports any.
 */
#include "core/files/UndecodableBytes.h"

#include <QLocale>

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `i`, or 0: the rules of
// isValidUtf8, one sequence at a time.
qsizetype validSequenceAt(const uchar *data, qsizetype size, qsizetype i)
{
    const uchar lead = data[i];
    if (lead < 0x80)
        return 1;
    qsizetype length;
    char32_t minimum;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, code = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the data is invalid, and each of its bytes is then counted
    // on its own.
    if (i + length > size)
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if (!isContinuation(data[i + k]))
            return 0;
        code = code << 6 | (data[i + k] & 0x3F);
    }
    // C0 80 already failed at its lead byte, being below C2. E0 80 80 decodes to 0, under the
    // minimum 0x800. ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, above the
    // limit. E2 82 AC passes as 2 << 12 | 2 << 6 | 0x2C = 0x20AC, length 3.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Lines as lineOf counts them: CR LF, a lone CR and a lone LF each end one.
int lineAtByte(QByteArrayView bytes, qsizetype from, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = from; i < offset; ++i) {
        // A CR counts only when no LF follows it, so CR LF ends one line, and a CR as the very
        // last byte still counts.
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

UndecodableBytes undecodableUtf8(QByteArrayView bytes, qsizetype start)
{
    UndecodableBytes result;
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = start; i < bytes.size();) {
        if (const qsizetype length = validSequenceAt(data, bytes.size(), i)) {
            i += length;
            continue;
        }
        // Every byte not part of a valid sequence is one the text lacks.
        if (result.count++ == 0) {
            result.firstOffset = i;
            result.firstByte = data[i];
        }
        // One byte at a time: E2 82 followed by 'A' counts two. E2 fails for want of a third
        // continuation byte, then 82 fails as a lead.
        ++i;
    }
    if (result.count > 0)
        result.firstLine = lineAtByte(bytes, start, result.firstOffset);
    return result;
}

// Only an odd last byte: every pair of bytes is one UTF-16 unit, kept as it is.
UndecodableBytes undecodableUtf16(QByteArrayView bytes, bool bigEndian)
{
    UndecodableBytes result;
    // A mark of the matching byte order is left out of the parity test, yet the reported offset
    // still counts from the file's first byte.
    const bool marked = bytes.startsWith(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    const qsizetype start = marked ? 2 : 0;
    if ((bytes.size() - start) % 2 == 0)
        return result;
    result.count = 1;
    result.firstOffset = bytes.size() - 1;
    result.firstByte = uchar(bytes.back());
    // The line is that of the text's end: (size - start) / 2 whole units. A marked 7-byte file
    // gives 5 / 2 = 2, the position after its second unit.
    result.firstLine = lineOf(decodeText(bytes, bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE),
                              (bytes.size() - start) / 2);
    return result;
}

} // namespace

UndecodableBytes undecodableBytes(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return undecodableUtf8(bytes, 0);
    case TextEncoding::Utf8Bom:
        return undecodableUtf8(bytes, bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    case TextEncoding::Utf16LE:
        return undecodableUtf16(bytes, false);
    case TextEncoding::Utf16BE:
        return undecodableUtf16(bytes, true);
    // Windows-1252 maps every byte to a character, so it reports nothing.
    case TextEncoding::Windows1252:
        break;
    }
    return UndecodableBytes();
}

QString undecodableBytesPrompt(const QString &path, TextEncoding encoding, const UndecodableBytes &undecodable)
{
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const QString instead = utf16 ? QStringLiteral("Saving leaves the last byte out.")
                                  : QStringLiteral("They show as \"\uFFFD\", and saving writes that character "
                                                   "(EF BF BD) in their place.");
    // The byte count and offset follow the system locale's digit grouping, while the line is a
    // plain number. The byte is shown as two upper-case hex digits, so 0x9 reads 09.
    const QLocale locale = QLocale::system();
    // One arg() call: a path holding "%4" stays as it is.
    return QStringLiteral("The file %1 was read as %2, which cannot represent %3 of its bytes: the first, 0x%4, "
                          "at byte offset %5 in line %6. %7\r\n\r\n"
                          "Yes: save it all the same.\r\n"
                          "No: save the text under another name, leaving this file as it is.\r\n"
                          "Cancel: do not save.")
        .arg(path, encodingName(encoding), locale.toString(undecodable.count),
             QStringLiteral("%1").arg(undecodable.firstByte, 2, 16, QLatin1Char('0')).toUpper(),
             locale.toString(undecodable.firstOffset), QString::number(undecodable.firstLine), instead);
}

/*
 * Detects, decodes and encodes the five supported text encodings, and finds characters that a
 * chosen encoding cannot store. Detection checks for a byte order mark first, then runs a fast
 * ASCII scan and a strict UTF-8 check, and falls back to Windows-1252. decodeText and encodeText
 * switch on the encoding; UTF-16 is handled unit by unit so lone surrogates come back unchanged.
 * saveEncoding prefers a decided encoding, then one declared in an XML prolog or HTML meta tag.
 * unencodableCharactersPrompt builds the three-way save question from the first such character's
 * code point and line.
 */
#include "core/files/TextEncoding.h"

#include <QStringDecoder>

#include "core/files/CodePage.h"
#include "core/files/DocumentLanguage.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

QList<TextEncoding> allEncodings()
{
    return {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252, TextEncoding::Utf16LE,
            TextEncoding::Utf16BE};
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8 with BOM");
    case TextEncoding::Windows1252: return QStringLiteral("Windows-1252");
    case TextEncoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    }
    // Reached only for a value outside the five enumerators.
    return QString();
}

namespace {

// The UTF-8 bytes of U+FEFF.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool startsWith(QByteArrayView bytes, const char *prefix, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, size_t(length)) == 0;
}

// Index of the first byte above 7F, or the size. Eight bytes at a time: a
// 50 MB page is almost all ASCII, and this pass decides its encoding.
qsizetype firstNonAscii(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    // Each 64-bit word is tested against every byte's top bit. The first word with a set bit stops
    // this loop, and the byte loop finds the exact index: "abcdefg\xC3" breaks at word 0 and
    // returns 7.
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    for (; i < size; ++i) {
        if (uchar(data[i]) >= 0x80)
            return i;
    }
    return size;
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    // Copied unit by unit, lone surrogates included, so every even-length
    // byte run comes back unchanged.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());
    // The loop needs both bytes of a pair, so an odd trailing byte is dropped; the text was
    // already sized to size / 2 units.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        *out++ = bigEndian ? char16_t(in[i] << 8 | in[i + 1]) : char16_t(in[i + 1] << 8 | in[i]);
    return text;
}

// A surrogate without its other half: text read from broken UTF-16.
bool isLoneSurrogate(QStringView text, qsizetype index)
{
    const QChar c = text[index];
    if (c.isHighSurrogate())
        return index + 1 >= text.size() || !text[index + 1].isLowSurrogate();
    // A low surrogate is lone at the start of the text, or when the unit before it is not a high
    // surrogate.
    return c.isLowSurrogate() && (index == 0 || !text[index - 1].isHighSurrogate());
}

// Lone surrogates are the only characters UTF-8 and UTF-16 cannot hold.
qsizetype firstLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is skipped as one character, so only an unpaired surrogate returns its
        // index; -1 means there is none.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// Unit by unit, lone surrogates included: broken UTF-16 read and written
// back is the same bytes.
QByteArray encodeUtf16(QStringView text, bool bigEndian)
{
    QByteArray bytes;
    bytes.reserve(2 * (text.size() + 1));
    const auto put = [&bytes, bigEndian](char16_t unit) {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    };
    // Every result starts with a byte order mark (FF FE little endian, FE FF big endian); the
    // reserve counts this extra unit.
    put(0xFEFF);
    for (const QChar c : text)
        put(c.unicode());
    return bytes;
}

// Windows-1252, one "?" for each character it cannot hold, a pair of
// surrogates being one character.
QByteArray encodeWindows1252Characters(QStringView text)
{
    // Text with nothing unencodable goes to encodeWindows1252 in one call; otherwise the units are
    // passed one at a time.
    if (firstUnencodable(text) < 0)
        return encodeWindows1252(text);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair advances past both units, but only its high unit is handed on, so the
        // pair yields the output of a single unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(encodeWindows1252(QStringView(&c, 1)));
    }
    return bytes;
}

} // namespace

bool hasUtf16Mark(QByteArrayView bytes)
{
    // Odd-length input never counts as UTF-16, matching the checks in detectEncoding.
    return bytes.size() % 2 == 0 && (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2));
}

bool looksBinary(QByteArrayView bytes)
{
    // A NUL within the first kBinaryProbeSize bytes means binary, unless a UTF-16 mark is present;
    // in UTF-16, NUL bytes are normal for ASCII characters.
    return bytes.first(std::min(bytes.size(), kBinaryProbeSize)).contains('\0') && !hasUtf16Mark(bytes);
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII are skipped in bulk; only a non-ASCII lead byte reaches the checks below.
        i += firstNonAscii(bytes.sliced(i));
        if (i >= size)
            return true;
        const uchar lead = data[i];
        qsizetype length;
        char32_t minimum;
        char32_t code;
        // C2..DF start two-byte sequences, E0..EF three and F0..F4 four; the minimum rejects
        // overlong forms. "C3 A9" gives 0x03 << 6 | 0x29 = 0xE9 and passes; "E0 80 80" gives 0,
        // below 0x800, and fails.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, minimum = 0x80, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, minimum = 0x800, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, minimum = 0x10000, code = lead & 0x07;
        } else {
            return false; // a continuation byte, an overlong C0/C1 lead, or F5..FF
        }
        if (i + length > size)
            return false;
        for (qsizetype k = 1; k < length; ++k) {
            if (!isContinuation(data[i + k]))
                return false;
            code = code << 6 | (data[i + k] & 0x3F);
        }
        // Code points past U+10FFFF fail, such as "F4 90 80 80" giving 0x110000, and so does the
        // surrogate range, such as "ED A0 80" giving 0xD800.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

DetectedEncoding detectEncoding(QByteArrayView bytes)
{
    // A BOM counts only when the rest is valid UTF-8. "EF BB BF FF" falls through and ends as
    // Windows-1252, because FF fails the later UTF-8 check.
    if (startsWith(bytes, kUtf8Bom, 3) && isValidUtf8(bytes.sliced(3)))
        return {TextEncoding::Utf8Bom, false};
    // A UTF-16 mark counts only on even-length input; an odd-length file starting with FF FE goes
    // on to the byte checks.
    if (bytes.size() % 2 == 0 && startsWith(bytes, "\xFF\xFE", 2))
        return {TextEncoding::Utf16LE, false};
    if (bytes.size() % 2 == 0 && startsWith(bytes, "\xFE\xFF", 2))
        return {TextEncoding::Utf16BE, false};
    const qsizetype first = firstNonAscii(bytes);
    // Pure ASCII is the only result with the second field set to true.
    if (first == bytes.size())
        return {TextEncoding::Windows1252, true};
    // Validation starts at the first non-ASCII byte, since everything before it is ASCII.
    if (isValidUtf8(bytes.sliced(first)))
        return {TextEncoding::Utf8, false};
    return {TextEncoding::Windows1252, false};
}

QString decodeUtf8Exactly(QByteArrayView bytes)
{
    // Stateless decoding of the whole buffer; ConvertInitialBom keeps a leading BOM as U+FEFF in
    // the text instead of skipping it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return decodeUtf8Exactly(bytes);
    case TextEncoding::Utf8Bom:
        // The mark is stripped only when present, so Utf8Bom bytes without one decode as plain
        // UTF-8; the UTF-16 cases below do the same.
        return decodeUtf8Exactly(startsWith(bytes, kUtf8Bom, 3) ? bytes.sliced(3) : bytes);
    case TextEncoding::Windows1252:
        return decodeWindows1252(bytes);
    case TextEncoding::Utf16LE:
        return decodeUtf16(startsWith(bytes, "\xFF\xFE", 2) ? bytes.sliced(2) : bytes, false);
    case TextEncoding::Utf16BE:
        return decodeUtf16(startsWith(bytes, "\xFE\xFF", 2) ? bytes.sliced(2) : bytes, true);
    }
    return QString();
}

QByteArray encodeText(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        // UTF-8 with BOM is the plain UTF-8 bytes placed behind EF BB BF.
        return QByteArray(kUtf8Bom) + text.toUtf8();
    case TextEncoding::Windows1252:
        return encodeWindows1252Characters(text);
    case TextEncoding::Utf16LE:
        return encodeUtf16(text, false);
    case TextEncoding::Utf16BE:
        return encodeUtf16(text, true);
    }
    return QByteArray();
}

qsizetype firstUnencodable(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    // Windows-1252 uses the code-page check; the four Unicode forms can store everything except
    // lone surrogates.
    case TextEncoding::Windows1252:
        return firstUnencodable(text);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return firstLoneSurrogate(text);
    }
    return -1;
}

std::optional<TextEncoding> declaredEncoding(QStringView text, bool xmlDocument)
{
    // Only the first 1024 UTF-16 units are searched, so a declaration further down is not found.
    const QString head = text.left(1024).toString();
    static const QRegularExpression xmlDeclaration(
        QStringLiteral(R"(^\s*<\?xml\s[^>]*?encoding\s*=\s*["']([^"']*)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression metaCharset(
        QStringLiteral(R"(<meta\s[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString name;
    // The XML prolog must open the text, after optional whitespace; a meta charset may appear
    // anywhere in the head and is tried second.
    if (const QRegularExpressionMatch match = xmlDeclaration.match(head); match.hasMatch())
        name = match.captured(1);
    else if (const QRegularExpressionMatch match = metaCharset.match(head); match.hasMatch())
        name = match.captured(1);
    else if (xmlDocument)
        return TextEncoding::Utf8;
    name = name.trimmed().toLower();
    if (name == u"utf-8" || name == u"utf8")
        return TextEncoding::Utf8;
    // The ISO-8859-1, latin1 and US-ASCII names all map to Windows-1252, the only single-byte
    // encoding here.
    if (name == u"iso-8859-1" || name == u"latin1" || name == u"us-ascii" || name == u"windows-1252")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

bool isXmlDocument(const QString &path, QStringView text)
{
    return languageFor(path, text) == DocumentLanguage::Xml;
}

TextEncoding saveEncoding(const DocumentEncoding &current, QStringView text, const QString &path)
{
    // A decided encoding always wins; otherwise a declaration in the text is used, and failing
    // that the current encoding.
    if (current.decided)
        return current.encoding;
    return declaredEncoding(text, isXmlDocument(path, text)).value_or(current.encoding);
}

int lineOf(QStringView text, qsizetype index)
{
    int line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

namespace {

// The code point at `index`; a lone surrogate is its own code unit, where
// QString::toUcs4 would make it U+FFFD.
char32_t codePointOf(QStringView text, qsizetype index)
{
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[index + 1]);
    return c.unicode();
}

} // namespace

QString codePointAt(QStringView text, qsizetype index)
{
    // Pads to four hex digits and then uppercases: 0xE9 becomes "U+00E9" and 0x1F600 becomes
    // "U+1F600".
    return QStringLiteral("U+%1").arg(uint(codePointOf(text, index)), 4, 16, QLatin1Char('0')).toUpper();
}

QString unencodableCharactersPrompt(QStringView text, const QString &path, TextEncoding encoding)
{
    const qsizetype index = firstUnencodable(text, encoding);
    // Empty when nothing in the text is unencodable.
    if (index < 0)
        return QString();
    // A lone surrogate has no glyph of its own: it is shown as U+FFFD is.
    const bool lone = isLoneSurrogate(text, index);
    const char32_t shown = lone ? char32_t(QChar::ReplacementCharacter) : codePointOf(text, index);
    // The name keeps the surrogate's own code, as in "U+D800, a lone surrogate", while the quoted
    // character is U+FFFD.
    const QString name = codePointAt(text, index) + (lone ? QStringLiteral(", a lone surrogate") : QString());
    return QStringLiteral("The text for %1 holds characters that %2 cannot store, "
                          "the first one \"%3\" (%4) in line %5.\r\n\r\n"
                          "Yes: save it as UTF-8 instead.\r\n"
                          "No: save it with each of these characters replaced by \"?\".\r\n"
                          "Cancel: do not save.")
        .arg(path, encodingName(encoding), QString::fromUcs4(&shown, 1), name, QString::number(lineOf(text, index)));
}

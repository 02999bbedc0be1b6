#include "files/CodePage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdint>

namespace {

// The code page is a fixed one-to-one table of 256 characters. It is taken
// once from Qt's ICU codec, whose answer is the authority, and then applied
// directly: on a 50 MB document that is several times quicker than a codec
// call, with the very same result.
struct CodePageTables
{
    std::array<char16_t, 256> toUnicode{};
    std::array<std::int16_t, 0x10000> fromUnicode{}; // the byte, or -1
};

const CodePageTables &tables()
{
    static const CodePageTables t = [] {
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        if (!decoder.isValid() || !encoder.isValid())
            qFatal("Qt offers no Windows-1252 codec (it needs ICU)");
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = decoder.decode(all);
        const QByteArray encoded = encoder.encode(decoded);
        if (decoded.size() != 256 || encoded.size() != 256)
            qFatal("Qt's Windows-1252 codec is not a single-byte code page");
        CodePageTables result;
        result.fromUnicode.fill(-1);
        for (int i = 0; i < 256; ++i) {
            const char16_t unit = decoded[i].unicode();
            result.toUnicode[i] = unit;
            result.fromUnicode[unit] = std::int16_t(uchar(encoded[i]));
        }
        return result;
    }();
    return t;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    const auto &toUnicode = tables().toUnicode;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = toUnicode[uchar(byte)];
    return text;
}

qsizetype firstUnencodable(QStringView text)
{
    const auto &fromUnicode = tables().fromUnicode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (fromUnicode[text[i].unicode()] < 0)
            return i;
    }
    return -1;
}

QByteArray encodeWindows1252(QStringView text)
{
    const auto &fromUnicode = tables().fromUnicode;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const int byte = fromUnicode[c.unicode()];
        *out++ = byte < 0 ? '?' : char(byte);
    }
    return bytes;
}

namespace {

// 1-based line of a text position; CR LF, lone CR and lone LF each end a line.
int lineOf(QStringView text, qsizetype index)
{
    int line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

} // namespace

QString unencodableCharactersPrompt(QStringView text, const QString &path)
{
    const qsizetype index = firstUnencodable(text);
    if (index < 0)
        return QString();
    const char32_t codePoint = text.mid(index, 2).toUcs4().value(0);
    return QStringLiteral("The text for %1 holds characters that Windows-1252 cannot store, "
                          "the first one \"%2\" (U+%3) in line %4.\r\n"
                          "Save anyway with these characters replaced by \"?\"?")
        .arg(path, QString::fromUcs4(&codePoint, 1),
             QStringLiteral("%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper())
        .arg(lineOf(text, index));
}

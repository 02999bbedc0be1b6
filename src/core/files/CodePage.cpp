#include "core/files/CodePage.h"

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

char16_t windows1252Character(uchar byte)
{
    return tables().toUnicode[byte];
}

int windows1252Byte(char16_t c)
{
    return tables().fromUnicode[c];
}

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

#include "files/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <bitset>

namespace {

// The code page's repertoire: whatever its 256 bytes decode to.
const std::bitset<0x10000> &repertoire()
{
    static const std::bitset<0x10000> set = [] {
        std::bitset<0x10000> s;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = decodeWindows1252(all);
        for (const QChar c : decoded)
            s.set(c.unicode());
        return s;
    }();
    return set;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

bool isWindows1252(char16_t unit)
{
    return repertoire().test(unit);
}

qsizetype firstUnencodable(QStringView text)
{
    const auto &set = repertoire();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!set.test(text[i].unicode()))
            return i;
    }
    return -1;
}

QByteArray encodeWindows1252(QStringView text)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    if (firstUnencodable(text) < 0)
        return encoder.encode(text);
    QString cleaned = text.toString();
    const auto &set = repertoire();
    for (QChar &c : cleaned) {
        if (!set.test(c.unicode()))
            c = u'?';
    }
    return encoder.encode(cleaned);
}

/*
 * Reads and writes the KEY=VALUE settings text. applySetting matches a key and a value against
 * fixed names and sets one ConversionOptions field. applySettingLine splits a single line, and
 * parseSettings walks a whole text over a copy of the base options. On error it returns the base
 * unchanged, along with the failing line. serializeSettings writes the keys back as CR LF lines,
 * and settingsBufferFromBytes turns file bytes into CR LF text.
 */
#include "convert/SettingsFile.h"

#include "files/CodePage.h"

#include <QStringList>

namespace {

const QString kFlagValues = QStringLiteral("0|1");

QString badValue(QStringView key, QStringView value, const QString &values)
{
    return QStringLiteral("\"%1\" is not a value of %2 (%3)").arg(value, key, values);
}

QString setFlag(bool &flag, QStringView key, QStringView value)
{
    // Only the exact strings "0" and "1" count; "01" or "true" is an error and leaves the flag
    // unchanged.
    if (value == u"0")
        flag = false;
    else if (value == u"1")
        flag = true;
    else
        return badValue(key, value, kFlagValues);
    return QString();
}

// These names are also the accepted values of Umlaute, so parsing and serializing share one
// spelling.
QString umlauteName(UmlauteMode mode)
{
    switch (mode) {
    case UmlauteMode::Ignore: return QStringLiteral("Ignore");
    case UmlauteMode::ToHTML: return QStringLiteral("ToHTML");
    case UmlauteMode::ToASCII: return QStringLiteral("ToASCII");
    }
    return QString();
}

QString lineEndName(LineEndMode mode)
{
    // Any mode other than CRWin is named CRLinux.
    return mode == LineEndMode::CRWin ? QStringLiteral("CRWin") : QStringLiteral("CRLinux");
}

} // namespace

QString applySetting(ConversionOptions &options, QStringView key, QStringView value)
{
    // Keys and values compare case-sensitively: "umlaute" is an unknown key, and "tohtml" is a bad
    // value.
    if (key == u"Umlaute") {
        for (const UmlauteMode mode : {UmlauteMode::Ignore, UmlauteMode::ToHTML, UmlauteMode::ToASCII}) {
            if (value == umlauteName(mode)) {
                options.Umlaute = mode;
                return QString();
            }
        }
        return badValue(key, value, QStringLiteral("Ignore|ToHTML|ToASCII"));
    }
    if (key == u"LineEnd") {
        for (const LineEndMode mode : {LineEndMode::CRWin, LineEndMode::CRLinux}) {
            if (value == lineEndName(mode)) {
                options.LineEnd = mode;
                return QString();
            }
        }
        return badValue(key, value, QStringLiteral("CRWin|CRLinux"));
    }
    if (key == u"RemoveSpacesBeforeCR")
        return setFlag(options.RemoveSpacesBeforeCR, key, value);
    if (key == u"RemoveInsertions")
        return setFlag(options.RemoveInsertions, key, value);
    if (key == u"RemoveEmptyLines")
        return setFlag(options.RemoveEmptyLines, key, value);
    if (key == u"RemoveMultipleSpacesInTags")
        return setFlag(options.RemoveMultipleSpacesInTags, key, value);
    if (key == u"RemoveAllMultipleSpaces")
        return setFlag(options.RemoveAllMultipleSpaces, key, value);
    return QStringLiteral("unknown key \"%1\"").arg(key);
}

QString applySettingLine(ConversionOptions &options, QStringView line)
{
    // The split is at the first '=', so a value may itself hold '='. Both sides are trimmed, so
    // "LineEnd = CRWin" works, while "=1" gives an empty key, which is unknown.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return QStringLiteral("expected KEY=VALUE");
    return applySetting(options, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
}

SettingsParseResult parseSettings(QStringView text, const ConversionOptions &base)
{
    SettingsParseResult result;
    result.options = base;
    // number counts every line, blank and comment lines included, so the line number in an error
    // matches the file.
    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype stop = start;
        // A line ends at CR or LF. A CR LF pair is skipped as a single end, so "a\r\nb" gives two
        // lines, not three, and a trailing line end adds no empty line.
        while (stop < text.size() && text[stop] != u'\r' && text[stop] != u'\n')
            ++stop;
        const QStringView line = text.mid(start, stop - start);
        ++number;
        start = stop + 1;
        if (stop + 1 < text.size() && text[stop] == u'\r' && text[stop + 1] == u'\n')
            ++start;

        const QStringView content = line.trimmed();
        // Only a line that starts with '#' is a comment; "Umlaute=ToHTML # x" makes "ToHTML # x"
        // the value, which is an error.
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        const QString error = applySettingLine(result.options, content);
        if (!error.isEmpty()) {
            // It is all or nothing: options set by earlier good lines are dropped with the base
            // restored.
            result.options = base;
            result.line = number;
            result.lineText = line.toString();
            // The message and lineText hold the untrimmed line.
            result.error = QStringLiteral("line %1 (\"%2\"): %3").arg(number).arg(line, error);
            return result;
        }
    }
    result.ok = true;
    return result;
}

QString serializeSettings(const ConversionOptions &options)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The keys come in a fixed order, and the first line is skipped as a comment when read back,
    // so parseSettings of this text sets each written field back.
    const QStringList lines{
        QStringLiteral("# Tarnwick Quillet Convert settings"),
        QStringLiteral("Umlaute=") + umlauteName(options.Umlaute),
        QStringLiteral("RemoveSpacesBeforeCR=") + flag(options.RemoveSpacesBeforeCR),
        QStringLiteral("RemoveInsertions=") + flag(options.RemoveInsertions),
        QStringLiteral("RemoveEmptyLines=") + flag(options.RemoveEmptyLines),
        QStringLiteral("RemoveMultipleSpacesInTags=") + flag(options.RemoveMultipleSpacesInTags),
        QStringLiteral("RemoveAllMultipleSpaces=") + flag(options.RemoveAllMultipleSpaces),
        QStringLiteral("LineEnd=") + lineEndName(options.LineEnd),
    };
    // Every line, the last one too, ends in CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString settingsBufferFromBytes(QByteArrayView bytes)
{
    // Only CR is searched for: a lone CR and a CR LF pair each become CR LF, a lone LF stays as it
    // is, and text not ending in CR gets a CR LF added. "a\rb" gives "a\r\nb\r\n", and empty input
    // gives an empty buffer.
    const QString text = decodeWindows1252(bytes);
    QString buffer;
    // The two extra units leave room for the CR LF added at the end.
    buffer.reserve(text.size() + 2);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0) {
            buffer += QStringView(text).mid(start);
            buffer += QStringLiteral("\r\n");
            break;
        }
        buffer += QStringView(text).mid(start, cr - start);
        buffer += QStringLiteral("\r\n");
        start = cr + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return buffer;
}

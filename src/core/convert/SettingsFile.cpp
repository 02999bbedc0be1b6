/*
 * Reads and writes the conversion options as KEY=VALUE text through one table of Key records. Each
 * Key pairs a name with a setter that parses the value into a ConversionOptions member through a
 * pointer to member, and a writer that turns that member back into text. applySetting finds a key
 * by its exact name and runs its setter. parseSettings feeds each line to it and keeps nothing if
 * any line fails. serializeSettings walks the same table, so every written key parses back.
 * settingsBufferFromBytes only normalises line ends for the dialog.
 */
#include "core/convert/SettingsFile.h"

#include "core/convert/Backup.h"
#include "core/files/CodePage.h"

#include <QStringList>

#include <functional>

namespace {

// Builds messages such as "yes" is not a value of WrapLines (0|1), listing the allowed values
// after the key.
QString badValue(QStringView key, QStringView value, const QString &values)
{
    return QStringLiteral("\"%1\" is not a value of %2 (%3)").arg(value, key, values);
}

// One key: how its value is set from the text after "=" and written back.
struct Key
{
    const char *name;
    // Returns an empty string when the value was taken, else the message; the option is left
    // unchanged on failure, and `key` is passed only for that message.
    std::function<QString(ConversionOptions &, QStringView key, QStringView value)> set;
    std::function<QString(const ConversionOptions &)> text;
};

using O = ConversionOptions;

// Accepts exactly "0" or "1" after trimming, so "true", "01" or "2" are refused.
Key flag(const char *name, bool O::*field)
{
    return {name,
            [field](O &options, QStringView key, QStringView value) {
                value = value.trimmed();
                if (value != u"0" && value != u"1")
                    return badValue(key, value, QStringLiteral("0|1"));
                options.*field = value == u"1";
                return QString();
            },
            [field](const O &options) { return options.*field ? QStringLiteral("1") : QStringLiteral("0"); }};
}

// A value that is one of a few names.
template <typename E>
Key choice(const char *name, E O::*field, const QList<std::pair<E, const char *>> &names)
{
    return {name,
            [field, names](O &options, QStringView key, QStringView value) {
                value = value.trimmed();
                // The accepted names are gathered while searching, so on a miss `known` holds all
                // of them for the message; matching is case-sensitive, so "tohtml" is refused.
                QStringList known;
                for (const auto &[mode, modeName] : names) {
                    if (value == QLatin1StringView(modeName)) {
                        options.*field = mode;
                        return QString();
                    }
                    known << QLatin1StringView(modeName);
                }
                return badValue(key, value, known.join(u'|'));
            },
            [field, names](const O &options) {
                for (const auto &[mode, modeName] : names) {
                    if (options.*field == mode)
                        return QString(QLatin1StringView(modeName));
                }
                // A field value that no listed name covers is written as an empty value, which
                // this same setter would then refuse on reading.
                return QString();
            }};
}

Key number(const char *name, int O::*field, int lowest, int highest)
{
    return {name,
            [=](O &options, QStringView key, QStringView value) {
                value = value.trimmed();
                bool ok = false;
                const int n = value.toInt(&ok);
                // `!ok` is tested first, so an empty value never reaches `value[0]`; the digit
                // test refuses the signs that toInt accepts, so "+12" fails while "0012" is read
                // as 12 and written back as "12".
                if (!ok || n < lowest || n > highest || !value[0].isDigit())
                    return badValue(key, value, QStringLiteral("%1-%2").arg(lowest).arg(highest));
                options.*field = n;
                return QString();
            },
            [field](const O &options) { return QString::number(options.*field); }};
}

// A text value runs from the first "=" to the line end, blanks included.
// `check` tells why a value cannot be used, or nothing.
Key text(const char *name, QString O::*field, QString (*check)(const QString &) = nullptr)
{
    return {name,
            [field, check](O &options, QStringView, QStringView value) {
                // The value is not trimmed, so "BackupExt= .bak" keeps its leading blank; `check`
                // sees that whole text before the field is set.
                const QString v = value.toString();
                if (check) {
                    if (const QString error = check(v); !error.isEmpty())
                        return error;
                }
                options.*field = v;
                return QString();
            },
            [field](const O &options) { return options.*field; }};
}

// CssFile stays 0: a conversion changes one document and writes no second file.
Key alwaysOff(const char *name)
{
    // Reads "0" as success and "1" as the fixed explanation, but has no field, so neither changes
    // the options and the key is always written as 0.
    return {name,
            [](O &, QStringView key, QStringView value) {
                value = value.trimmed();
                if (value == u"1")
                    return kCssFileUnavailable;
                return value == u"0" ? QString() : badValue(key, value, QStringLiteral("0"));
            },
            [](const O &) { return QStringLiteral("0"); }};
}

// Every key in the order Save Settings writes them: those of the first
// version, then the markup and backup options.
const QList<Key> &keys()
{
    // Built once, on the first call; this order is the order serializeSettings writes the keys in.
    static const QList<Key> list{
        choice<UmlauteMode>("Umlaute", &O::Umlaute,
                            {{UmlauteMode::Ignore, "Ignore"}, {UmlauteMode::ToHTML, "ToHTML"},
                             {UmlauteMode::ToASCII, "ToASCII"}}),
        flag("RemoveSpacesBeforeCR", &O::RemoveSpacesBeforeCR),
        flag("RemoveInsertions", &O::RemoveInsertions),
        flag("RemoveEmptyLines", &O::RemoveEmptyLines),
        flag("RemoveMultipleSpacesInTags", &O::RemoveMultipleSpacesInTags),
        flag("RemoveAllMultipleSpaces", &O::RemoveAllMultipleSpaces),
        choice<LineEndMode>("LineEnd", &O::LineEnd, {{LineEndMode::CRWin, "CRWin"}, {LineEndMode::CRLinux, "CRLinux"}}),
        flag("RemoveHtmlComments", &O::RemoveHtmlComments),
        text("HtmlCommentsKeep", &O::HtmlCommentsKeep),
        flag("RemoveJsComments", &O::RemoveJsComments),
        flag("IncludeCharset", &O::IncludeCharset),
        flag("WrapLines", &O::WrapLines),
        number("WrapColumn", &O::WrapColumn, 10, 9999),
        flag("RemoveMetaTags", &O::RemoveMetaTags),
        text("MetaTagNames", &O::MetaTagNames),
        choice<SonderzeichenMode>("Sonderzeichen", &O::Sonderzeichen,
                                  {{SonderzeichenMode::Ignore, "Ignore"}, {SonderzeichenMode::ToHTML, "ToHTML"},
                                   {SonderzeichenMode::ToASCII, "ToASCII"}}),
        flag("FontTagsToCss", &O::FontTagsToCss),
        alwaysOff("CssFile"),
        flag("LowercaseTags", &O::LowercaseTags),
        flag("SelfCloseVoidTags", &O::SelfCloseVoidTags),
        flag("QuoteAttributeValues", &O::QuoteAttributeValues),
        flag("Backup", &O::Backup),
        text("BackupExt", &O::BackupExt, backupExtensionError),
        flag("BackupToFolder", &O::BackupToFolder),
        text("BackupFolder", &O::BackupFolder, backupFolderError),
        choice<DocumentKindMode>("DocumentKind", &O::DocumentKind,
                                 {{DocumentKindMode::Auto, "Auto"}, {DocumentKindMode::HTML, "HTML"},
                                  {DocumentKindMode::XML, "XML"}, {DocumentKindMode::JavaScript, "JavaScript"}}),
    };
    return list;
}

} // namespace

QString applySetting(ConversionOptions &options, QStringView key, QStringView value)
{
    // A linear search with an exact, case-sensitive name match, so "umlaute" is an unknown key.
    for (const Key &k : keys()) {
        if (key == QLatin1StringView(k.name))
            return k.set(options, key, value);
    }
    return QStringLiteral("unknown key \"%1\"").arg(key);
}

QString applySettingLine(ConversionOptions &options, QStringView line)
{
    // Only the first "=" splits, so text values may hold further "=" signs; the key is trimmed
    // here, while each setter decides whether its value is trimmed.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return QStringLiteral("expected KEY=VALUE");
    return applySetting(options, line.left(equals).trimmed(), line.mid(equals + 1));
}

SettingsParseResult parseSettings(QStringView text, const ConversionOptions &base)
{
    SettingsParseResult result;
    result.options = base;
    int number = 0;
    qsizetype start = 0;
    // A line ends at CR, at LF, or at a CR LF pair taken as one end; a line end at the very end of
    // the text starts no empty last line, so "a CR LF CR LF b" gives the lines "a", "" and "b",
    // numbered 1 to 3.
    while (start < text.size()) {
        qsizetype stop = start;
        while (stop < text.size() && text[stop] != u'\r' && text[stop] != u'\n')
            ++stop;
        const QStringView line = text.mid(start, stop - start);
        ++number;
        start = stop + 1;
        if (stop + 1 < text.size() && text[stop] == u'\r' && text[stop + 1] == u'\n')
            ++start;

        const QStringView content = line.trimmed();
        // Blank and comment lines are tested after trimming, so "   # note" is skipped, yet they
        // still count towards the line numbers.
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        // The untrimmed line is passed on, so a text value keeps its trailing blanks.
        const QString error = applySettingLine(result.options, line);
        if (!error.isEmpty()) {
            // Earlier lines that were already applied are dropped, so a failed parse returns
            // `base` unchanged together with the failing line.
            result.options = base;
            result.line = number;
            result.lineText = line.toString();
            result.error = QStringLiteral("line %1 (\"%2\"): %3").arg(number).arg(line, error);
            return result;
        }
    }
    result.ok = true;
    return result;
}

QString serializeSettings(const ConversionOptions &options)
{
    // The leading "#" line is skipped by parseSettings, so the output reads back as the same
    // options.
    QStringList lines{QStringLiteral("# Tarnwick Quillet Convert settings")};
    for (const Key &k : keys())
        lines << QLatin1StringView(k.name) + u'=' + k.text(options);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString settingsBufferFromBytes(QByteArrayView bytes)
{
    const QString text = decodeWindows1252(bytes);
    QString buffer;
    buffer.reserve(text.size() + 2);
    qsizetype start = 0;
    while (start < text.size()) {
        // Only a CR ends a line here; an LF right after it is eaten as part of a CR LF pair, while
        // an LF alone stays inside its line, so "a LF b CR c" becomes "a LF b CR LF c CR LF".
        const qsizetype cr = text.indexOf(u'\r', start);
        // A last line without an end still gets CR LF; the two extra characters reserved above are
        // for that.
        if (cr < 0) {
            buffer += QStringView(text).mid(start);
            buffer += QStringLiteral("\r\n");
            break;
        }
        buffer += QStringView(text).mid(start, cr - start);
        buffer += QStringLiteral("\r\n");
        start = cr + 1;
        // When the text ends right after a CR or CR LF, the loop stops here and adds nothing more,
        // and empty input gives an empty buffer.
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return buffer;
}

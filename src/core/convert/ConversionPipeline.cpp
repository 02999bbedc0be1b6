#include "core/convert/ConversionPipeline.h"

#include "core/convert/DocumentKind.h"
#include "core/convert/LineWrap.h"
#include "core/convert/MarkupPass.h"
#include "core/files/CodePage.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

struct EntityRow
{
    char16_t character;
    std::u16string_view entity;
};

// In the order of the umlaut steps.
constexpr std::array<EntityRow, 7> kEntities{{
    {u'\u00E4', u"&auml;"},
    {u'\u00F6', u"&ouml;"},
    {u'\u00FC', u"&uuml;"},
    {u'\u00C4', u"&Auml;"},
    {u'\u00D6', u"&Ouml;"},
    {u'\u00DC', u"&Uuml;"},
    {u'\u00DF', u"&szlig;"},
}};

// ---------------------------------------------------------------------------
// The fast passes work on UTF-16 units or on Windows-1252 bytes alike.

template <typename Text>
struct Units;

template <>
struct Units<QString>
{
    using Unit = char16_t;
    static const Unit *data(const QString &text) { return reinterpret_cast<const Unit *>(text.constData()); }
    static Unit *data(QString &text) { return reinterpret_cast<Unit *>(text.data()); }
};

template <>
struct Units<QByteArray>
{
    using Unit = char;
    static const Unit *data(const QByteArray &text) { return text.constData(); }
    static Unit *data(QByteArray &text) { return text.data(); }
};

inline char16_t code(char16_t unit) { return unit; }
inline char16_t code(char unit) { return static_cast<unsigned char>(unit); }

inline bool isSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }
inline bool isSpaceTabOrLF(char16_t c) { return c <= u' ' && (c == u' ' || c == u'\t' || c == kLF); }

const EntityRow *rowOfCharacter(char16_t c)
{
    for (const EntityRow &row : kEntities) {
        if (row.character == c)
            return &row;
    }
    return nullptr;
}

template <typename Unit>
const EntityRow *entityAt(const Unit *p, qsizetype available)
{
    for (const EntityRow &row : kEntities) {
        const auto length = qsizetype(row.entity.size());
        if (length > available)
            continue;
        qsizetype k = 0;
        while (k < length && code(p[k]) == row.entity[k])
            ++k;
        if (k == length)
            return &row;
    }
    return nullptr;
}

// Steps 1 and 3 in one scan. They touch disjoint characters (CR LF pairs,
// umlauts or entities) and what one writes can never form a match of
// another: entities hold no CR or LF, and every replacement of an umlaut
// step is either all ASCII letters and signs or one non-ASCII letter.
// Without `joinLineEnds` it is step 3 alone: once step 1a ran between
// them, a CR LF pair it brought together is no line end of step 1's.
template <typename Text>
Text joinLineEndsAndUmlauts(const Text &input, UmlauteMode mode, bool joinLineEnds = true)
{
    using Unit = typename Units<Text>::Unit;
    using Traits = std::char_traits<Unit>;
    const Unit *in = Units<Text>::data(input);
    const qsizetype n = input.size();
    const Unit cr = Unit(kCR);

    if (mode == UmlauteMode::Ignore) {
        if (!joinLineEnds)
            return input;
        const Unit *p = in;
        const Unit *const end = in + n;
        const Unit *found = Traits::find(p, size_t(n), cr);
        if (!found)
            return input; // nothing to change: share, don't copy
        Text out;
        out.resize(n);
        Unit *w = Units<Text>::data(out);
        while (found) {
            w = std::copy(p, found, w);
            if (found + 1 < end && code(found[1]) == kLF) {
                *w++ = Unit(kLF);
                p = found + 2;
            } else {
                *w++ = cr;
                p = found + 1;
            }
            found = p < end ? Traits::find(p, size_t(end - p), cr) : nullptr;
        }
        w = std::copy(p, end, w);
        out.resize(w - Units<Text>::data(out));
        return out;
    }

    qsizetype capacity = n;
    if (mode == UmlauteMode::ToHTML) {
        for (qsizetype i = 0; i < n; ++i) {
            if (const EntityRow *row = rowOfCharacter(code(in[i])))
                capacity += qsizetype(row->entity.size()) - 1;
        }
    }
    Text out;
    out.resize(capacity);
    Unit *w = Units<Text>::data(out);
    for (qsizetype i = 0; i < n;) {
        const char16_t c = code(in[i]);
        if (joinLineEnds && c == kCR && i + 1 < n && code(in[i + 1]) == kLF) {
            *w++ = Unit(kLF);
            i += 2;
            continue;
        }
        if (mode == UmlauteMode::ToHTML) {
            if (const EntityRow *row = rowOfCharacter(c)) {
                for (const char16_t e : row->entity)
                    *w++ = Unit(e);
                ++i;
                continue;
            }
        } else if (c == u'&') {
            if (const EntityRow *row = entityAt(in + i, n - i)) {
                *w++ = Unit(row->character);
                i += qsizetype(row->entity.size());
                continue;
            }
        }
        *w++ = in[i++];
    }
    out.resize(w - Units<Text>::data(out));
    return out;
}

// Steps 4 to 11 in one scan over text whose line ends are single LFs.
//
// Steps 4 and 5 only trim the ends. Steps 6 to 10 never remove anything
// but blanks and tabs and surplus LFs, so runs of blanks never merge and
// each run's neighbours stay what they were: whether a run goes, shrinks
// to one blank or stays can be decided from its neighbours alone, plus one
// flag for the run that a blanks-"="-blanks match already took (the regex
// engine resumes behind a match, so that run cannot start the next one).
// Two LFs become neighbours for step 8 only when steps 6 or 7 drop the
// blanks between them; step 9 never touches a run between two LFs.
template <typename Text>
Text tidyBlanksAndLines(const Text &work, const ConversionOptions &options)
{
    using Unit = typename Units<Text>::Unit;
    const Unit *s = Units<Text>::data(work);
    const qsizetype n = work.size();

    // Step 4: the blanks at the very start.
    qsizetype begin = 0;
    while (begin < n && isSpaceOrTab(code(s[begin])))
        ++begin;
    // Step 5: the run of blanks or, failing that, of LFs that ends the text.
    qsizetype end = n;
    if (end > begin) {
        if (isSpaceOrTab(code(s[end - 1]))) {
            while (isSpaceOrTab(code(s[end - 1])))
                --end; // stops at s[begin], which is no blank
        } else if (code(s[end - 1]) == kLF) {
            while (end > begin && code(s[end - 1]) == kLF)
                --end;
        }
    }

    const bool crlf = options.LineEnd == LineEndMode::CRWin;
    qsizetype capacity = end - begin;
    if (crlf)
        capacity += std::count(s + begin, s + end, Unit(kLF));
    Text out;
    out.resize(capacity);
    Unit *const outBegin = Units<Text>::data(out);
    Unit *w = outBegin;

    auto runEnd = [&](qsizetype from) {
        while (from < end && isSpaceOrTab(code(s[from])))
            ++from;
        return from;
    };
    // Whether steps 6 and 7 leave a run between these two neighbours standing.
    auto survivesLineSteps = [&](int before, int after) {
        return !(options.RemoveSpacesBeforeCR && after == kLF)
               && !(options.RemoveInsertions && before == kLF);
    };

    bool afterLineEnd = false; // the last thing written is a line end
    bool runTaken = false;     // the next run is the tail of a blanks-"="-blanks match
    qsizetype i = begin;
    while (i < end) {
        const char16_t c = code(s[i]);
        if (c == kLF) {
            if (!(options.RemoveEmptyLines && afterLineEnd)) {
                if (crlf)
                    *w++ = Unit(kCR);
                *w++ = Unit(kLF);
            }
            afterLineEnd = true;
            ++i;
            continue;
        }
        if (isSpaceOrTab(c)) {
            const qsizetype j = runEnd(i + 1);
            const int before = code(s[i - 1]); // i > begin: the text starts with no blank
            const int after = j < end ? int(code(s[j])) : -1;
            const bool taken = std::exchange(runTaken, false);
            bool keep = survivesLineSteps(before, after);
            if (keep && options.RemoveMultipleSpacesInTags) {
                if (taken) {
                    keep = false;
                } else if (after == u'=' && j + 1 < end && isSpaceOrTab(code(s[j + 1]))) {
                    const qsizetype k = runEnd(j + 1);
                    if (survivesLineSteps(u'=', k < end ? int(code(s[k])) : -1)) {
                        keep = false;
                        runTaken = true;
                    }
                }
                if (keep && (before == u'<' || after == u'>'))
                    keep = false;
            }
            if (keep) {
                if (options.RemoveAllMultipleSpaces)
                    *w++ = Unit(u' ');
                else
                    w = std::copy(s + i, s + j, w);
                afterLineEnd = false;
            }
            i = j;
            continue;
        }
        // Anything else is copied as it is, up to the next blank or LF.
        do {
            *w++ = s[i++];
        } while (i < end && !isSpaceTabOrLF(code(s[i])));
        afterLineEnd = false;
    }
    out.resize(w - outBegin);
    return out;
}

template <typename Text>
Text convertFast(const Text &text, const ConversionOptions &options)
{
    return tidyBlanksAndLines(joinLineEndsAndUmlauts(text, options.Umlaute), options);
}

// Every LF becomes CR LF: step 11, once step 10a has run.
template <typename Text>
Text windowsLineEnds(const Text &text)
{
    using Unit = typename Units<Text>::Unit;
    const Unit *in = Units<Text>::data(text);
    const qsizetype n = text.size();
    Text out;
    out.resize(n + std::count(in, in + n, Unit(kLF)));
    Unit *w = Units<Text>::data(out);
    for (qsizetype i = 0; i < n; ++i) {
        if (code(in[i]) == kLF)
            *w++ = Unit(kCR);
        *w++ = in[i];
    }
    return out;
}

// Steps 1a to 10a of the clean-up with the markup options, on a text whose
// line ends step 1 has joined: the markup pass (1a), step 3, steps 4 to 10
// and wrapping (10a). With wrapping, step 11 is left to the caller, and the
// line ends are LF. Each step's input is let go as soon as its output
// stands, so a large text is held about twice.
QString markupSteps(QString text, const ConversionOptions &options, const QString &fileName,
                    DocumentCharset charset, ConversionReport *report)
{
    const DocumentKind kind = documentKind(options.DocumentKind, fileName, QStringView(text).left(5));
    if (markupOptionsOn(options)) {
        MarkupResult markup = applyMarkupOptions(text, options, kind, charset);
        text = std::move(markup.text);
        if (report) {
            report->notes += markup.notes;
            report->declaresWindows1252 = markup.declaresWindows1252;
        }
    }
    text = joinLineEndsAndUmlauts(text, options.Umlaute, false);
    if (!options.WrapLines)
        return tidyBlanksAndLines(text, options);
    ConversionOptions lineFeeds = options;
    lineFeeds.LineEnd = LineEndMode::CRLinux;
    text = tidyBlanksAndLines(text, lineFeeds);
    return wrapLines(text, options.WrapColumn, kind);
}

bool newOptionsOn(const ConversionOptions &options)
{
    return markupOptionsOn(options) || options.WrapLines;
}

bool lineEndsLeft(const ConversionOptions &options)
{
    return options.WrapLines && options.LineEnd == LineEndMode::CRWin;
}

// Replaces every match, left to right, by `replacement` taken literally.
QString replaceLiterally(const QString &text, const QRegularExpression &pattern,
                         const QString &replacement)
{
    QString result;
    qsizetype copied = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += replacement;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace

QString convertText(const QString &text, const ConversionOptions &options, const QString &fileName,
                    DocumentCharset charset, ConversionReport *report)
{
    // With every markup option off this is the clean-up as it always was,
    // and no tokenizer runs.
    if (!newOptionsOn(options))
        return convertFast(text, options);
    const QString result =
        markupSteps(joinLineEndsAndUmlauts(text, UmlauteMode::Ignore), options, fileName, charset, report);
    return lineEndsLeft(options) ? windowsLineEnds(result) : result;
}

QByteArray convertWindows1252(const QByteArray &bytes, const ConversionOptions &options,
                              const QString &fileName, ConversionReport *report)
{
    if (!newOptionsOn(options))
        return convertFast(bytes, options);
    // Line ends are joined and put back on the bytes, half the size of the text.
    QString text = decodeWindows1252(joinLineEndsAndUmlauts(bytes, UmlauteMode::Ignore));
    text = markupSteps(std::move(text), options, fileName, DocumentCharset::Windows1252, report);
    const QByteArray result = encodeWindows1252(text);
    return lineEndsLeft(options) ? windowsLineEnds(result) : result;
}

QString convertTextByRegex(const QString &text, const ConversionOptions &options)
{
    // The engine's settings, one expression per pattern of the sequence,
    // compiled once. "^" and "$" of the sequence anchor at the ends of the
    // whole text only: without the multi-line option "^" already does, and
    // "$" is written \z because the engine's "$" also matches in front
    // of a final LF. The LF of the patterns is the character itself.
    struct Sequence
    {
        static QRegularExpression ignoringCase(const QString &pattern)
        {
            return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        }
        const QString lf = QString(kLF);
        const QRegularExpression crlf = ignoringCase(QStringLiteral("\\r\\n"));
        QList<QRegularExpression> characters, entities; // case-sensitive
        const QRegularExpression leading = ignoringCase(QStringLiteral("^[ \\t]+"));
        const QRegularExpression trailing =
            ignoringCase(QStringLiteral("([ \\t]+|(") + lf + QStringLiteral(")+)\\z"));
        const QRegularExpression beforeLineEnd = ignoringCase(QStringLiteral("[ \\t]+") + lf);
        const QRegularExpression indentation = ignoringCase(lf + QStringLiteral("[ \\t]+"));
        const QRegularExpression emptyLines = ignoringCase(QStringLiteral("(") + lf + QStringLiteral(")+"));
        const QRegularExpression aroundEquals = ignoringCase(QStringLiteral("[ \\t]+=[ \\t]+"));
        const QRegularExpression afterOpen = ignoringCase(QStringLiteral("<[ \\t]+"));
        const QRegularExpression beforeClose = ignoringCase(QStringLiteral("[ \\t]+>"));
        const QRegularExpression blanks = ignoringCase(QStringLiteral("[ \\t]+"));
        const QRegularExpression lineEnd = ignoringCase(QStringLiteral("\\n"));

        Sequence()
        {
            for (const EntityRow &row : kEntities) {
                characters << QRegularExpression(QString(row.character));
                entities << QRegularExpression(
                    QString::fromUtf16(row.entity.data(), qsizetype(row.entity.size())));
            }
        }
    };
    static const Sequence sequence;
    const QString &lf = sequence.lf;

    QString working = replaceLiterally(text, sequence.crlf, lf);
    for (qsizetype row = 0; row < qsizetype(kEntities.size()); ++row) {
        const QString character(kEntities[row].character);
        const QString entity = sequence.entities[row].pattern();
        if (options.Umlaute == UmlauteMode::ToHTML)
            working = replaceLiterally(working, sequence.characters[row], entity);
        else if (options.Umlaute == UmlauteMode::ToASCII)
            working = replaceLiterally(working, sequence.entities[row], character);
    }
    working = replaceLiterally(working, sequence.leading, QString());
    working = replaceLiterally(working, sequence.trailing, QString());
    if (options.RemoveSpacesBeforeCR)
        working = replaceLiterally(working, sequence.beforeLineEnd, lf);
    if (options.RemoveInsertions)
        working = replaceLiterally(working, sequence.indentation, lf);
    if (options.RemoveEmptyLines)
        working = replaceLiterally(working, sequence.emptyLines, lf);
    if (options.RemoveMultipleSpacesInTags) {
        working = replaceLiterally(working, sequence.aroundEquals, QStringLiteral("="));
        working = replaceLiterally(working, sequence.afterOpen, QStringLiteral("<"));
        working = replaceLiterally(working, sequence.beforeClose, QStringLiteral(">"));
    }
    if (options.RemoveAllMultipleSpaces)
        working = replaceLiterally(working, sequence.blanks, QStringLiteral(" "));
    return replaceLiterally(working, sequence.lineEnd,
                            options.LineEnd == LineEndMode::CRWin ? QStringLiteral("\r\n") : lf);
}

QString bytesLabel(qsizetype before, qsizetype after)
{
    return QStringLiteral("Bytes: before %1 | after %2").arg(before).arg(after);
}

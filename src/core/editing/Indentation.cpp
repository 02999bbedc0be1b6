#include "core/editing/Indentation.h"

#include "core/convert/VoidElements.h"
#include "core/editing/TagMatch.h"

#include <QList>
#include <QStringList>

#include <array>
#include <cstdlib>

QString IndentStyle::level() const
{
    return tabs ? QStringLiteral("\t") : QString(width, u' ');
}

QString IndentStyle::name() const
{
    return tabs ? QStringLiteral("tabs, %1 wide").arg(width) : QStringLiteral("%1 spaces").arg(width);
}

IndentStyle detectIndentation(QByteArrayView text, IndentStyle fallback)
{
    text = text.first(std::min(text.size(), kIndentSampleBytes));
    int tabLines = 0;
    int spaceLines = 0;
    std::array<int, 9> steps{}; // by width, 2 to 8
    int previous = -1;          // the last non-blank line's spaces; -1 after a tab-indented one
    int lines = 0;
    qsizetype i = 0;
    while (i < text.size() && lines < kIndentSampleLines) {
        ++lines;
        int spaces = 0;
        while (i < text.size() && text[i] == ' ') {
            ++spaces;
            ++i;
        }
        const char first = i < text.size() ? text[i] : '\n';
        const bool tabbed = first == '\t';
        while (i < text.size() && text[i] != '\n' && text[i] != '\r')
            ++i;
        // CR LF, LF and CR each end a line.
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
        if (tabbed) {
            ++tabLines;
            previous = -1;
            continue;
        }
        if (first == '\n' || first == '\r')
            continue; // blank: the step is taken across it
        // " * " continues a block comment: an alignment, not a level.
        if (spaces > 0 && first != '*')
            ++spaceLines;
        if (previous >= 0) {
            const int step = std::abs(spaces - previous);
            if (step >= 2 && step < int(steps.size()))
                ++steps[step];
        }
        previous = spaces;
    }
    if (tabLines > 0 && tabLines >= spaceLines)
        return {true, fallback.width};
    if (spaceLines == 0)
        return fallback;
    int width = 0;
    for (int step = 2; step < int(steps.size()); ++step) {
        if (steps[step] > steps[width])
            width = step;
    }
    return {false, width > 0 ? width : fallback.width};
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// The start tags `line` leaves open: each end tag closes the innermost
// start tag of its name opened on the line; an end tag of an element opened
// on an earlier line closes nothing here.
struct OpenTags
{
    QList<QStringView> names;
    bool endsWithStartTag = false; // the last start tag's ">" ends the line
};

OpenTags openTags(QStringView line, bool xml)
{
    OpenTags open;
    const Qt::CaseSensitivity names = xml ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype i = 0;
    while ((i = line.indexOf(u'<', i)) >= 0) {
        open.endsWithStartTag = false;
        const QStringView rest = line.sliced(i);
        if (rest.startsWith(u"<!--") || rest.startsWith(u"<?") || rest.startsWith(u"<!")) {
            // A comment, a PHP block or a declaration: up to its end, or the
            // rest of the line (a PHP block's braces are counted apart).
            const QStringView close = rest.startsWith(u"<!--") ? u"-->" : rest.startsWith(u"<?") ? u"?>" : u">";
            const qsizetype end = line.indexOf(close, i + 2);
            if (end < 0)
                return open;
            i = end + close.size();
            continue;
        }
        const bool end = rest.startsWith(u"</");
        qsizetype j = i + (end ? 2 : 1);
        const qsizetype nameStart = j;
        while (j < line.size() && isNameChar(line[j]))
            ++j;
        if (j == nameStart || !line[nameStart].isLetter()) {
            i = nameStart;
            continue;
        }
        const QStringView name = line.sliced(nameStart, j - nameStart);
        j = tagEndFrom(line, j);
        if (j < 0)
            return open; // a tag still being written opens nothing yet
        i = j + 1;
        if (end) {
            for (qsizetype k = open.names.size() - 1; k >= 0; --k) {
                if (open.names[k].compare(name, names) == 0) {
                    open.names.resize(k);
                    break;
                }
            }
            continue;
        }
        if (line[j - 1] == u'/' || (!xml && isVoidElement(name)))
            continue;
        open.names.append(name);
        open.endsWithStartTag = i == line.size();
        // A script's or style's body is not markup.
        if (!xml && (name.compare(u"script", Qt::CaseInsensitive) == 0
                     || name.compare(u"style", Qt::CaseInsensitive) == 0)) {
            const qsizetype close = line.indexOf(QStringLiteral("</%1").arg(name), i, Qt::CaseInsensitive);
            if (close < 0)
                return open;
            i = close;
        }
    }
    return open;
}

// The brackets `line` leaves open, strings and comments skipped.
int openBrackets(QStringView line, DocumentLanguage language)
{
    const bool slashComments = language != DocumentLanguage::Css;
    int open = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"' || c == u'\'' || c == u'`') {
            i = line.indexOf(c, i + 1);
            while (i > 0 && line[i - 1] == u'\\')
                i = line.indexOf(c, i + 1);
            if (i < 0)
                return open; // a string runs on past the caret
        } else if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
            i = line.indexOf(u"*/", i + 2);
            if (i < 0)
                return open;
            ++i;
        } else if (c == u'/' && slashComments && i + 1 < line.size() && line[i + 1] == u'/') {
            return open;
        } else if (c == u'{' || c == u'[' || c == u'(') {
            ++open;
        } else if ((c == u'}' || c == u']' || c == u')') && open > 0) {
            --open;
        }
    }
    return open;
}

QChar partnerOf(QChar bracket)
{
    switch (bracket.unicode()) {
    case u'{': return u'}';
    case u'[': return u']';
    case u'(': return u')';
    default: return QChar();
    }
}

} // namespace

EnterEdit enterEdit(QStringView indent, QStringView before, QStringView after, DocumentLanguage language,
                    IndentStyle style, QStringView lineEnd)
{
    before = before.last(std::min(before.size(), kEnterReach));
    const bool markup = language == DocumentLanguage::Html || language == DocumentLanguage::Xml;
    const OpenTags tags = markup ? openTags(before, language == DocumentLanguage::Xml) : OpenTags();
    bool bracketOpen = false;
    if (language == DocumentLanguage::Css || language == DocumentLanguage::JavaScript) {
        bracketOpen = openBrackets(before, language) > 0;
    } else if (language == DocumentLanguage::Html) {
        // Brackets in a page's text are prose: only a line of script, style
        // or PHP that ends in an opening bracket counts.
        QStringView end = before.trimmed();
        if (end.endsWith(u"?>"))
            end = end.chopped(2).trimmed();
        bracketOpen = !end.isEmpty() && !partnerOf(end.back()).isNull();
    }
    const QString line = lineEnd.toString() + indent.toString();
    if (tags.names.isEmpty() && !bracketOpen)
        return {line, line.size()};
    const QString inner = line + style.level();
    const QChar last = before.isEmpty() ? QChar() : before.back();
    const bool splitsTag = tags.endsWithStartTag && after.startsWith(u"</");
    const bool splitsBrackets = bracketOpen && !partnerOf(last).isNull() && after.startsWith(partnerOf(last));
    if (splitsTag || splitsBrackets)
        return {inner + line, inner.size()};
    return {inner, inner.size()};
}

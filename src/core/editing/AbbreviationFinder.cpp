#include "core/editing/AbbreviationTree.h"
#include "core/editing/MarkupContext.h"
#include "core/editing/TagMatch.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

// Finding the abbreviation before the caret looks at a bounded window of the
// text before it, never the whole document: the caret's line back to 4 KB,
// and kMarkupReach for whether it stands in markup text.

namespace {

constexpr qsizetype kWindow = 4096;

// The elements of HTML: Tab expands a bare word only when it names one.
constexpr std::array kHtmlElements = {
    u"a", u"abbr", u"address", u"area", u"article", u"aside", u"audio", u"b", u"base", u"bdi", u"bdo",
    u"blockquote", u"body", u"br", u"button", u"canvas", u"caption", u"cite", u"code", u"col", u"colgroup",
    u"data", u"datalist", u"dd", u"del", u"details", u"dfn", u"dialog", u"div", u"dl", u"dt", u"em", u"embed",
    u"fieldset", u"figcaption", u"figure", u"footer", u"form", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"head",
    u"header", u"hgroup", u"hr", u"html", u"i", u"iframe", u"img", u"input", u"ins", u"kbd", u"label", u"legend",
    u"li", u"link", u"main", u"map", u"mark", u"math", u"menu", u"meta", u"meter", u"nav", u"noscript", u"object",
    u"ol", u"optgroup", u"option", u"output", u"p", u"param", u"picture", u"pre", u"progress", u"q", u"rp", u"rt",
    u"ruby", u"s", u"samp", u"script", u"search", u"section", u"select", u"slot", u"small", u"source", u"span",
    u"strong", u"style", u"sub", u"summary", u"sup", u"svg", u"table", u"tbody", u"td", u"template", u"textarea",
    u"tfoot", u"th", u"thead", u"time", u"title", u"tr", u"track", u"u", u"ul", u"var", u"video", u"wbr",
};

bool isAbbreviationChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || u == ':' || u == '!' || u == '.' || u == '#' || u == '*' || u == '$' || u == '@' || u == '^'
           || u == '+' || u == '>' || u == '/' || u == '\\' || u == u'\u00c4' || u == u'\u00d6' || u == u'\u00dc'
           || u == u'\u00e4' || u == u'\u00f6' || u == u'\u00fc';
}

// The "{" or "[" that opens the bracket closing at `close`, counting nested
// braces; -1 when it is not on the line.
qsizetype openingBracket(QStringView text, qsizetype lineStart, qsizetype close)
{
    const QChar closing = text[close];
    const QChar opening = closing == u'}' ? u'{' : u'[';
    int depth = 0;
    for (qsizetype i = close - 1; i >= lineStart; --i) {
        if (text[i] == closing && closing == u'}') {
            ++depth;
        } else if (text[i] == opening) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

// The end (one past ">") of the last tag starting before `end`, or 0 when
// there is none; -1 when that tag is still open at `end`.
qsizetype lastTagEnd(QStringView text, qsizetype end)
{
    qsizetype lt = end;
    while (--lt >= 0) {
        if (text[lt] != u'<' || lt + 1 >= text.size())
            continue;
        const QChar next = text[lt + 1];
        if (next.isLetter() || next == u'/' || next == u'!' || next == u'?')
            break;
    }
    if (lt < 0)
        return 0;
    const qsizetype close = tagEndFrom(text, lt + 1);
    return close < 0 ? -1 : close + 1;
}

bool isKnownName(const QString &raw)
{
    static const QRegularExpression numbering(QStringLiteral("\\$+(@\\^*-?\\d*)?"));
    const QString name = QString(raw).replace(numbering, QStringLiteral("1"));
    return name.isEmpty() || name.contains(u'-') || isKnownElementName(name) || isSnippetName(name);
}

bool allNamesKnown(const std::vector<AstNode> &nodes)
{
    return std::all_of(nodes.cbegin(), nodes.cend(), [](const AstNode &node) {
        return (node.group || isKnownName(node.name)) && allNamesKnown(node.children);
    });
}

} // namespace

bool isKnownElementName(QStringView name)
{
    return std::any_of(kHtmlElements.cbegin(), kHtmlElements.cend(), [&](const char16_t *entry) {
        return name.compare(QStringView(entry), Qt::CaseInsensitive) == 0;
    });
}

qsizetype abbreviationStart(QStringView beforeCaret, bool knownNamesOnly)
{
    const qsizetype offset = std::max<qsizetype>(0, beforeCaret.size() - kWindow);
    const QStringView text = beforeCaret.sliced(offset);
    const qsizetype end = text.size();
    qsizetype lineStart = end;
    while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\r')
        --lineStart;

    qsizetype start = end;
    int groups = 0;
    while (start > lineStart) {
        const QChar c = text[start - 1];
        if (c == u'}' || c == u']') {
            const qsizetype open = openingBracket(text, lineStart, start - 1);
            if (open < 0)
                return -1;
            start = open;
        } else if (c == u')') {
            ++groups;
            --start;
        } else if (c == u'(') {
            if (groups == 0)
                break;
            --groups;
            --start;
        } else if (isAbbreviationChar(c)) {
            --start;
        } else {
            break;
        }
    }
    if (groups != 0)
        return -1;
    // "<p>ul>li": the run reaches into the tag before it.
    const qsizetype tagEnd = lastTagEnd(text, start);
    if (tagEnd < 0)
        return -1;
    start = std::max(start, tagEnd);
    const qsizetype reach = std::max<qsizetype>(0, beforeCaret.size() - kMarkupReach);
    if (start >= end
        || markupContextAt(beforeCaret.sliced(reach), offset + start - reach, false).kind != MarkupContext::Text)
        return -1;

    if (knownNamesOnly) {
        const QChar first = text[start];
        if (!(first.isLetter() || first == u'!' || first == u'.' || first == u'#' || first == u'[' || first == u'('
              || first == u'{'))
            return -1;
        std::vector<AstNode> nodes;
        // A malformed one is still an abbreviation: its expansion says why.
        if (parseAbbreviationTree(text.sliced(start), nodes).isEmpty() && !allNamesKnown(nodes))
            return -1;
    }
    return offset + start;
}

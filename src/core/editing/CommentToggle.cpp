/*
 * Toggles comments over a block of lines and maps the selection onto the result. commentSyntaxAt
 * picks the comment style from the language and, in HTML or XML, from the markup context at a
 * position. toggleComment then builds Edits in text order, applies them in one pass and moves the
 * selection through them with mapPosition. Block styles uncomment when the text, or each of its
 * non-blank lines, already is one comment, and otherwise wrap it; line style adds or removes "//"
 * on every non-blank line.
 */
#include "core/editing/CommentToggle.h"

#include "core/editing/MarkupContext.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace {

struct Markers
{
    QStringView open;
    QStringView close;
};

// Every style but Markup gets C-style markers, including Line syntax when only part of a line is
// toggled.
Markers blockMarkers(CommentSyntax syntax)
{
    if (syntax == CommentSyntax::Markup)
        return {u"<!--", u"-->"};
    return {u"/*", u"*/"};
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// One replacement of the original text.
struct Edit
{
    // An offset in the original text, not in the result.
    qsizetype at;
    qsizetype removed;
    QString inserted;
};

// The text with `edits` (in text order, not overlapping) applied.
QString apply(QStringView text, const QList<Edit> &edits)
{
    QString result;
    qsizetype from = 0;
    for (const Edit &edit : edits) {
        // Copies the untouched text between the end of the previous edit and this one.
        result += text.sliced(from, edit.at - from);
        result += edit.inserted;
        from = edit.at + edit.removed;
    }
    result += text.sliced(from);
    return result;
}

// Where `position` of the original text lands: on the same character.
qsizetype mapPosition(qsizetype position, const QList<Edit> &edits)
{
    // An edit ending at or before position shifts it by the edit's change in length, and one
    // covering position moves it to the edit's start. An insertion of "// " at 2 takes position 8
    // to 11, and an insertion exactly at position also pushes it right.
    qsizetype shift = 0;
    for (const Edit &edit : edits) {
        if (edit.at + edit.removed <= position)
            shift += edit.inserted.size() - edit.removed;
        else if (edit.at < position)
            return edit.at + shift;
    }
    return position + shift;
}

struct Span
{
    qsizetype begin;
    qsizetype end;
};

// The lines of `text`, without their line ends.
QList<Span> lineSpans(QStringView text)
{
    // There is always at least one span: empty text gives {0, 0}, and text ending in a line end
    // gives an empty last line.
    QList<Span> lines;
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        lines.append({start, end});
        if (end == text.size())
            return lines;
        // "\r\n" counts as a single line end.
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// text[begin, end) without the blanks and line ends around it.
Span trimmed(QStringView text, qsizetype begin, qsizetype end)
{
    while (begin < end && (isBlank(text[begin]) || isLineEnd(text[begin])))
        ++begin;
    while (end > begin && (isBlank(text[end - 1]) || isLineEnd(text[end - 1])))
        --end;
    return {begin, end};
}

// The edits that take the markers (and a blank inside each) off
// text[begin, end) when, blanks apart, it is one comment.
std::optional<QList<Edit>> uncommentBlock(QStringView text, qsizetype begin, qsizetype end, Markers markers)
{
    const Span span = trimmed(text, begin, end);
    const QStringView inner = text.sliced(span.begin, span.end - span.begin);
    qsizetype open = markers.open.size();
    qsizetype close = markers.close.size();
    if (inner.size() < open + close || !inner.startsWith(markers.open) || !inner.endsWith(markers.close)
        || inner.sliced(open, inner.size() - open - close).contains(markers.close))
        return std::nullopt;
    if (open + close < inner.size() && inner[open] == u' ')
        ++open;
    if (open + close < inner.size() && inner[inner.size() - close - 1] == u' ')
        ++close;
    // For "<!-- x -->" this removes 5 characters at 0 and 4 at 6, leaving "x".
    return QList<Edit>{{span.begin, open, {}}, {span.end - close, close, {}}};
}

// Uncomments text[begin, end) when it is one comment, or `eachLine` when
// every non-blank line of it is one; else comments it as one.
QList<Edit> toggleBlock(QStringView text, qsizetype begin, qsizetype end, Markers markers, bool eachLine)
{
    if (std::optional<QList<Edit>> edits = uncommentBlock(text, begin, end, markers))
        return *edits;
    const Span span = trimmed(text, begin, end);
    // Text that is only blanks gets no edits.
    if (span.begin == span.end)
        return {};
    if (eachLine) {
        QList<Edit> edits;
        bool all = true;
        // Walks the lines of the whole text. The first line that is not one comment ends the loop,
        // and the text is then wrapped as a whole.
        for (const Span line : lineSpans(text)) {
            if (trimmed(text, line.begin, line.end).begin == line.end)
                continue;
            const std::optional<QList<Edit>> uncommented = uncommentBlock(text, line.begin, line.end, markers);
            all = all && uncommented;
            if (!all)
                break;
            edits += *uncommented;
        }
        if (all)
            return edits;
    }
    // Wraps the trimmed span, so the blanks and line ends around it stay outside the markers.
    return {{span.begin, 0, markers.open.toString() + u' '}, {span.end, 0, u' ' + markers.close.toString()}};
}

// Adds "// " to every non-blank line at the smallest indentation, or
// removes "//" (and a blank after it) when every one has it.
QList<Edit> toggleLines(QStringView text)
{
    struct Line
    {
        qsizetype start;
        qsizetype indent;
    };
    QList<Line> lines;
    for (const Span span : lineSpans(text)) {
        qsizetype indent = span.begin;
        while (indent < span.end && isBlank(text[indent]))
            ++indent;
        // Lines holding only blanks are neither checked nor changed.
        if (indent < span.end)
            lines.append({span.begin, indent - span.begin});
    }
    const bool commented = !lines.isEmpty() && std::all_of(lines.cbegin(), lines.cend(), [&](const Line &line) {
        return text.sliced(line.start + line.indent).startsWith(u"//");
    });
    QList<Edit> edits;
    if (commented) {
        for (const Line &line : lines) {
            const qsizetype at = line.start + line.indent;
            // Removes "//" and one blank after it, so "  // x" loses 3 characters at 2.
            const bool blank = at + 2 < text.size() && text[at + 2] == u' ';
            edits.append({at, blank ? 3 : 2, {}});
        }
        return edits;
    }
    qsizetype indent = -1;
    // Inserting at the smallest indentation keeps the lines aligned: with indents 4 and 2, "// "
    // goes at column 2 of both.
    for (const Line &line : lines)
        indent = indent < 0 ? line.indent : std::min(indent, line.indent);
    for (const Line &line : lines)
        edits.append({line.start + indent, 0, QStringLiteral("// ")});
    return edits;
}

} // namespace

CommentSyntax commentSyntaxAt(DocumentLanguage language, QStringView window, qsizetype at)
{
    switch (language) {
    case DocumentLanguage::PlainText:
        return CommentSyntax::None;
    case DocumentLanguage::Css:
        return CommentSyntax::Block;
    case DocumentLanguage::JavaScript:
        return CommentSyntax::Line;
    case DocumentLanguage::Html:
    case DocumentLanguage::Xml:
        break;
    }
    // In HTML and XML the style depends on the context at that position: script and PHP take line
    // comments, style sheets block comments, ASP none, and anything else markup comments.
    switch (markupContextAt(window, at, language == DocumentLanguage::Xml).kind) {
    case MarkupContext::Script:
    case MarkupContext::Php:
        return CommentSyntax::Line;
    case MarkupContext::Style:
        return CommentSyntax::Block;
    case MarkupContext::Asp:
        return CommentSyntax::None;
    default:
        return CommentSyntax::Markup;
    }
}

CommentToggle toggleComment(QStringView lines, qsizetype selStart, qsizetype selEnd, CommentSyntax syntax)
{
    // Out-of-range positions are clamped, and an end before the start collapses to the start.
    selStart = std::clamp<qsizetype>(selStart, 0, lines.size());
    selEnd = std::clamp<qsizetype>(selEnd, selStart, lines.size());
    const QStringView selected = lines.sliced(selStart, selEnd - selStart);
    const bool withinLine = !selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r');
    bool partOfLine = false;
    if (withinLine) {
        // Blanks apart, the selection is less than its line's text.
        const QStringView before = lines.first(selStart);
        const QStringView after = lines.sliced(selEnd);
        // before and after are the whole text on each side, so non-blank text on any other line
        // also makes the selection part of a line.
        partOfLine = !before.trimmed().isEmpty() || !after.trimmed().isEmpty();
    }

    QList<Edit> edits;
    // None leaves the text unchanged. A part-of-line selection wraps or unwraps only the
    // selection, even in Line syntax, and otherwise all of lines is toggled.
    if (syntax == CommentSyntax::None)
        edits = {};
    else if (partOfLine)
        edits = toggleBlock(lines, selStart, selEnd, blockMarkers(syntax), false);
    else if (syntax == CommentSyntax::Line)
        edits = toggleLines(lines);
    else
        edits = toggleBlock(lines, 0, lines.size(), blockMarkers(syntax), true);

    CommentToggle result;
    result.text = apply(lines, edits);
    if (selStart == selEnd) {
        // An empty selection stays a caret on the same character.
        result.selStart = result.selEnd = mapPosition(selStart, edits);
    } else if (partOfLine && !edits.isEmpty()) {
        result.selStart = edits.constFirst().at;
        result.selEnd = mapPosition(edits.constLast().at + edits.constLast().removed, edits);
    } else {
        // Otherwise the whole result is selected.
        result.selStart = 0;
        result.selEnd = result.text.size();
    }
    return result;
}

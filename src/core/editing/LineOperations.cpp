/*
 * Helpers for the Edit menu's line commands. Selections become spans with coveredLines, and the
 * spans of several carets are folded by mergedSpans. Each block's text then goes to swappedBlocks,
 * duplicatedLines or joinedLines, which build new text as plain strings. Every one of them finds
 * the line end a block already carries with lineEndLength and reuses it.
 */
#include "core/editing/LineOperations.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Appends the parts in order into one new string.
QString joined(std::initializer_list<QStringView> parts)
{
    QString text;
    for (const QStringView part : parts)
        text += part;
    return text;
}

// The block's lines, each with its line end.
QList<QStringView> splitLines(QStringView block)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < block.size(); ++at) {
        // A CR followed by LF is one line end: `at` moves onto the LF so the slice takes both. A
        // lone CR or LF also ends a line, so "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
        if (block[at] == u'\r' && at + 1 < block.size() && block[at + 1] == u'\n')
            ++at;
        else if (block[at] != u'\r' && block[at] != u'\n')
            continue;
        lines << block.mid(start, at + 1 - start);
        start = at + 1;
    }
    // A last line without a line end is still kept; an empty block gives an empty list.
    if (start < block.size())
        lines << block.mid(start);
    return lines;
}

} // namespace

LineSpan coveredLines(int startLine, int endLine, int endColumn)
{
    if (endLine > startLine && endColumn == 0)
        --endLine;
    return {startLine, endLine};
}

QList<LineSpan> mergedSpans(QList<LineSpan> spans)
{
    // Sorted by first line only. Spans {3,5}, {6,7} and {1,2} sort to {1,2}, {3,5}, {6,7}. Then 3
    // <= 2+1 merges them into {1,5}, and 6 <= 5+1 merges into {1,7}. std::max keeps a span lying
    // inside the previous one from shrinking it.
    std::sort(spans.begin(), spans.end(), [](const LineSpan &a, const LineSpan &b) { return a.first < b.first; });
    QList<LineSpan> merged;
    for (const LineSpan &span : std::as_const(spans)) {
        if (!merged.isEmpty() && span.first <= merged.last().last + 1)
            merged.last().last = std::max(merged.last().last, span.last);
        else
            merged << span;
    }
    return merged;
}

int lineEndLength(QStringView line)
{
    if (line.endsWith(u"\r\n"))
        return 2;
    return line.endsWith(u'\n') || line.endsWith(u'\r') ? 1 : 0;
}

SwappedBlocks swappedBlocks(QStringView first, QStringView second)
{
    // When `second` ends in a line end, or `first` has none, simple concatenation is enough.
    // Otherwise `first`'s line end moves between them: "a\n" and "b" give "b\na" with firstOffset
    // 2.
    if (lineEndLength(second) > 0 || lineEndLength(first) == 0)
        return {joined({second, first}), int(second.size())};
    const int end = lineEndLength(first);
    const QStringView ending = first.last(end);
    return {joined({second, ending, first.chopped(end)}), int(second.size() + end)};
}

QString duplicatedLines(QStringView block, QStringView lineEnd)
{
    // A block with its own line end repeats as it is.
    if (lineEndLength(block) > 0)
        return joined({block, block});
    return joined({block, lineEnd, block});
}

QString joinedLines(QStringView block)
{
    const QList<QStringView> lines = splitLines(block);
    if (lines.isEmpty())
        return QString();
    QString text;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView content = lines[n].chopped(lineEndLength(lines[n]));
        // Leading blanks go from every line but the first, so the first line's indentation stays.
        // Trailing blanks go from every line but the last.
        if (n > 0) {
            while (!content.isEmpty() && isBlank(content.front()))
                content = content.sliced(1);
        }
        if (n + 1 < lines.size()) {
            while (!content.isEmpty() && isBlank(content.back()))
                content.chop(1);
        }
        // The space goes in only when both the text so far and this line are non-empty, so "a  \n
        // b\n" becomes "a b\n".
        if (n > 0 && !text.isEmpty() && !content.isEmpty())
            text += u' ';
        text += content;
    }
    text += lines.last().last(lineEndLength(lines.last()));
    return text;
}

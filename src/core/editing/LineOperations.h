#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The line commands of the Edit menu, on blocks of whole lines: each line
// with its own line end, only the document's last line without one. They
// reuse the line ends they are given and never make up another kind, so a
// CR LF, LF or CR document keeps its line ends.

// A run of lines, 0-based, first <= last.
struct LineSpan
{
    int first = 0;
    int last = 0;
    bool operator==(const LineSpan &) const = default;
};

// The lines a selection covers. One that ends at the very start of a later
// line leaves that line out: lines selected with Shift+Down end there.
LineSpan coveredLines(int startLine, int endLine, int endColumn);

// The spans in document order, those that overlap or touch made one: the
// lines of several carets move, go or join together.
QList<LineSpan> mergedSpans(QList<LineSpan> spans);

// The length of the line end `line` finishes with: 2 for CR LF, 1 for LF or
// CR, 0 for none.
int lineEndLength(QStringView line);

// Two neighbouring blocks exchanged: `second` then `first`. When `second`
// is the end of the document, without a line end, it takes the one `first`
// had and `first` ends the document.
struct SwappedBlocks
{
    QString text;
    int firstOffset = 0; // where `first` now starts in `text`
};
SwappedBlocks swappedBlocks(QStringView first, QStringView second);

// The block followed by a copy of itself. A block that ends the document
// is parted from its copy by `lineEnd`, the line end Enter inserts there.
QString duplicatedLines(QStringView block, QStringView lineEnd);

// The lines of the block made one: the line ends between them go, with the
// blanks around each; one space parts two lines unless one of them is
// empty. The last line's end is kept.
QString joinedLines(QStringView block);

#include "commands/lines/LineCommands.h"

#include "core/editing/LineOperations.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/TextBox.h"

#include <algorithm>

namespace {

long send(const TextBox &box, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return box.SendScintilla(message, wParam, lParam);
}

int lineCount(const TextBox &box)
{
    return int(send(box, QsciScintillaBase::SCI_GETLINECOUNT));
}

// Where a line starts as a UTF-16 position; the text's length past the last.
int lineStart(const TextBox &box, int line)
{
    if (line >= lineCount(box))
        return box.textLength();
    return box.textIndex(send(box, QsciScintillaBase::SCI_POSITIONFROMLINE, line));
}

QString linesText(const TextBox &box, int first, int last)
{
    const int start = lineStart(box, first);
    return box.textMid(start, lineStart(box, last + 1) - start);
}

QList<LineSpan> coveredSpans(const TextBox &box)
{
    QList<LineSpan> spans;
    const long count = send(box, QsciScintillaBase::SCI_GETSELECTIONS);
    for (long n = 0; n < count; ++n) {
        const long start = send(box, QsciScintillaBase::SCI_GETSELECTIONNSTART, n);
        const long end = send(box, QsciScintillaBase::SCI_GETSELECTIONNEND, n);
        const long endLine = send(box, QsciScintillaBase::SCI_LINEFROMPOSITION, end);
        spans << coveredLines(int(send(box, QsciScintillaBase::SCI_LINEFROMPOSITION, start)), int(endLine),
                              int(end - send(box, QsciScintillaBase::SCI_POSITIONFROMLINE, endLine)));
    }
    return mergedSpans(spans);
}

QString enterLineEnd(const TextBox &box)
{
    switch (box.eolMode()) {
    case QsciScintilla::EolWindows: return QStringLiteral("\r\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    case QsciScintilla::EolUnix: break;
    }
    return QStringLiteral("\n");
}

// One replacement of the text between `start` and `start + length`.
struct Edit
{
    int start = 0;
    int length = 0;
    QString text;
};

// The edits, in document order and apart, made as one undo step: the last
// first, so that the positions of the others still hold.
void applyEdits(TextBox &box, const QList<Edit> &edits)
{
    box.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
        box.replaceRange(edit->start, edit->start + edit->length, edit->text);
    box.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

// How far the edits before `position` moved it.
int shiftBefore(const QList<Edit> &edits, int position)
{
    int shift = 0;
    for (const Edit &edit : edits) {
        if (edit.start + edit.length <= position)
            shift += int(edit.text.size()) - edit.length;
    }
    return shift;
}

// Each selection moved by `map`, which knows where its text went.
template<typename Map>
void moveSelections(TextBox &box, const QList<Selection> &before, int main, Map map)
{
    QList<Selection> after;
    for (const Selection &selection : before)
        after << Selection{map(selection.anchor), map(selection.caret)};
    setSelections(box, after, main);
}

// One caret at each position.
void placeCarets(TextBox &box, const QList<int> &positions)
{
    QList<Selection> carets;
    for (const int position : positions)
        carets << Selection{position, position};
    setSelections(box, carets, int(carets.size()) - 1);
}

void moveLines(TextBox &box, bool up)
{
    const QList<Selection> before = selections(box);
    const int main = mainSelection(box);
    QList<Edit> edits;
    QList<std::pair<LineSpan, int>> moves; // each block and how far it went
    for (const LineSpan &span : coveredSpans(box)) {
        if (up ? span.first == 0 : span.last + 1 >= lineCount(box))
            continue;
        const LineSpan upper = up ? LineSpan{span.first - 1, span.first - 1} : span;
        const LineSpan lower = up ? span : LineSpan{span.last + 1, span.last + 1};
        const int start = lineStart(box, upper.first);
        const SwappedBlocks swapped =
            swappedBlocks(linesText(box, upper.first, upper.last), linesText(box, lower.first, lower.last));
        edits << Edit{start, int(swapped.text.size()), swapped.text};
        const int blockStart = lineStart(box, span.first);
        moves << std::pair{span, (up ? start : start + swapped.firstOffset) - blockStart};
    }
    if (edits.isEmpty())
        return;
    // The text keeps its length, so only what moved moves.
    const auto map = [&box, &moves](int position) {
        for (const auto &[span, distance] : std::as_const(moves)) {
            if (position >= lineStart(box, span.first) && position <= lineStart(box, span.last + 1))
                return position + distance;
        }
        return position;
    };
    QList<Selection> after;
    for (const Selection &selection : before)
        after << Selection{map(selection.anchor), map(selection.caret)};
    applyEdits(box, edits);
    const int length = box.textLength();
    for (Selection &selection : after)
        selection = {std::min(selection.anchor, length), std::min(selection.caret, length)};
    setSelections(box, after, main);
}

} // namespace

void DuplicateLines(TextBox &box)
{
    const QList<Selection> before = selections(box);
    if (std::any_of(before.begin(), before.end(), [](const Selection &s) { return s.anchor != s.caret; })) {
        // Scintilla repeats each selected text after itself as one step;
        // no line end is made.
        box.SendScintilla(QsciScintillaBase::SCI_SELECTIONDUPLICATE);
        return;
    }
    QList<Edit> edits;
    for (const LineSpan &span : coveredSpans(box)) {
        const int start = lineStart(box, span.first);
        const QString block = linesText(box, span.first, span.last);
        edits << Edit{start, int(block.size()), duplicatedLines(block, enterLineEnd(box))};
    }
    const int main = mainSelection(box);
    applyEdits(box, edits);
    // The carets go with the copies, below.
    moveSelections(box, before, main, [&edits](int position) {
        for (const Edit &edit : edits) {
            if (position >= edit.start && position <= edit.start + edit.length)
                return position + shiftBefore(edits, edit.start) + int(edit.text.size()) - edit.length;
        }
        return position + shiftBefore(edits, position);
    });
}

void MoveLinesUp(TextBox &box)
{
    moveLines(box, true);
}

void MoveLinesDown(TextBox &box)
{
    moveLines(box, false);
}

void DeleteLines(TextBox &box)
{
    QList<Edit> edits;
    for (const LineSpan &span : coveredSpans(box)) {
        int start = lineStart(box, span.first);
        const int end = lineStart(box, span.last + 1);
        // The last line goes with the line end before it.
        if (span.last + 1 >= lineCount(box) && span.first > 0) {
            const QString previous = linesText(box, span.first - 1, span.first - 1);
            start -= lineEndLength(previous);
        }
        edits << Edit{start, end - start, QString()};
    }
    QList<int> carets;
    for (const Edit &edit : std::as_const(edits))
        carets << edit.start + shiftBefore(edits, edit.start);
    applyEdits(box, edits);
    placeCarets(box, carets);
}

void JoinLines(TextBox &box)
{
    QList<Edit> edits;
    // Spans are apart, so one joined with its next line still ends before
    // the next span.
    for (LineSpan span : coveredSpans(box)) {
        if (span.first == span.last)
            span.last = std::min(span.last + 1, lineCount(box) - 1);
        if (span.first == span.last)
            continue;
        const QString block = linesText(box, span.first, span.last);
        edits << Edit{lineStart(box, span.first), int(block.size()), joinedLines(block)};
    }
    if (edits.isEmpty())
        return;
    // The caret at the end of each joined line.
    QList<int> carets;
    for (const Edit &edit : std::as_const(edits))
        carets << edit.start + shiftBefore(edits, edit.start) + int(edit.text.size()) - lineEndLength(edit.text);
    applyEdits(box, edits);
    placeCarets(box, carets);
}

void SelectNextOccurrence(TextBox &box)
{
    box.SendScintilla(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
    box.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, QsciScintillaBase::SCFIND_MATCHCASE);
    box.SendScintilla(QsciScintillaBase::SCI_MULTIPLESELECTADDNEXT);
}

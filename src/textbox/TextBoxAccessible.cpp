/*
 * Serves assistive technologies from a TextBox. TextBoxAccessible answers queries about the text,
 * caret, selection, geometry and edits, and TextBoxAccessibleEvents pushes insert, remove,
 * selection and caret events as the box changes. Both work in the box's UTF-16 offsets and convert
 * to Scintilla byte positions with bytePosition and textIndex. Queries by character, word or
 * sentence read only a bounded window of the offset's line. Edits go through the box's selection,
 * so they are reported and undoable like typing. Events follow the box's modified signal for each
 * change and SCN_UPDATEUI for the caret, and are built only while something listens.
 */
#include "textbox/TextBoxAccessible.h"

#include "core/files/TextEncoding.h"
#include "textbox/TextBox.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Characters, words and sentences are looked for this far around the
// offset, within its line, so a minified page's one long line stays cheap.
constexpr int kBoundaryReach = 4096;

// The piece around `offset` in `text`, found as Qt's own text interfaces
// find it: from the nearest boundary at or before the offset that starts or
// ends an item, to the next such boundary.
std::pair<int, int> itemAround(QTextBoundaryFinder::BoundaryType type, const QString &text, int offset)
{
    constexpr auto itemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    int start = offset;
    // An offset that is no boundary at all has no reasons, so the walk goes back. Example by words
    // in "foo bar": offset 5 is no boundary, and the previous one, 4, starts "bar", so start is 4.
    // The next boundary, 7, ends the text, which gives {4, 7}. Offset 3 ends "foo", so it is kept
    // as the start, and the next edge, 4, gives the space {3, 4}.
    while (start > 0 && !(finder.boundaryReasons() & itemEdge))
        start = finder.toPreviousBoundary();
    // toPreviousBoundary gives -1 when no boundary lies before.
    start = std::max(start, 0);
    finder.setPosition(start);
    int end = start;
    // The walk moves at least once, so the span is empty only when the start is the text's end.
    do
        end = finder.toNextBoundary();
    while (end >= 0 && end < text.size() && !(finder.boundaryReasons() & itemEdge));
    // -1 means no boundary follows, so the item runs to the end of the text.
    return {start, end < 0 ? int(text.size()) : end};
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType boundaryType)
{
    // Only word and sentence queries reach this; span answers the other kinds itself.
    return boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence;
}

} // namespace

TextBoxAccessible::TextBoxAccessible(TextBox *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

QAccessibleInterface *TextBoxAccessible::create(const QString &className, QObject *object)
{
    // Qt asks with each class name from the most derived up, so this
    // answers before QScintilla's factory, which waits for "QsciScintillaBase".
    if (className == QLatin1String("TextBox"))
        if (auto *box = qobject_cast<TextBox *>(object))
            return new TextBoxAccessible(box);
    // Anything else gets nullptr, which lets Qt try the other factories.
    return nullptr;
}

TextBox *TextBoxAccessible::box() const
{
    // The widget is always the TextBox given to the constructor, so the static cast holds.
    return static_cast<TextBox *>(widget());
}

QAccessible::State TextBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    // Exactly one of readOnly and editable is set, following the box at each call.
    if (box()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

void *TextBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TextBoxAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The offsets are zeroed first, so an index other than 0 or an empty selection gives 0, 0.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = box()->SelStart();
    *endOffset = *startOffset + box()->SelLength();
}

int TextBoxAccessible::selectionCount() const
{
    // At most one selection is told, and an empty one counts as none.
    return box()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) ? 0 : 1;
}

void TextBoxAccessible::addSelection(int startOffset, int endOffset)
{
    // The text box has one selection; a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TextBoxAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret and leaves the caret where it is.
    if (selectionIndex == 0)
        box()->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                             box()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void TextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret, so an end before the start selects
    // backwards.
    if (selectionIndex == 0)
        box()->SendScintilla(QsciScintillaBase::SCI_SETSEL, box()->bytePosition(startOffset),
                             box()->bytePosition(endOffset));
}

int TextBoxAccessible::cursorPosition() const
{
    return box()->textIndex(box()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void TextBoxAccessible::setCursorPosition(int position)
{
    box()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, box()->bytePosition(position));
}

QString TextBoxAccessible::text(int startOffset, int endOffset) const
{
    const int length = characterCount();
    // Example with 10 characters: text(5, -1) gives [5, 10), and text(12, 3) clamps to [10, 10),
    // an empty string. The end never falls before the start.
    if (endOffset == -1)
        endOffset = length;
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, startOffset, length);
    return box()->textMid(startOffset, endOffset - startOffset);
}

int TextBoxAccessible::characterCount() const
{
    return box()->textLength();
}

std::pair<int, int> TextBoxAccessible::lineSpan(int offset) const
{
    // A line runs to the start of the next one: its line end belongs to it.
    const long line = box()->SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, offset,
                                           QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16);
    const auto lineStart = [this](long at) {
        return int(box()->SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, at,
                                         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16));
    };
    const bool last = line + 1 >= box()->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    return {lineStart(line), last ? characterCount() : lineStart(line + 1)};
}

std::pair<int, int> TextBoxAccessible::span(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const int length = characterCount();
    if (boundaryType == QAccessible::NoBoundary)
        return {0, length};
    const auto [lineStart, lineEnd] = lineSpan(offset);
    // A code editor's paragraph is its line.
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return {lineStart, lineEnd};

    // Window example: offset 10000 on a line [0, 50000) reads [5904, 14096), 8192 units, with the
    // offset at 4096 inside it. An item longer than the window is cut at its edge.
    const int from = std::max(lineStart, offset - kBoundaryReach);
    const QString near = box()->textMid(from, std::min(lineEnd, offset + kBoundaryReach) - from);
    const int at = offset - from;
    if (boundaryType == QAccessible::CharBoundary) {
        // Only at the text's end does the offset reach past the window; no character is there, so
        // the span is empty.
        if (at >= near.size())
            return {offset, offset};
        // A surrogate pair is one character.
        if (near.at(at).isLowSurrogate() && at > 0 && near.at(at - 1).isHighSurrogate())
            return {offset - 1, offset + 1};
        const bool pair = near.at(at).isHighSurrogate() && at + 1 < near.size() && near.at(at + 1).isLowSurrogate();
        return {offset, offset + (pair ? 2 : 1)};
    }
    // Boundaries are found in the window, and the result is shifted back from window offsets to
    // text offsets.
    const auto [start, end] = itemAround(finderType(boundaryType), near, at);
    return {from + start, from + end};
}

QString TextBoxAccessible::spanText(std::pair<int, int> span, int *startOffset, int *endOffset) const
{
    *startOffset = span.first;
    *endOffset = span.second;
    return box()->textMid(span.first, span.second - span.first);
}

bool TextBoxAccessible::takeOffset(int &offset, int length, int *startOffset, int *endOffset)
{
    if (offset == -1)
        offset = length;
    *startOffset = *endOffset = -1;
    // The outputs are -1 before the check, so a rejected offset leaves them at -1. Valid offsets
    // run from 0 to the length inclusive.
    return offset >= 0 && offset <= length;
}

QString TextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                        int *endOffset) const
{
    const int length = characterCount();
    if (!takeOffset(offset, length, startOffset, endOffset))
        return QString();
    return spanText(span(offset, boundaryType), startOffset, endOffset);
}

QString TextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const int length = characterCount();
    if (!takeOffset(offset, length, startOffset, endOffset))
        return QString();
    // The item before is the one holding the unit just before this item's start. In "foo bar" by
    // words, offset 5's item starts at 4, so the space {3, 4} is returned. Nothing comes before an
    // item at the text's start.
    const int start = span(offset, boundaryType).first;
    if (start <= 0)
        return QString();
    return spanText(span(start - 1, boundaryType), startOffset, endOffset);
}

QString TextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    const int length = characterCount();
    if (!takeOffset(offset, length, startOffset, endOffset))
        return QString();
    // The item after begins where this one ends, and none follows an item that reaches the text's
    // end.
    const int end = span(offset, boundaryType).second;
    if (end >= length)
        return QString();
    return spanText(span(end, boundaryType), startOffset, endOffset);
}

QRect TextBoxAccessible::characterRect(int offset) const
{
    const long position = box()->bytePosition(offset);
    const auto pointX = [this](long at) {
        return int(box()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, at));
    };
    const int x = pointX(position);
    const int y = int(box()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position));
    const long line = box()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long next = box()->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position);
    // The width is the step to the next character on the same line. At a line end or the text's
    // end there is none, and the font's average width is used instead.
    int width = next > position && box()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, next) == line
                    ? pointX(next) - x
                    : 0;
    if (width <= 0)
        width = QFontMetrics(box()->font()).averageCharWidth();
    // The height is the line's own. The point is mapped from the viewport, where Scintilla's
    // coordinates lie, to the screen.
    const int height = int(box()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    return QRect(box()->viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int TextBoxAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint at = box()->viewport()->mapFromGlobal(point);
    // Scintilla gives -1 when the point is near no character, and that is passed on as -1.
    const long position = box()->SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, at.x(), at.y());
    return position < 0 ? -1 : box()->textIndex(position);
}

void TextBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is scrolled into view first, then as much of the end as fits.
    box()->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, box()->bytePosition(endIndex),
                         box()->bytePosition(startIndex));
}

QString TextBoxAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    // Colours and fonts are not told: one run without attributes covers the text.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TextBoxAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TextBoxAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TextBoxAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // A read-only box ignores all three edit calls, since deleteText and insertText come here.
    if (box()->isReadOnly())
        return;
    // Through the selection, as typing does, so the change is reported and undoable.
    box()->setSelStart(startOffset);
    // The start is set first, so the length counts from it.
    box()->setSelLength(endOffset - startOffset);
    box()->setSelText(text);
}

TextBoxAccessibleEvents::TextBoxAccessibleEvents(TextBox *box, Sink sink)
    : QObject(box)
    , m_box(box)
    , m_sink(std::move(sink))
{
    // Each change once it is made, and the caret after each repaint or idle
    // moment in which Scintilla settles it (the box reports its last change
    // first).
    connect(box, &TextBox::modified, this, &TextBoxAccessibleEvents::reportChange);
    // Other updates, such as a scroll alone, move neither the caret nor the text, so they are not
    // reported.
    connect(box, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (QsciScintillaBase::SC_UPDATE_CONTENT | QsciScintillaBase::SC_UPDATE_SELECTION))
            reportCaret();
    });
}

bool TextBoxAccessibleEvents::listening() const
{
    // A sink listens whether or not Qt's accessibility is active.
    return m_sink || QAccessible::isActive();
}

void TextBoxAccessibleEvents::deliver(QAccessibleEvent *event) const
{
    if (m_sink)
        m_sink(event);
    else
        QAccessible::updateAccessibility(event);
}

int TextBoxAccessibleEvents::offsetOf(long position) const
{
    // loadText drops the line index while it replaces the whole text; the
    // start needs none.
    return position == 0 ? 0 : m_box->textIndex(position);
}

QString TextBoxAccessibleEvents::bytesAt(long position, long length) const
{
    // The inserted bytes are read from the box while still valid: reportChange runs on the
    // modified signal, before the next change.
    return decodeUtf8Exactly(m_box->rangeBytes(position, length));
}

void TextBoxAccessibleEvents::reportChange(const TextBox::Modification &change)
{
    if (!listening())
        return;
    // Any change with no bytes inserted is reported as a removal of `removed`.
    if (change.inserted > 0) {
        QAccessibleTextInsertEvent event(m_box, offsetOf(change.position), bytesAt(change.position, change.inserted));
        deliver(&event);
    } else {
        // The text before the deletion is as it was, so is its offset.
        QAccessibleTextRemoveEvent event(m_box, offsetOf(change.position), QString::fromUtf8(change.removed));
        deliver(&event);
    }
}

void TextBoxAccessibleEvents::reportCaret()
{
    if (!listening())
        return;
    const long caretPosition = m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long anchorPosition = m_box->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const int caret = m_box->textIndex(caretPosition);
    // A second conversion is skipped when nothing is selected.
    const int anchor = anchorPosition == caretPosition ? caret : m_box->textIndex(anchorPosition);
    const std::pair<int, int> selection = std::minmax(caret, anchor);
    const bool wasEmpty = m_selection.first == m_selection.second;
    // The selection is told when it changes, except from one empty selection to another, since a
    // caret move alone is told by the cursor event below. Example: {3, 3} to {5, 5} gives only a
    // cursor event, while {3, 7} to {5, 5} gives both.
    if (selection != m_selection && !(wasEmpty && selection.first == selection.second)) {
        QAccessibleTextSelectionEvent event(m_box, selection.first, selection.second);
        event.setCursorPosition(caret);
        deliver(&event);
    }
    m_selection = selection;
    // m_caret starts at -1, so the first report always tells the caret.
    if (caret != m_caret) {
        m_caret = caret;
        QAccessibleTextCursorEvent event(m_box, caret);
        deliver(&event);
    }
}

/*
 * Gives a text box its indentation behaviour. The constructor sets the default style, detects the
 * style again from a loaded document's first bytes, and filters key presses so that a plain Enter
 * runs insertLineBreak. insertLineBreak hands the line's indentation, a bounded piece of text
 * before the caret and a little after the selection to enterEdit. It then puts the result in as
 * one undo step, with the caret where the edit asks. The free functions read and set the style and
 * indent the selected lines.
 */
#include "textbox/TextBoxIndentation.h"

#include "textbox/TextBox.h"

#include <QKeyEvent>

#include <algorithm>

TextBoxIndentation::TextBoxIndentation(TextBox *box)
    : QObject(box)
    , m_box(box)
{
    setIndentStyle(*box, kDefaultIndentStyle);
    connect(box, &TextBox::loaded, this, [box] {
        const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        // Only the first kIndentSampleBytes bytes are read, so detection costs the same for any
        // size.
        setIndentStyle(*box, detectIndentation(box->rangeBytes(0, std::min<long>(length, kIndentSampleBytes))));
    });
    box->installEventFilter(this);
}

bool TextBoxIndentation::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad's, such as Shift, leaves Enter to Scintilla.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // A completion list takes Enter; several carets each get Scintilla's own line break.
    if (m_box->isReadOnly() || m_box->isListActive() || m_box->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) > 1)
        return false;
    insertLineBreak();
    // The event is consumed, so Scintilla does not insert a line end as well.
    return true;
}

void TextBoxIndentation::insertLineBreak()
{
    TextBox &box = *m_box;
    const long start = box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const long line = box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    const long lineStart = box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // With the caret inside the leading whitespace, the indent counted stops at the caret.
    const long indentEnd = std::min(start, long(box.SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, line)));
    // Only a bounded part of the line either side is read: a minified page
    // is one line of megabytes. A character cut at the far edge reads as
    // U+FFFD, which no rule looks at.
    const long from = std::max(indentEnd, start - long(kEnterReach));
    const long endLineEnd = box.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                              box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    // Indentation is spaces and tabs only, so Latin-1 reads it exactly.
    const QString indent = QString::fromLatin1(box.rangeBytes(lineStart, indentEnd - lineStart));
    const QString before = QString::fromUtf8(box.rangeBytes(from, start - from));
    // At most 16 bytes after the selection are read, never past its line end.
    const QString after = QString::fromUtf8(box.rangeBytes(end, std::min(endLineEnd - end, 16L)));
    const EnterEdit edit = enterEdit(indent, before, after, box.language(), indentStyle(box),
                                     lineEndText(box.enterLineEnd()));
    box.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    box.setSelText(edit.text);
    box.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // edit.caret counts UTF-16 units of edit.text, and its UTF-8 length added to the selection
    // start gives the byte position. Example: edit.text "\r\n    " with caret 6 puts the caret at
    // start + 6.
    box.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                      long(start + edit.text.first(edit.caret).toUtf8().size()));
    // The new column becomes the one the up and down keys keep.
    box.SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
    box.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
}

IndentStyle indentStyle(const TextBox &box)
{
    return {box.indentationsUseTabs(), box.tabWidth()};
}

void setIndentStyle(TextBox &box, IndentStyle style)
{
    box.setIndentationsUseTabs(style.tabs);
    box.setIndentationWidth(style.width);
    // The tab width equals the level, so a tab is one level and indentStyle can read the width
    // back from it.
    box.setTabWidth(style.width);
}

void indentLines(TextBox &box, bool forwards)
{
    const long start = box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const long first = box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    // A selection ending on another line, even at its column 0, takes this path.
    if (box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end) != first) {
        // What Tab and Shift+Tab do to such a selection.
        box.SendScintilla(forwards ? QsciScintillaBase::SCI_TAB : QsciScintillaBase::SCI_BACKTAB);
        return;
    }
    box.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    if (forwards)
        box.indent(int(first));
    else
        box.unindent(int(first));
    box.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

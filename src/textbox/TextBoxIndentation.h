#pragma once

#include "core/editing/Indentation.h"

#include <QObject>

class TextBox;

// A text box's indentation: the style detected when a document is loaded,
// and Enter keeping the line's indentation (one level deeper after an open
// tag or bracket) as one undo step. Tab and Shift+Tab are Scintilla's own:
// on a selection of several lines they indent or unindent them by the
// style's level, as one undo step.
class TextBoxIndentation : public QObject
{
public:
    explicit TextBoxIndentation(TextBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void insertLineBreak();

    TextBox *m_box;
};

// The style Enter, Tab and Shift+Tab follow in `box`, and a new one for it
// (that document's alone).
IndentStyle indentStyle(const TextBox &box);
void setIndentStyle(TextBox &box, IndentStyle style);
// Indents (or unindents) by one level the lines the selection touches, or
// the caret's line, as one undo step.
void indentLines(TextBox &box, bool forwards);

#pragma once

#include <QList>
#include <QObject>

class TextBox;

// What Scintilla does for a text box once switched on: several carets
// (Ctrl+click), column selection (Alt+drag, Alt+Shift+arrows) typed into all
// at once, and a fold margin fed by the lexer's fold levels. A child of the
// box, made by it.
class CaretsAndFolds : public QObject
{
    Q_OBJECT

public:
    explicit CaretsAndFolds(TextBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextBox *m_box;
};

// The fold margin shown or hidden; the folds themselves stay.
void setFoldMargin(TextBox &box, bool on);
bool hasFoldMargin(const TextBox &box);

// One selection, as UTF-16 positions.
struct Selection
{
    int anchor = 0;
    int caret = 0;
};

// Every selection, the main one among them; a column selection gives one a line.
QList<Selection> selections(const TextBox &box);
int mainSelection(const TextBox &box);
// Replaces the selections; an empty list leaves them.
void setSelections(TextBox &box, const QList<Selection> &selections, int main);

// Whether the text box has more than one selection or caret.
bool hasSeveralSelections(const TextBox &box);
// The selections' texts in document order, one a line, parted by the line
// end Enter inserts.
QString selectionsText(const TextBox &box);
// Each selection replaced by `text`, its caret behind it, as one undo step.
void replaceEachSelection(TextBox &box, const QString &text);
// Each selection deleted, or where empty what Delete removes after its
// caret, as one undo step.
void deleteInEachSelection(TextBox &box);

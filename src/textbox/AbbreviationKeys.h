#pragma once

#include <QObject>
#include <QString>

class TextBox;

// Abbreviations in a text box: Tab right after one in an HTML or PHP page
// expands it, when no completion list shows, nothing is selected and there
// is a single caret. Tab anywhere else is left to the text box. A refused
// abbreviation changes nothing and is reported by `refused`.
class AbbreviationKeys : public QObject
{
    Q_OBJECT

public:
    // Watches `box`'s keys; a child of the box.
    explicit AbbreviationKeys(TextBox &box);
    // The box's, or nullptr when it has none.
    static AbbreviationKeys *of(const TextBox &box);

    void setTabExpands(bool on) { m_tabExpands = on; }
    bool tabExpands() const { return m_tabExpands; }

signals:
    void refused(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextBox &m_box;
    bool m_tabExpands = true;
};

// The outcome of an expansion: done, or why not. An empty reason with
// nothing done means there was no abbreviation.
struct AbbreviationOutcome
{
    bool done = false;
    QString reason;
};

// Expands the abbreviation before the caret, or the selection when one is
// made on one line, as one undo step: indented like the caret's line, in the
// box's indentation unit and line end, the caret at the first empty place.
// With `tab`, a bare word counts only when it names an element or snippet.
AbbreviationOutcome expandAbbreviationAtCaret(TextBox &box, bool tab);

// Replaces the selection by `abbreviation` expanded around it: the selected
// text, its lines' indentation taken off, becomes the content of the
// innermost element. A selection of whole lines keeps its last line end.
AbbreviationOutcome wrapWithAbbreviation(TextBox &box, const QString &abbreviation);

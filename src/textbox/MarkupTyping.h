#pragma once

#include <QObject>

class QKeyEvent;
class TextBox;

// The text box's side of the tag aids in HTML and XML (core/editing/
// TagTyping decides): typing the ">" of a start tag inserts its end tag
// after the caret, typing "</" completes the innermost open element's name,
// and typing or Backspace in a start tag's name renames its end tag. Each
// key with what it adds is one undo step. One per text box, its child; it
// also frees Ctrl+/ (Edit › Toggle Comment) from Scintilla's key map.
class MarkupTyping : public QObject
{
    Q_OBJECT

public:
    explicit MarkupTyping(TextBox *box);

    // Options › Close Tags Automatically; a new text box takes the stored choice.
    void setCloseTags(bool on) { m_closeTags = on; }
    bool closesTags() const { return m_closeTags; }
    static bool storedCloseTags();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typeWithEndTag(QKeyEvent *key);
    bool typeInTagName(QKeyEvent *key);
    // Lets the text box handle `key` as one undo step with what `after` adds.
    template<typename After>
    void typeAsOneStep(QKeyEvent *key, After after);

    TextBox *m_box;
    bool m_closeTags = true;
};

// Where the choice is kept in the settings store.
inline constexpr char kCloseTagsSection[] = "Options";
inline constexpr char kCloseTagsKey[] = "CloseTags";

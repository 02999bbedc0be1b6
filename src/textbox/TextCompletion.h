#pragma once

#include "core/editing/CompletionContext.h"

#include <QObject>

class TextBox;
class QListWidget;

// Completion in a text box, in Scintilla's list: it never takes the focus,
// so the caret stays in the text and typing goes on filtering it; Enter or
// Tab accepts the item, Escape closes the list. It opens by itself where
// completesAsYouType says (while "as you type" is on) and when asked.
class TextCompletion : public QObject
{
    Q_OBJECT

public:
    explicit TextCompletion(TextBox *box);
    // The text box's completion, made with the box.
    static TextCompletion *of(const TextBox &box);

    void setAsYouType(bool on) { m_asYouType = on; }
    bool asYouType() const { return m_asYouType; }

    // Opens the list for the caret's place, the document's words included.
    void complete();
    bool isShown() const;
    // The list on screen while shown: what assistive technologies read.
    QListWidget *list() const;

private:
    struct Place;
    Place placeAtCaret() const;
    void charAdded(int character);
    // Shows the candidates at the caret; `asked`: words too, and whatever
    // list was shown before.
    void update(bool asked);
    void show(const Place &place, const QStringList &items);
    void accept(const char *item, long position);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TextBox *m_box;
    CompletionContext m_shown;
    bool m_asYouType = true;
};

#pragma once

#include "core/editing/CompletionContext.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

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

    // Items from outside (a language server), asked for whenever the list
    // opens and after each of `triggers` is typed. They come later, by
    // `deliver`, as label and text to insert, and join the list if the caret
    // has not moved meanwhile; the built-in items never wait for them.
    using Deliver = std::function<void(const QList<std::pair<QString, QString>> &items)>;
    using ExtraItems = std::function<void(QObject *context, const Deliver &deliver)>;
    void setExtraItems(ExtraItems source, const QString &triggers);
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
    void askExtra();
    // The items with the server's that start with the word typed, sorted.
    QStringList withExtra(const Place &place, QStringList items) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TextBox *m_box;
    CompletionContext m_shown;
    bool m_asYouType = true;
    ExtraItems m_extra;
    QString m_extraTriggers;
    // The answer awaited: it counts only for the caret it was asked at.
    QPointer<QObject> m_extraRequest;
    // The outside items of the list shown, by label: their text to insert.
    QHash<QString, QString> m_extraInserts;
};

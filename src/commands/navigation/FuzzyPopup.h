#pragma once

#include <QFrame>
#include <QPointer>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Host;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The small list over the frame that Quick Open and Go to Symbol share: a
// filter line and the entries that fit it, asked anew of the source on every
// key. It is a child of the frame's window, not a dialog of its own, so it
// never blocks and tests drive it as any other control.
class FuzzyPopup : public QFrame
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;
        QList<int> marks; // positions in `text` of the matched letters, shown bold
        QVariant data;    // handed back when the entry is chosen
    };
    // The entries for the filter as typed, best first; `message` says why
    // there are none (or what is still coming) when the list alone would not.
    using Source = std::function<QList<Entry>(const QString &filter, QString &message)>;
    using Chosen = std::function<void(const QVariant &data, const QString &filter)>;

    // More rows than a screen holds only cost time on every key: a 10 MB
    // page has tens of thousands of symbols, a site 100,000 files.
    static constexpr int kShownEntries = 500;
    // What to say when `matched` entries fit and only kShownEntries show.
    static QString moreMessage(qsizetype matched);

    explicit FuzzyPopup(QWidget *parent);

    // Shows the popup with an empty filter, over the top of its parent;
    // `kind` names the list it shows, for those that update it later.
    void start(const QString &kind, const QString &placeholder, Source source, Chosen chosen);
    QString kind() const { return m_kind; }
    // Asks the source again for the same filter: its data changed.
    void refresh();
    // Runs the entry of that row, or the current one, and closes.
    void choose(int row = -1);

    QLineEdit *filterLine() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    QLabel *message() const { return m_message; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();

    QLineEdit *m_filter;
    QListWidget *m_list;
    QLabel *m_message;
    QString m_kind;
    Source m_source;
    Chosen m_chosen;
    QPointer<QWidget> m_returnFocus; // had the focus before the popup took it
};

// The frame's popup list, made the first time it is asked for.
FuzzyPopup &fuzzyPopup(Host &host);

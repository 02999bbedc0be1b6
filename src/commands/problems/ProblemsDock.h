#pragma once

#include "core/check/Problem.h"
#include "host/Command.h"

#include <QDockWidget>
#include <QHash>
#include <QSet>
#include <QTimer>

class Host;
class ProblemList;
class QThread;
class QTreeView;

// The "Problems" dock: the problems of every open document, checked off
// the window's thread once typing has paused, listed here and marked in
// each text box. Activating an entry puts the caret on its place.
class ProblemsDock : public QDockWidget
{
    Q_OBJECT

public:
    // Typing pauses this long before a document is checked: long enough
    // that a check rarely starts between two keys of a word.
    static constexpr int kPauseMilliseconds = 400;
    // The most problems of one document listed and marked. Taking a result
    // holds the window: bench_checks puts the 85,900 warnings libtidy finds
    // in a generated 10 MB page at 166 ms, the first 1,000 at about 2 ms.
    static constexpr qsizetype kShownProblems = 1000;
    // What the checks' entries are filed under in the list.
    static constexpr char kSource[] = "checks";

    ProblemsDock(Host &host, QWidget *parent);
    ~ProblemsDock() override;

    ProblemList *list() const { return m_list; }
    QTreeView *view() const { return m_view; }

    // Problems found elsewhere (a language server) for one document, filed
    // under `source`: they replace that source's earlier ones, beside the
    // checks' own, in the list and in the text.
    void setProblems(const QString &source, int slot, const QList<Problem> &problems);

public slots:
    void scheduleCheck(int slot);
    void forgetDocument(int slot);
    void scheduleActive();

private:
    void checkPending();
    void check(int slot);
    void apply(int slot, quint64 generation, const QList<Problem> &problems);
    void goTo(const QModelIndex &index);

    Host &m_host;
    ProblemList *m_list;
    QTreeView *m_view;
    QTimer m_pause;
    QSet<int> m_pending;
    // Each document's count of edits and checks: a result for an older
    // count comes from a text that is gone.
    QHash<int, quint64> m_generation;
    QList<QThread *> m_threads;
};

// The frame's Problems dock, made the first time it is asked for, hidden;
// from then on it checks the open documents.
ProblemsDock &problemsDock(Host &host);
// The same, shown (docked the first time).
ProblemsDock &showProblems(Host &host);

// View › Problems.
CommandSet problemsCommandSet();

/*
 * Runs the document checks behind the Problems dock. An edit or a binding marks a document pending
 * and restarts one single-shot pause timer; when it fires, each pending document's text is copied
 * and checked on a thread of its own. Each document has a generation count, bumped on every edit
 * and on every check start. A thread posts its result back with the count it started under, and
 * apply drops the result unless that count is still current. Accepted results, capped, go into the
 * shared ProblemList under the checks' source, and the text box is marked with the problems of
 * every source.
 */
#include "commands/problems/ProblemsDock.h"

#include "commands/files/FileCommands.h"
#include "commands/problems/ProblemList.h"
#include "core/check/DocumentChecks.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/ProblemMarks.h"
#include "textbox/TextBox.h"

#include <QHeaderView>
#include <QThread>
#include <QTreeView>

#include <sys/resource.h>

ProblemsDock::ProblemsDock(Host &host, QWidget *parent)
    : QDockWidget(QStringLiteral("Problems"), parent)
    , m_host(host)
    , m_list(new ProblemList(this))
    , m_view(new QTreeView(this))
{
    setObjectName(QStringLiteral("problemsDock"));
    m_view->setObjectName(QStringLiteral("problemsView"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setModel(m_list);
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(ProblemList::SeverityColumn, 90);
    m_view->setColumnWidth(ProblemList::FileColumn, 160);
    m_view->setColumnWidth(ProblemList::LineColumn, 50);
    m_view->setColumnWidth(ProblemList::ColumnColumn, 60);
    setWidget(m_view);
    // Activating an entry (the view's activation gesture) moves the caret to the problem's place.
    connect(m_view, &QTreeView::activated, this, &ProblemsDock::goTo);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMilliseconds);
    connect(&m_pause, &QTimer::timeout, this, &ProblemsDock::checkPending);
    QWidget *frame = host.frameWindow();
    connect(frame, SIGNAL(documentChanged(int)), this, SLOT(scheduleCheck(int)));
    connect(frame, SIGNAL(documentBound(int)), this, SLOT(scheduleCheck(int)));
    connect(frame, SIGNAL(documentClosed(int)), this, SLOT(forgetDocument(int)));
    connect(frame, SIGNAL(activeEditorChanged()), this, SLOT(scheduleActive()));
    // Documents already open when the dock is made are checked once, after the first pause.
    for (Editor *editor : host.openEditors())
        m_pending.insert(editor->slot());
    m_pause.start();
}

ProblemsDock::~ProblemsDock()
{
    // Each thread's body captures `this`, so every one still running must end before the dock
    // goes.
    for (QThread *thread : std::as_const(m_threads))
        thread->wait();
}

void ProblemsDock::scheduleCheck(int slot)
{
    // A check under way is of a text that is no longer there.
    ++m_generation[slot];
    // A set, so several edits within one pause still give a single check. Restarting the timer
    // pushes that check back by a full pause on every edit.
    m_pending.insert(slot);
    m_pause.start();
}

void ProblemsDock::scheduleActive()
{
    // A document opened or made active meanwhile is checked once, when first seen.
    if (Editor *editor = m_host.ActiveForm(); editor && !m_generation.contains(editor->slot()))
        scheduleCheck(editor->slot());
}

void ProblemsDock::forgetDocument(int slot)
{
    // After the count is removed, value() gives 0 for the slot, which never equals a started
    // check's count (at least 1), so a late result is dropped.
    m_pending.remove(slot);
    m_generation.remove(slot);
    m_list->removeDocument(slot);
}

void ProblemsDock::checkPending()
{
    // Takes and empties the pending set in one step, so the next pause starts from an empty set.
    const QSet<int> pending = std::exchange(m_pending, {});
    for (const int slot : pending)
        check(slot);
}

void ProblemsDock::check(int slot)
{
    Editor *editor = m_host.existingEditor(slot);
    if (!editor)
        return;
    // The bump here also outdates the result of any earlier check of this slot still running, so
    // only the newest thread's result is applied.
    const quint64 generation = ++m_generation[slot];
    // Text and path are copied into the thread's lambda; the thread never touches the editor.
    const QString text = editor->Text1->Text();
    const QString path = editor->FilePath;
    if (!isCheckable(path, text)) {
        // An uncheckable document applies an empty list under the current count, which clears the
        // checks' earlier entries and marks.
        apply(slot, generation, {});
        return;
    }
    QThread *thread = QThread::create([this, slot, generation, text, path] {
        // The lowest share of the processor for this thread alone (Linux
        // sets nice per thread): keys typed in a 10 MB page while it is
        // checked take 13 ms with it, 50 ms without, 7 ms with no check
        // (bench_checks, two cores, load 11). Unlike an idle-only thread
        // it is never starved on a busy machine.
        setpriority(PRIO_PROCESS, 0, 19);
        const QList<Problem> problems = checkDocument(path, text);
        // The destructor waits for this thread, so `this` outlives the call.
        QMetaObject::invokeMethod(this, [=] { apply(slot, generation, problems); }, Qt::QueuedConnection);
    });
    // Parented to the dock. The finished handler below removes the thread from m_threads and
    // deletes it later.
    thread->setParent(this);
    m_threads.append(thread);
    // finished is emitted on the new thread, and `this` is the context, so the handler runs on the
    // dock's thread; m_threads is only changed there.
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
    });
    thread->start();
}

void ProblemsDock::apply(int slot, quint64 generation, const QList<Problem> &problems)
{
    Editor *editor = m_host.existingEditor(slot);
    // Dropped if the editor has closed or a newer edit or check has bumped the count.
    if (!editor || m_generation.value(slot) != generation)
        return;
    // For example, with 1,500 problems, shown keeps the first 1,000 and then gets an information
    // copy of the 1,000th (same file, line and column) saying 1,000 of 1,500 are listed: 1,001
    // rows in all.
    QList<Problem> shown = problems.first(qMin(problems.size(), kShownProblems));
    if (problems.size() > shown.size()) {
        Problem more = shown.last();
        more.severity = Problem::Info;
        more.message = QStringLiteral("Only the first %1 problems of %2 are listed; quillet check lists them all.")
                           .arg(shown.size())
                           .arg(problems.size());
        shown.append(more);
    }
    // Filed under the checks' source, so entries from other sources for this slot stay.
    setProblems(QString::fromLatin1(kSource), slot, shown);
}

void ProblemsDock::setProblems(const QString &source, int slot, const QList<Problem> &problems)
{
    Editor *editor = m_host.existingEditor(slot);
    if (!editor)
        return;
    m_list->setProblems(source, slot, editor->Caption(), problems);
    // The marks are rebuilt from every source's entries for the slot, not just from this call's
    // list.
    ProblemMarks::of(*editor->Text1).setProblems(m_list->problemsOf(slot));
}

void ProblemsDock::goTo(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const Problem problem = m_list->problemAt(index.row());
    // Prefers the row's own editor. If it is gone and the problem names a file, that file is
    // shown; if there is neither, nothing happens.
    Editor *editor = m_host.existingEditor(m_list->slotAt(index.row()));
    if (!editor && !problem.file.isEmpty())
        editor = ShowFileEditor(m_host, problem.file);
    else if (editor)
        m_host.activateEditor(editor);
    if (!editor)
        return;
    TextBox &box = *editor->Text1;
    const int line = qBound(0, problem.line - 1, qMax(0, box.lines() - 1));
    const int lineStart = box.textIndex(box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int lineEnd = box.textIndex(box.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    // Columns are 1-based too, and the caret stops at the line's end. For example, column 80 on a
    // 20-character line puts the caret at its end.
    box.setSelStart(qMin(lineStart + problem.column - 1, lineEnd));
    box.setSelLength(0);
    box.ensureLineVisible(line);
    box.setFocus();
}

ProblemsDock &problemsDock(Host &host)
{
    QWidget *frame = host.frameWindow();
    // One dock per frame, found by its object name among the frame's direct children.
    auto *dock = frame->findChild<ProblemsDock *>(QStringLiteral("problemsDock"), Qt::FindDirectChildrenOnly);
    if (!dock) {
        dock = new ProblemsDock(host, frame);
        // Explicitly hidden, so that showing the frame leaves it hidden too.
        dock->hide();
    }
    return *dock;
}

ProblemsDock &showProblems(Host &host)
{
    ProblemsDock &dock = problemsDock(host);
    host.showDock(dock);
    return dock;
}

CommandSet problemsCommandSet()
{
    CommandSet set;
    // Ctrl+Shift+M shows the dock and docks it the first time.
    set.items = {
        {.menu = "mnuView", .objectName = "mnuViewProblems", .caption = "&Problems",
         .run = [](Host &host, QAction &) { showProblems(host); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), .windows = InEditor},
    };
    return set;
}

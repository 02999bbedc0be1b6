#pragma once

#include "commands/editing/frmFindInFiles.h"
#include "core/editing/FindInFilesJob.h"

#include <QObject>
#include <QStringList>

#include <optional>

class FindResultsDock;
class Host;

// One Find in Files at a time: runs the search off the window's thread and
// shows it in the Find Results dock. For a replacement it asks first, then
// writes the files and reloads their unmodified editors; a file whose editor
// holds unsaved changes is left alone and listed. Activating a result opens
// its file at the match.
class FindInFilesRun : public QObject
{
    Q_OBJECT

public:
    FindInFilesRun(Host &host, FindResultsDock &dock);

    // Starts a run; a run still going is cancelled.
    void run(const FindInFilesRequest &request, const TextSearch &search, const ReplacementTemplate &replacement);
    // Until runFinished: the job's thread may be over while what it handed
    // over (the last results, the summary) still waits in the event queue.
    bool isRunning() const { return m_running; }

    FindResultsDock &dock() const { return m_dock; }

signals:
    // The run, with its replacement if there is one, is over.
    void runFinished();

private:
    void finish();
    void searched(const FindInFilesSummary &summary);
    void replaced(const FindInFilesSummary &summary);
    void openResult(int row);
    // The editors of `path` without unsaved changes read it again.
    void reloadUnmodifiedEditor(const QString &path);

    Host &m_host;
    FindResultsDock &m_dock;
    FindInFilesJob *m_job = nullptr;
    FindInFilesRequest m_request;
    std::optional<TextSearch> m_search;
    ReplacementTemplate m_replacement;
    bool m_replacing = false;
    bool m_running = false;
    int m_skippedUnsaved = 0;
    QStringList m_matchedFiles;
};

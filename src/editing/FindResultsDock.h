#pragma once

#include "editing/FindInFilesJob.h"
#include "editing/frmFindInFiles.h"

#include <QDockWidget>
#include <QSet>

#include <optional>

class FindResultsModel;
class Host;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

// The Find Results dock below the editors: progress and Cancel while Find in
// Files runs, then what it found, one row a match. Activating a row opens
// its file at the match. For a replacement it asks first, then writes the
// files and reloads their unmodified editors; a file whose editor holds
// unsaved changes is left alone and listed.
class FindResultsDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit FindResultsDock(Host &host);

    // Starts a run; a run still going is cancelled.
    void run(const FindInFilesRequest &request, const TextSearch &search, const ReplacementTemplate &replacement);
    bool isRunning() const { return m_job->isRunning(); }

    FindResultsModel *model() const { return m_model; }

    QLabel *lblSummary = nullptr;
    QProgressBar *prgProgress = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTreeView *lstResults = nullptr;

signals:
    // The run, with its replacement if there is one, is over.
    void runFinished();

private:
    void searched(const FindInFilesSummary &summary);
    void replaced(const FindInFilesSummary &summary);
    void setRunning(bool running);
    void activated(const QModelIndex &index);

    Host &m_host;
    FindResultsModel *m_model = nullptr;
    FindInFilesJob *m_job = nullptr;
    FindInFilesRequest m_request;
    std::optional<TextSearch> m_search;
    ReplacementTemplate m_replacement;
    bool m_replacing = false;
    int m_skippedUnsaved = 0;
    QStringList m_matchedFiles;
};

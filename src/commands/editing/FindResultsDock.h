#pragma once

#include <QDockWidget>

class FindResultsModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

// The Find Results dock below the editors: progress and Cancel while Find in
// Files runs, then what it found, one row a match. It only shows; the run
// (FindInFilesRun) fills it and acts on a chosen row.
class FindResultsDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit FindResultsDock(QWidget *parent);

    FindResultsModel *model() const { return m_model; }
    // Progress and Cancel show while a run goes on.
    void setRunning(bool running);
    void setProgress(int done, int total);

    QLabel *lblSummary = nullptr;
    QProgressBar *prgProgress = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTreeView *lstResults = nullptr;

signals:
    // A row of the results was activated (Enter or a double click).
    void resultActivated(int row);

private:
    FindResultsModel *m_model = nullptr;
};

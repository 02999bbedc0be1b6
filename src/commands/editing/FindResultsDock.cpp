/*
 * Builds the Find Results dock: a row with the summary label, a progress bar and a Cancel button,
 * above a tree view of a FindResultsModel that the dock owns. FindInFilesRun drives it through
 * setRunning and setProgress, fills the label and model, and listens for resultActivated, which
 * carries the model row.
 */
#include "commands/editing/FindResultsDock.h"

#include "commands/editing/FindResultsModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

FindResultsDock::FindResultsDock(QWidget *parent)
    : QDockWidget(QStringLiteral("Find Results"), parent)
    , m_model(new FindResultsModel(this))
{
    setObjectName(QStringLiteral("dockFindResults"));
    auto *content = new QWidget(this);
    lblSummary = new QLabel(content);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // Plain text, because the summary contains the user's search text, folder names and error
    // messages.
    lblSummary->setTextFormat(Qt::PlainText);
    prgProgress = new QProgressBar(content);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    // Widths are set in average character widths, so they scale with the font.
    prgProgress->setMaximumWidth(fontMetrics().averageCharWidth() * 30);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), content);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lstResults = new QTreeView(content);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setRootIsDecorated(false);
    lstResults->setUniformRowHeights(true);
    lstResults->setAlternatingRowColors(true);
    lstResults->setModel(m_model);
    lstResults->header()->setStretchLastSection(true);
    lstResults->setColumnWidth(FindResultsModel::File, fontMetrics().averageCharWidth() * 36);
    lstResults->setColumnWidth(FindResultsModel::Line, fontMetrics().averageCharWidth() * 9);
    lstResults->setColumnWidth(FindResultsModel::Column, fontMetrics().averageCharWidth() * 10);

    auto *top = new QHBoxLayout;
    top->addWidget(lblSummary, 1);
    top->addWidget(prgProgress);
    top->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(lstResults, 1);
    setWidget(content);
    // The dock starts idle, with the progress bar and Cancel hidden until a run calls
    // setRunning(true).
    setRunning(false);

    connect(lstResults, &QTreeView::activated, this, [this](const QModelIndex &index) {
        // An invalid index is ignored; the row is passed on as the model row for
        // FindResultsModel::row.
        if (index.isValid())
            emit resultActivated(index.row());
    });
}

void FindResultsDock::setRunning(bool running)
{
    prgProgress->setVisible(running);
    cmdCancel->setVisible(running);
    if (running)
        prgProgress->setValue(0);
}

void FindResultsDock::setProgress(int done, int total)
{
    // The maximum is at least 1. With a total of 0 the bar would otherwise have range 0 to 0,
    // which QProgressBar shows as a busy indicator instead of a value.
    prgProgress->setMaximum(std::max(total, 1));
    prgProgress->setValue(done);
}

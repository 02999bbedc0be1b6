/*
 * Shows a Find in Files run in a dock: a summary label, a progress bar with Cancel, and a list of
 * rows held by FindResultsModel. run() stores the request and starts the job's search. Each batch
 * of outcomes fills the model and, during the search, records the files that matched. The job's
 * finished signal goes to searched() or replaced(), depending on m_replacing. When the request
 * asks to replace, searched() asks the user, leaves files whose editors have unsaved changes
 * alone, and starts the replacement; replaced() then reloads the unmodified editors of the changed
 * files. runFinished is emitted once the run is over: by searched() unless it starts a
 * replacement, otherwise by replaced().
 */
#include "editing/FindResultsDock.h"

#include "editing/FindInFilesCommands.h"
#include "editing/FindResultsModel.h"
#include "files/FileCommands.h"
#include "ui/UiServices.h"
#include "workspace/Host.h"
#include "workspace/frmNotePad.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Each count above zero becomes one part, always in the order binary, too large, links,
// unreadable, and the parts are joined by commas after "; skipped". With every count zero the
// result is empty, so callers can append it unconditionally.
QString skippedText(const FindInFilesSummary &summary)
{
    QStringList parts;
    if (summary.binary > 0)
        parts << countOf(summary.binary, QStringLiteral("binary file"), QStringLiteral("binary files"));
    if (summary.tooLarge > 0)
        parts << countOf(summary.tooLarge, QStringLiteral("file over 50 MB"), QStringLiteral("files over 50 MB"));
    if (summary.links > 0)
        parts << countOf(summary.links, QStringLiteral("symbolic link"), QStringLiteral("symbolic links"));
    if (summary.failed > 0)
        parts << countOf(summary.failed, QStringLiteral("unreadable file"), QStringLiteral("unreadable files"));
    return parts.isEmpty() ? QString() : QStringLiteral("; skipped ") + parts.join(QStringLiteral(", "));
}

} // namespace

// The model and the job are children of the dock, so Qt deletes them with it.
FindResultsDock::FindResultsDock(Host &host)
    : QDockWidget(QStringLiteral("Find Results"), host.frameWindow())
    , m_host(host)
    , m_model(new FindResultsModel(this))
    , m_job(new FindInFilesJob(this))
{
    setObjectName(QStringLiteral("dockFindResults"));
    auto *content = new QWidget(this);
    lblSummary = new QLabel(content);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    prgProgress = new QProgressBar(content);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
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
    // Column widths are counted in average character widths, so they follow the dock's font.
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
    // Progress and Cancel stay hidden until run() starts a search.
    setRunning(false);

    connect(cmdCancel, &QPushButton::clicked, m_job, &FindInFilesJob::cancel);
    connect(m_job, &FindInFilesJob::outcomes, m_model, &FindResultsModel::addOutcomes);
    // This runs alongside the model's addOutcomes on the same signal. Only a search adds files to
    // m_matchedFiles, and only files whose status is Done, so replacement outcomes never feed back
    // into the list.
    connect(m_job, &FindInFilesJob::outcomes, this, [this](const QList<FileOutcome> &batch) {
        // The files to replace in are those the search found.
        for (const FileOutcome &outcome : batch) {
            if (!m_replacing && outcome.status == FileOutcome::Done)
                m_matchedFiles << outcome.path;
        }
    });
    connect(m_job, &FindInFilesJob::progress, this, [this](int done, int total) {
        // The maximum is kept at 1 or more because a 0..0 range makes QProgressBar show a busy
        // indicator instead of a bar.
        prgProgress->setMaximum(std::max(total, 1));
        prgProgress->setValue(done);
    });
    // Both phases end with the same signal; m_replacing tells which one just finished.
    connect(m_job, &FindInFilesJob::finished, this, [this](const FindInFilesSummary &summary) {
        if (m_replacing)
            replaced(summary);
        else
            searched(summary);
    });
    connect(lstResults, &QTreeView::activated, this, &FindResultsDock::activated);
}

void FindResultsDock::setRunning(bool running)
{
    prgProgress->setVisible(running);
    cmdCancel->setVisible(running);
    // Resetting the value keeps the previous run's last position from showing.
    if (running)
        prgProgress->setValue(0);
}

// m_search and m_replacement are stored because searched() reuses them when it starts the
// replacement phase.
void FindResultsDock::run(const FindInFilesRequest &request, const TextSearch &search,
                          const ReplacementTemplate &replacement)
{
    m_request = request;
    m_search = search;
    m_replacement = replacement;
    // Clearing m_replacing and m_matchedFiles here stops a previous run's state from reaching this
    // search.
    m_replacing = false;
    m_matchedFiles.clear();
    m_model->clear(request.folder);
    lblSummary->setText(QStringLiteral("Searching %1 for \"%2\"...").arg(request.folder, request.findText));
    setRunning(true);
    m_job->startSearch(search, request.folder, request.patterns);
}

void FindResultsDock::searched(const FindInFilesSummary &summary)
{
    setRunning(false);
    // A search error replaces the whole summary, and no replacement is offered.
    if (!summary.error.isEmpty()) {
        lblSummary->setText(summary.error);
        emit runFinished();
        return;
    }
    QString text = QStringLiteral("%1 in %2 of %3")
                       .arg(countOf(summary.matches, QStringLiteral("match"), QStringLiteral("matches")),
                            countOf(summary.filesWithMatches, QStringLiteral("file"), QStringLiteral("files")))
                       .arg(summary.files)
                   + skippedText(summary);
    if (summary.gaveUp > 0)
        text += QStringLiteral("; %1 not searched to the end")
                    .arg(countOf(summary.gaveUp, QStringLiteral("file"), QStringLiteral("files")));
    if (summary.cancelled)
        text += QStringLiteral(" (cancelled)");
    lblSummary->setText(text);
    // Replacement needs a replace request, a search that ran to the end, and at least one match.
    if (!m_request.replace || summary.cancelled || summary.matches == 0) {
        emit runFinished();
        return;
    }

    // A file with unsaved changes in an editor stays as it is: its editor's
    // text would otherwise differ from the file in two ways at once.
    QSet<QString> unsaved;
    // Paths are compared through sameFileKey, so two spellings of the same file count as one.
    for (frmNotePad *editor : m_host.openEditors()) {
        if (!editor->FilePath.isEmpty() && m_host.isModified(*editor))
            unsaved << sameFileKey(editor->FilePath);
    }
    QStringList files;
    QStringList skipped;
    for (const QString &path : std::as_const(m_matchedFiles))
        (unsaved.contains(sameFileKey(path)) ? skipped : files) << path;
    QString prompt = QStringLiteral("Replace %1 in %2 below %3 with \"%4\"?")
                         .arg(countOf(summary.matches, QStringLiteral("match"), QStringLiteral("matches")),
                              countOf(summary.filesWithMatches, QStringLiteral("file"), QStringLiteral("files")),
                              m_request.folder, m_request.replacement);
    if (!skipped.isEmpty()) {
        prompt += QStringLiteral("\r\n%1 open with unsaved changes will be left as they are.")
                      .arg(countOf(int(skipped.size()), QStringLiteral("file"), QStringLiteral("files")));
    }
    // If the user declines, the search summary and its rows stay as they are.
    if (ui().MsgBox(prompt, MsgBoxStyle::YesNo + MsgBoxStyle::Question, QStringLiteral("Replace in Files"))
        != MsgBoxResult::Yes) {
        emit runFinished();
        return;
    }
    // m_replacing is set before the job starts, so its outcomes are not added to m_matchedFiles
    // and its finished signal goes to replaced().
    m_replacing = true;
    // The search rows give way to the replacement's rows, with a note row first for each skipped
    // file.
    m_model->clear(m_request.folder);
    for (const QString &path : std::as_const(skipped))
        m_model->addNote(path, QStringLiteral("Not changed: its editor has unsaved changes."));
    // The skipped count is kept for replaced(), which reports it.
    m_skippedUnsaved = int(skipped.size());
    lblSummary->setText(QStringLiteral("Replacing in %1...").arg(countOf(int(files.size()), QStringLiteral("file"), QStringLiteral("files"))));
    setRunning(true);
    m_job->startReplace(*m_search, m_replacement, files);
}

void FindResultsDock::replaced(const FindInFilesSummary &summary)
{
    m_replacing = false;
    setRunning(false);
    // Unmodified editors of the changed files show the new text.
    // A file's rows follow each other: its name is resolved once.
    QSet<QString> changed;
    QString previous;
    // Only rows with a line above 0 mark a changed file. Checking against previous resolves each
    // run of rows for one file once; the set still removes any later repeat.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString &path = m_model->row(row).path;
        if (m_model->row(row).match.line > 0 && path != previous) {
            changed << sameFileKey(path);
            previous = path;
        }
    }
    // Modified editors are left alone: their files were skipped, and reloading would discard their
    // edits.
    for (frmNotePad *editor : m_host.openEditors()) {
        if (!editor->FilePath.isEmpty() && !m_host.isModified(*editor) && changed.contains(sameFileKey(editor->FilePath)))
            ReloadEditorFile(m_host, *editor);
    }
    QString text = QStringLiteral("%1 in %2")
                       .arg(countOf(summary.matches, QStringLiteral("replacement"), QStringLiteral("replacements")),
                            countOf(summary.filesWithMatches, QStringLiteral("file"), QStringLiteral("files")));
    if (m_skippedUnsaved > 0) {
        text += QStringLiteral("; %1 with unsaved changes left alone")
                    .arg(countOf(m_skippedUnsaved, QStringLiteral("file"), QStringLiteral("files")));
    }
    // Files that failed and files the job gave up on are reported together as not changed.
    if (summary.failed + summary.gaveUp > 0) {
        text += QStringLiteral("; %1 could not be changed")
                    .arg(countOf(summary.failed + summary.gaveUp, QStringLiteral("file"), QStringLiteral("files")));
    }
    if (summary.cancelled)
        text += QStringLiteral(" (cancelled)");
    lblSummary->setText(text);
    m_host.showStatusMessage(countOf(summary.matches, QStringLiteral("replacement"), QStringLiteral("replacements")));
    emit runFinished();
}

void FindResultsDock::activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const FindResultsModel::Row &row = m_model->row(index.row());
    // A row with no line, such as a note, opens its file with nothing selected, at start 0 and
    // length 0.
    OpenFindResult(m_host, row.path, row.match.line > 0 ? row.match.start : 0, row.match.line > 0 ? row.match.length : 0);
}

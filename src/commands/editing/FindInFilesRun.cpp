/*
 * Drives one Find in Files run in two phases over one FindInFilesJob and the Find Results dock.
 * run starts a search. Each batch of outcomes from the job goes into the dock's model, and during
 * the search the files with matches are recorded. The job's finished signal goes to searched or
 * replaced, depending on m_replacing. For a replace request, searched asks the user, then restarts
 * the job on the recorded files, leaving out those whose editors hold unsaved changes. Each path
 * that ends a run goes through finish.
 */
#include "commands/editing/FindInFilesRun.h"

#include "commands/editing/FindResultsDock.h"
#include "commands/editing/FindResultsModel.h"
#include "commands/files/FileCommands.h"
#include "core/files/SameFile.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace {

// Only nonzero counts are listed, joined by ", " after "; skipped ". With nothing skipped the
// result is empty, so the summary ends at the file count.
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

// Shows a file of the results with [start, start + length) selected: in
// the editor that has it open, else opened as the recent files are.
void openFindResult(Host &host, const QString &path, qsizetype start, qsizetype length)
{
    // A null editor means the file could not be shown, and there is nothing to select.
    Editor *editor = ShowFileEditor(host, path);
    if (!editor)
        return;
    TextBox *box = editor->Text1;
    // The model's qsizetype offsets are narrowed to the text box's int positions.
    box->setSelStart(int(start));
    box->setSelLength(int(length));
    box->ensureCursorVisible();
    box->setFocus();
}

} // namespace

// The run's QObject parent is the dock, and the job's parent is the run, so the dock's lifetime
// bounds both.
FindInFilesRun::FindInFilesRun(Host &host, FindResultsDock &dock)
    : QObject(&dock)
    , m_host(host)
    , m_dock(dock)
    , m_job(new FindInFilesJob(this))
{
    connect(dock.cmdCancel, &QPushButton::clicked, m_job, &FindInFilesJob::cancel);
    // The same signal feeds the model's rows and the lambda below; the lambda is what fills
    // m_matchedFiles for a later replacement.
    connect(m_job, &FindInFilesJob::outcomes, dock.model(), &FindResultsModel::addOutcomes);
    connect(m_job, &FindInFilesJob::outcomes, this, [this](const QList<FileOutcome> &batch) {
        for (const FileOutcome &outcome : batch) {
            // The files to replace in are those the search found.
            if (!m_replacing && outcome.status == FileOutcome::Done)
                m_matchedFiles << outcome.path;
            // A file written shows in its unmodified editor at once, before
            // the frame's watcher could take the write for another program's.
            if (m_replacing && outcome.changed)
                reloadUnmodifiedEditor(outcome.path);
        }
    });
    connect(m_job, &FindInFilesJob::progress, &dock, &FindResultsDock::setProgress);
    // One handler serves both phases, so m_replacing must be true while the replace job runs and
    // false while a search runs.
    connect(m_job, &FindInFilesJob::finished, this, [this](const FindInFilesSummary &summary) {
        if (m_replacing)
            replaced(summary);
        else
            searched(summary);
    });
    connect(&dock, &FindResultsDock::resultActivated, this, &FindInFilesRun::openResult);
}

void FindInFilesRun::run(const FindInFilesRequest &request, const TextSearch &search,
                          const ReplacementTemplate &replacement)
{
    m_request = request;
    // The search is kept because the replacement phase reuses it with *m_search; this is the only
    // place it is set.
    m_search = search;
    m_replacement = replacement;
    m_replacing = false;
    m_running = true;
    // Cleared so a replacement never touches files found by an earlier run.
    m_matchedFiles.clear();
    m_dock.model()->clear(request.folder);
    m_dock.lblSummary->setText(QStringLiteral("Searching %1 for \"%2\"...").arg(request.folder, request.findText));
    m_dock.setRunning(true);
    m_job->startSearch(search, request.folder, request.patterns);
}

void FindInFilesRun::searched(const FindInFilesSummary &summary)
{
    m_dock.setRunning(false);
    // A job error ends the run with only the message shown, and no replacement is offered.
    if (!summary.error.isEmpty()) {
        m_dock.lblSummary->setText(summary.error);
        finish();
        return;
    }
    // The two-string arg fills %1 and %2 with the match and file counts, and the next arg fills %3
    // with the number of files searched.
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
    m_dock.lblSummary->setText(text);
    // The run stops here after a plain search, a cancelled search, or a search with no matches.
    if (!m_request.replace || summary.cancelled || summary.matches == 0) {
        finish();
        return;
    }

    // A file with unsaved changes in an editor stays as it is: its editor's
    // text would otherwise differ from the file in two ways at once.
    QSet<QString> unsaved;
    // Both sides are compared through sameFileKey, so an editor's path and a found path match when
    // their keys are equal.
    for (Editor *editor : m_host.openEditors()) {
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
    // Any answer but Yes ends the run and leaves the search results shown.
    if (ui().MsgBox(prompt, MsgBoxStyle::YesNo + MsgBoxStyle::Question, QStringLiteral("Replace in Files"))
        != MsgBoxResult::Yes) {
        finish();
        return;
    }
    m_replacing = true;
    // The search rows are replaced by notes for the skipped files, then by the replacement's own
    // outcomes.
    m_dock.model()->clear(m_request.folder);
    for (const QString &path : std::as_const(skipped))
        m_dock.model()->addNote(path, QStringLiteral("Not changed: its editor has unsaved changes."));
    // Kept because replaced() reports this count after the job finishes, when the local list is
    // gone.
    m_skippedUnsaved = int(skipped.size());
    m_dock.lblSummary->setText(QStringLiteral("Replacing in %1...").arg(countOf(int(files.size()), QStringLiteral("file"), QStringLiteral("files"))));
    m_dock.setRunning(true);
    // m_search is always set, because searched is reached only through a job that run started.
    m_job->startReplace(*m_search, m_replacement, files);
}

void FindInFilesRun::replaced(const FindInFilesSummary &summary)
{
    // Cleared first so the next finished signal is taken as a search's.
    m_replacing = false;
    m_dock.setRunning(false);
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
    m_dock.lblSummary->setText(text);
    m_host.showStatusMessage(countOf(summary.matches, QStringLiteral("replacement"), QStringLiteral("replacements")));
    finish();
}

void FindInFilesRun::finish()
{
    m_running = false;
    emit runFinished();
}

void FindInFilesRun::reloadUnmodifiedEditor(const QString &path)
{
    const QString key = sameFileKey(path);
    for (Editor *editor : m_host.openEditors()) {
        // Every open editor of the file without unsaved changes reloads, so two editors on one
        // file both do.
        if (!editor->FilePath.isEmpty() && !m_host.isModified(*editor) && sameFileKey(editor->FilePath) == key)
            ReloadEditorFile(m_host, *editor);
    }
}

void FindInFilesRun::openResult(int row)
{
    const FindResultsModel::Row &result = m_dock.model()->row(row);
    // A row with a line above zero is a match and opens with it selected; any other row opens its
    // file with an empty selection at the start.
    const bool match = result.match.line > 0;
    openFindResult(m_host, result.path, match ? result.match.start : 0, match ? result.match.length : 0);
}

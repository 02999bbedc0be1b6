/*
 * Finds or creates the single Find in Files dialog and the single run object. Each is found again
 * with findChild: the dialog as a direct child of the frame window, the run as a direct child of
 * the Find Results dock. The dialog's runRequested goes to RunFindInFiles, which checks the
 * request and hands it to the run.
 */
#include "commands/editing/FindInFilesCommands.h"

#include "commands/editing/FindInFilesRun.h"
#include "commands/editing/FindResultsDock.h"
#include "commands/editing/frmFindInFiles.h"
#include "core/editing/TextReplace.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/ShowWindow.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

frmFindInFiles &FindInFilesDialog(Host &host)
{
    QWidget *frame = host.frameWindow();
    // The search uses direct children only, so an existing dialog is reused only if it sits
    // directly under the frame window.
    if (auto *dialog = frame->findChild<frmFindInFiles *>(QString(), Qt::FindDirectChildrenOnly))
        return *dialog;
    auto *dialog = new frmFindInFiles(host);
    // The dialog is the connection's context, so the connection ends with the dialog.
    QObject::connect(dialog, &frmFindInFiles::runRequested, dialog,
                     [&host](const FindInFilesRequest &request) { RunFindInFiles(host, request); });
    return *dialog;
}

FindInFilesRun &FindInFilesRunOf(Host &host)
{
    QWidget *frame = host.frameWindow();
    if (auto *dock = frame->findChild<FindResultsDock *>(QString(), Qt::FindDirectChildrenOnly))
        return *dock->findChild<FindInFilesRun *>(QString(), Qt::FindDirectChildrenOnly);
    return *new FindInFilesRun(host, *new FindResultsDock(frame));
}

void FindInFilesCommand(Host &host, Editor &editor)
{
    frmFindInFiles &dialog = FindInFilesDialog(host);
    // The folder is preset only before the dialog's first search, and only for a document that has
    // a path.
    if (!dialog.hasSearched() && !editor.FilePath.isEmpty())
        dialog.txtFolder->setText(QFileInfo(editor.FilePath).absolutePath());
    const QString selected = editor.Text1->SelText();
    // A selection spanning a line break, or an empty one, leaves the find text as it was.
    if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
        dialog.txtFind->setText(selected);
    showAndActivate(dialog);
    dialog.txtFind->setFocus();
    dialog.txtFind->selectAll();
}

void RunFindInFiles(Host &host, const FindInFilesRequest &request)
{
    const TextSearch search(request.findText, request.options);
    const ReplacementTemplate replacement(request.replacement, request.options.regularExpression);
    // The checks run in order: the pattern, then the replacement (only when replacing), then the
    // folder. The first error is shown and nothing starts, so an error never creates the results
    // dock.
    QString error = search.errorMessage();
    if (error.isEmpty() && request.replace)
        error = replacementError(search, replacement);
    if (error.isEmpty() && !QFileInfo(request.folder).isDir())
        error = QStringLiteral("The folder %1 does not exist.").arg(request.folder);
    if (!error.isEmpty()) {
        ui().MsgBox(error, MsgBoxStyle::Exclamation);
        return;
    }
    FindInFilesRun &run = FindInFilesRunOf(host);
    host.showDock(run.dock());
    run.run(request, search, replacement);
}

/*
 * Opens files into new editors and saves editors' text, with the dialogs and messages around both.
 * An open reads the whole file before it creates the editor. Save, Save As and saving on close
 * each pick a file name and end in SaveEditorText. A load and a successful save both finish in
 * bindToFile, which sets the caption, FilePath and the unmodified state together.
 */
#include "files/FileCommands.h"

#include "files/CaptionRule.h"
#include "files/CodePage.h"
#include "files/DocumentFile.h"
#include "files/RecentFileMenus.h"
#include "ui/BusyCursor.h"
#include "ui/UiServices.h"
#include "workspace/Host.h"
#include "workspace/TextBox.h"
#include "workspace/frmNotePad.h"

#include <QWidget>

namespace {

// Passes the editor's caption and stored FilePath to the two-argument savePath, giving the target
// for a save that asks for no name.
QString savePath(const frmNotePad &editor)
{
    return savePath(editor.Caption(), editor.FilePath);
}

// An editor just loaded from or saved to `path` shows it and holds its text.
void bindToFile(Host &host, frmNotePad &editor, const QString &path)
{
    editor.setCaption(captionForPath(path));
    editor.FilePath = path;
    host.setModified(editor, false);
}

} // namespace

void OpenFileWithDialog(Host &host, const QString &filter)
{
    CommonDialog &dialog = host.CMDialog1();
    // Cleared first, so a cancelled dialog leaves FileName empty rather than holding the last
    // path.
    dialog.FileName.clear();
    dialog.Filter = filter;
    if (ui().ShowOpen(dialog) == cdlCancel)
        return;
    const QString path = dialog.FileName;
    // The size limit is checked only here; a recent-file item opens its file through
    // LoadFileIntoNewEditor without it.
    if (!fitsDialogOpen(path)) {
        ui().MsgBox(QStringLiteral("The file is too large to open."));
        return;
    }
    LoadFileIntoNewEditor(host, path);
    RememberRecentFile(host, path);
    host.showHiddenEditImages();
}

frmNotePad *LoadFileIntoNewEditor(Host &host, const QString &path)
{
    DocumentText document;
    {
        // Scoped so the busy cursor is gone before any failure message shows.
        BusyCursor busy;
        document = readDocument(path);
    }
    if (!document.ok()) {
        // "Can't open file: " is the one message of the plain kind.
        ui().MsgBox(document.message, document.failure == DocumentText::CannotOpen ? MsgBoxStyle::OKOnly
                                                                                    : MsgBoxStyle::Exclamation);
        return nullptr;
    }
    // The editor is created only after a good read, so a failed open leaves no empty window
    // behind.
    frmNotePad *editor = host.openDocumentEditor(captionForPath(path));
    if (!editor)
        return nullptr;
    BusyCursor busy;
    editor->Text1->loadText(document.text);
    // Setting the text marked the editor modified.
    bindToFile(host, *editor, path);
    return editor;
}

QString AskSaveFileName(Host &host, const QString &proposed)
{
    CommonDialog &dialog = host.CMDialog1();
    dialog.FileName = proposed;
    if (ui().ShowSave(dialog) == cdlCancel)
        return QString();
    return dialog.FileName;
}

bool SaveEditorText(Host &host, frmNotePad &editor, const QString &path)
{
    const QString text = editor.Text1->Text();
    // Asks before characters the code page cannot hold are written as "?".
    const QString prompt = unencodableCharactersPrompt(text, path);
    // An empty prompt means every character fits the code page; otherwise any answer but Yes
    // writes nothing and leaves the editor modified.
    if (!prompt.isEmpty()
        && ui().MsgBox(prompt, MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation) != MsgBoxResult::Yes)
        return false;
    WriteResult result;
    {
        BusyCursor busy;
        // The text is written as Windows-1252 bytes, and the busy cursor again ends before any
        // message box.
        result = writeFileAtomically(path, encodeWindows1252(text));
    }
    if (!result.ok) {
        ui().MsgBox(QStringLiteral("Can't save file %1: %2").arg(path, result.error), MsgBoxStyle::Exclamation);
        return false;
    }
    bindToFile(host, editor, path);
    return true;
}

void SaveCommand(Host &host, frmNotePad &editor)
{
    // An untitled editor asks for a name with nothing proposed, while one bound to a file saves
    // there without a dialog; a cancelled dialog gives an empty name and nothing is written.
    const QString name = isUntitledCaption(editor.Caption()) ? AskSaveFileName(host, QString()) : savePath(editor);
    if (!name.isEmpty())
        SaveEditorText(host, editor, name);
}

void SaveAsCommand(Host &host, frmNotePad &editor)
{
    const QString proposal = isUntitledCaption(editor.Caption()) ? QStringLiteral("Untitled.txt") : savePath(editor);
    const QString name = AskSaveFileName(host, proposal);
    if (name.isEmpty())
        return;
    SaveEditorText(host, editor, name);
    RememberRecentFile(host, name);
}

bool EditorCloseRequest(Host &host, frmNotePad &editor)
{
    if (!host.isModified(editor))
        return true;
    const int answer = ui().MsgBox(QStringLiteral("The text in [") + editor.Caption()
                                       + QStringLiteral("] has changed.\r\nDo you want to save the changes?"),
                                   MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation,
                                   host.frameWindow()->windowTitle());
    // No closes without saving; Cancel or any other answer but Yes keeps the editor open.
    if (answer == MsgBoxResult::No)
        return true;
    if (answer != MsgBoxResult::Yes)
        return false;
    const QString name = isUntitledCaption(editor.Caption()) ? AskSaveFileName(host, QStringLiteral("untitled.txt"))
                                                             : savePath(editor);
    // Without a written file the editor stays open, so its text is not lost:
    // a cancelled save dialog or a failed write calls the close off.
    return !name.isEmpty() && SaveEditorText(host, editor, name);
}

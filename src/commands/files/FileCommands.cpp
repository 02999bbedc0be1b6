#include "commands/files/FileCommands.h"

#include "commands/files/RecentFileMenus.h"
#include "commands/files/SettingsNotice.h"
#include "core/files/CaptionRule.h"
#include "core/files/DocumentFile.h"
#include "core/files/DocumentLanguage.h"
#include "core/files/SameFile.h"
#include "core/files/SettingsStore.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/BusyCursor.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// The file dialogs open in the folder last used, else in the current one.
const QString kDialogSection = QStringLiteral("File Dialogs");
const QString kLastFolderKey = QStringLiteral("LastFolder");

void prepareDialogFolder(CommonDialog &dialog)
{
    const QString last = SettingsStore().ReadSetting(kDialogSection, kLastFolderKey);
    dialog.InitDir = !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
}

void rememberDialogFolder(const QString &chosenPath)
{
    SettingsStore store;
    if (!store.WriteSetting(kDialogSection, kLastFolderKey, QFileInfo(chosenPath).absolutePath()))
        TellSettingsNotStored(store);
}

QString savePath(const Editor &editor)
{
    return savePath(editor.Caption(), editor.FilePath);
}

// An editor just read from or written to `path` shows it, holds its text and
// knows what the file looked like when it was read or written.
void bindToFile(Host &host, Editor &editor, const QString &path, const DocumentEncoding &encoding,
                const FileStamp &stamp, const UndecodableBytes &undecodable = {})
{
    editor.setCaption(captionForPath(path));
    editor.FilePath = path;
    editor.Encoding = encoding;
    editor.Undecodable = undecodable;
    editor.DiskStamp = stamp;
    editor.NoticedStamp = FileStamp();
    // A new lexer clears the styles: it changes only with the language.
    const DocumentLanguage language = languageFor(path, editor.Text1->textMid(0, 5));
    if (editor.Text1->language() != language)
        editor.Text1->setLanguage(language);
    host.setModified(editor, false);
    host.editorFileBound(editor);
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

void loadDocument(Host &host, Editor &editor, const QString &path, const DocumentText &document)
{
    BusyCursor busy;
    // The lexer goes in before the text, which it would otherwise clear
    // the styles of again; bindToFile then finds it in place.
    const DocumentLanguage language = languageFor(path, QStringView(document.text).left(5));
    if (editor.Text1->language() != language)
        editor.Text1->setLanguage(language);
    editor.Text1->loadText(document.text);
    bindToFile(host, editor, path, DocumentEncoding{document.encoding, document.encodingDecided}, document.stamp,
               document.undecodable);
}

void showReadFailure(const DocumentText &document)
{
    // "Can't open file: " is the one message of the plain kind.
    ui().MsgBox(document.message,
                document.failure == DocumentText::CannotOpen ? MsgBoxStyle::OKOnly : MsgBoxStyle::Exclamation);
}

DocumentText readWithBusyCursor(const QString &path, std::optional<TextEncoding> forced = std::nullopt)
{
    BusyCursor busy;
    return readDocument(path, forced);
}

} // namespace

void OpenFileWithDialog(Host &host, const QString &filter)
{
    CommonDialog &dialog = host.CMDialog1();
    dialog.FileName.clear();
    dialog.Filter = filter;
    prepareDialogFolder(dialog);
    if (ui().ShowOpen(dialog) == cdlCancel)
        return;
    const QString path = dialog.FileName;
    rememberDialogFolder(path);
    OpenChosenFile(host, path);
}

void OpenChosenFile(Host &host, const QString &path)
{
    if (const QString refusal = dialogOpenRefusal(path); !refusal.isEmpty()) {
        ui().MsgBox(refusal);
        return;
    }
    LoadFileIntoNewEditor(host, path);
    RememberRecentFile(host, path);
    host.showHiddenEditImages();
}

Editor *LoadFileIntoNewEditor(Host &host, const QString &path, std::optional<TextEncoding> encoding)
{
    const bool slow = QFileInfo(path).size() >= kSlowFileSize;
    if (slow)
        host.showStatusMessage(QStringLiteral("Opening %1 ...").arg(path));
    const auto done = qScopeGuard([&host, slow] {
        if (slow)
            host.showStatusMessage(QString());
    });
    const DocumentText document = readWithBusyCursor(path, encoding);
    if (!document.ok()) {
        showReadFailure(document);
        return nullptr;
    }
    if (document.text.size() > kSlowLineLength) {
        const qsizetype longest = longestLine(document.text);
        if (longest > kSlowLineLength
            && ui().MsgBox(longLinePrompt(path, longest), MsgBoxStyle::YesNo + MsgBoxStyle::Question)
                   != MsgBoxResult::Yes)
            return nullptr;
    }
    Editor *editor = host.openDocumentEditor(captionForPath(path));
    if (!editor)
        return nullptr;
    loadDocument(host, *editor, path, document);
    return editor;
}

Editor *fileEditor(Host &host, const QString &path)
{
    const QString wanted = sameFileKey(path);
    for (Editor *open : host.openEditors()) {
        if (!open->FilePath.isEmpty() && sameFileKey(open->FilePath) == wanted)
            return open;
    }
    return nullptr;
}

Editor *ShowFileEditor(Host &host, const QString &path)
{
    if (Editor *open = fileEditor(host, path)) {
        host.activateEditor(open);
        return open;
    }
    Editor *editor = LoadFileIntoNewEditor(host, path);
    if (editor) {
        RememberRecentFile(host, path);
        host.showHiddenEditImages();
    }
    return editor;
}

QString AskSaveFileName(Host &host, const QString &proposed)
{
    CommonDialog &dialog = host.CMDialog1();
    dialog.FileName = proposed;
    prepareDialogFolder(dialog);
    if (ui().ShowSave(dialog) == cdlCancel)
        return QString();
    rememberDialogFolder(dialog.FileName);
    return dialog.FileName;
}

namespace {

// Save As: the name chosen, then the save; remembered in the recent files
// when a file was written, or meant to be and failed, not when the user
// declined to write it.
SaveOutcome saveUnderNewName(Host &host, Editor &editor, const QString &proposal)
{
    const QString name = AskSaveFileName(host, proposal);
    if (name.isEmpty())
        return SaveOutcome::Declined;
    const SaveOutcome outcome = SaveEditorText(host, editor, name);
    if (outcome != SaveOutcome::Declined)
        RememberRecentFile(host, name);
    return outcome;
}

} // namespace

SaveOutcome SaveEditorText(Host &host, Editor &editor, const QString &path, const std::function<bool()> &beforeWrite)
{
    // A device, a pipe or a folder is never replaced by a file, whatever the
    // writer below would do: the text goes under another name, if at all.
    // A link is followed: one to a regular file is saved as that file.
    if (const FileStamp target = fileStampOf(path); target.exists && target.kind != FileKind::Regular) {
        if (ui().MsgBox(QStringLiteral("%1 is not a regular file but %2: saving would put a file in its "
                                       "place.\r\nSave the text under another name?")
                            .arg(path, fileKindName(target.kind)),
                        MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation)
            != MsgBoxResult::Yes)
            return SaveOutcome::Declined;
        return saveUnderNewName(host, editor, QFileInfo(path).fileName());
    }
    // No byte of the file changes unasked: a text read in an encoding that
    // could not hold all of its bytes would write others in their place.
    if (editor.Undecodable.count > 0 && path == editor.FilePath) {
        const int answer =
            ui().MsgBox(undecodableBytesPrompt(path, editor.Encoding.encoding, editor.Undecodable),
                        MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation);
        if (answer == MsgBoxResult::Cancel)
            return SaveOutcome::Declined;
        if (answer == MsgBoxResult::No)
            return saveUnderNewName(host, editor, QFileInfo(path).fileName());
    }
    const QString text = editor.Text1->Text();
    TextEncoding encoding = saveEncoding(editor.Encoding, text, path);
    bool switchedToUtf8 = false;
    const QString prompt = unencodableCharactersPrompt(text, path, encoding);
    if (!prompt.isEmpty()) {
        const int answer = ui().MsgBox(prompt, MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation);
        if (answer == MsgBoxResult::Cancel)
            return SaveOutcome::Declined;
        switchedToUtf8 = answer == MsgBoxResult::Yes;
        if (switchedToUtf8)
            encoding = TextEncoding::Utf8;
    }
    // Another program's work is not overwritten unasked. A file that is gone
    // has nothing to lose.
    if (path == editor.FilePath && editor.DiskStamp.known) {
        FileStamp now = fileStampOf(path);
        if (now.exists && !sameContent(editor.DiskStamp, path, now)) {
            // Brought up here, the change is not asked about again on activation.
            editor.NoticedStamp = now;
            if (ui().MsgBox(QStringLiteral("The file %1 was changed by another program since it was opened "
                                           "or saved here.\r\nOverwrite it with this text?")
                                .arg(path),
                            MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation)
                != MsgBoxResult::Yes)
                return SaveOutcome::Declined;
        }
    }
    if (beforeWrite && !beforeWrite())
        return SaveOutcome::Failed;
    const QByteArray bytes = encodeText(text, encoding);
    WriteResult result;
    {
        BusyCursor busy;
        const bool slow = text.size() >= kSlowFileSize;
        if (slow)
            host.showStatusMessage(QStringLiteral("Saving %1 ...").arg(path));
        result = writeFileAtomically(path, bytes);
        if (slow)
            host.showStatusMessage(QString());
    }
    if (!result.ok) {
        ui().MsgBox(QStringLiteral("Can't save file %1: %2").arg(QFileInfo(path).absoluteFilePath(), result.error),
                    MsgBoxStyle::Exclamation);
        return SaveOutcome::Failed;
    }
    // Pure ASCII reads alike in every encoding offered, so it stays open to
    // what a later text declares, unless an encoding was chosen for it.
    const bool decided = editor.Encoding.decided || switchedToUtf8 || !isAscii(text);
    FileStamp written = fileStampOf(path);
    written.contentHash = contentHash(bytes);
    bindToFile(host, editor, path, DocumentEncoding{encoding, decided}, written);
    return SaveOutcome::Saved;
}

QString ChooseSavePath(Host &host, Editor &editor, const QString &proposal)
{
    return isUntitledCaption(editor.Caption()) ? AskSaveFileName(host, proposal) : savePath(editor);
}

void SaveCommand(Host &host, Editor &editor)
{
    const QString name = ChooseSavePath(host, editor, QString());
    if (!name.isEmpty())
        SaveEditorText(host, editor, name);
}

void SaveAsCommand(Host &host, Editor &editor)
{
    const QString proposal = isUntitledCaption(editor.Caption()) ? QStringLiteral("Untitled.txt") : savePath(editor);
    saveUnderNewName(host, editor, proposal);
}

bool EditorCloseRequest(Host &host, Editor &editor)
{
    if (!host.isModified(editor))
        return true;
    const int answer = ui().MsgBox(QStringLiteral("The text in [") + editor.Caption()
                                       + QStringLiteral("] has changed.\r\nDo you want to save the changes?"),
                                   MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation, host.frameCaption());
    if (answer == MsgBoxResult::No)
        return true;
    if (answer != MsgBoxResult::Yes)
        return false;
    const QString name = ChooseSavePath(host, editor, QStringLiteral("untitled.txt"));
    // Without a written file the editor stays open, so its text is not lost:
    // a cancelled save dialog or a failed write calls the close off.
    return !name.isEmpty() && SaveEditorText(host, editor, name) == SaveOutcome::Saved;
}

void ReopenWithEncoding(Host &host, Editor &editor, TextEncoding encoding)
{
    if (editor.FilePath.isEmpty())
        return;
    if (host.isModified(editor)
        && ui().MsgBox(QStringLiteral("The text in [%1] has changed. Reopening the file as %2 discards the "
                                      "changes.\r\nReopen it anyway?")
                           .arg(editor.Caption(), encodingName(encoding)),
                       MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation)
               != MsgBoxResult::Yes)
        return;
    const DocumentText document = readWithBusyCursor(editor.FilePath, encoding);
    if (!document.ok()) {
        showReadFailure(document);
        return;
    }
    loadDocument(host, editor, editor.FilePath, document);
}

void ReloadEditorFile(Host &host, Editor &editor)
{
    if (editor.FilePath.isEmpty())
        return;
    const DocumentText document = readWithBusyCursor(editor.FilePath);
    if (!document.ok()) {
        showReadFailure(document);
        return;
    }
    loadDocument(host, editor, editor.FilePath, document);
}

void SaveWithEncoding(Host &host, Editor &editor, TextEncoding encoding)
{
    editor.Encoding = DocumentEncoding{encoding, true};
    host.setModified(editor, true);
}

void ViewInBrowser(Host &host, Editor &editor)
{
    QString shown = editor.FilePath;
    if (shown.isEmpty()) {
        const QString text = editor.Text1->Text();
        const QString name = isUntitledCaption(editor.Caption()) ? QStringLiteral("untitled-%1.html").arg(editor.slot())
                                                                 : QFileInfo(editor.Caption()).fileName();
        shown = QDir(host.temporaryFolder()).filePath(name);
        const WriteResult written =
            writeFileAtomically(shown, encodeText(text, saveEncoding(editor.Encoding, text, shown)));
        if (!written.ok) {
            ui().MsgBox(QStringLiteral("Can't write the copy %1 for the browser: %2").arg(shown, written.error),
                        MsgBoxStyle::Exclamation);
            return;
        }
    } else if (host.isModified(editor)) {
        const int answer = ui().MsgBox(QStringLiteral("The text in [%1] has changed.\r\n"
                                                      "Save it before it is shown in the browser?")
                                           .arg(editor.Caption()),
                                       MsgBoxStyle::YesNoCancel + MsgBoxStyle::Question);
        if (answer == MsgBoxResult::Cancel)
            return;
        if (answer == MsgBoxResult::Yes && SaveEditorText(host, editor, shown) != SaveOutcome::Saved)
            return;
        // A file that could not be saved over went under another name.
        shown = editor.FilePath;
    }
    if (!ui().openUrl(QUrl::fromLocalFile(QFileInfo(shown).absoluteFilePath())))
        ui().MsgBox(QStringLiteral("No browser could be started to show %1.").arg(shown), MsgBoxStyle::Exclamation);
}

void CheckOutsideChange(Host &host, Editor &editor)
{
    if (editor.FilePath.isEmpty() || !editor.DiskStamp.known)
        return;
    FileStamp now = fileStampOf(editor.FilePath);
    if (now == editor.DiskStamp || now == editor.NoticedStamp)
        return;
    // Touched, or written again with the same bytes: nothing to ask. The
    // new stamp is taken, so the bytes are not read again next time.
    if (sameContent(editor.DiskStamp, editor.FilePath, now)) {
        editor.DiskStamp = now;
        return;
    }
    // Taken first: the same change is never asked about twice, and the
    // message box's own activation finds nothing new. DiskStamp stays what
    // this editor read or wrote, so a save over a change not reloaded asks.
    editor.NoticedStamp = now;
    if (!now.exists) {
        host.setModified(editor, true);
        ui().MsgBox(QStringLiteral("The file %1 was deleted by another program.\r\n"
                                   "Its text stays here; saving writes the file again.")
                        .arg(editor.FilePath),
                    MsgBoxStyle::Exclamation);
        return;
    }
    // A folder, a device or a pipe has no text to reload (reading a pipe
    // would wait for a writer, a device might never end).
    if (now.kind != FileKind::Regular) {
        host.setModified(editor, true);
        ui().MsgBox(QStringLiteral("The file %1 is now %2: another program replaced it.\r\n"
                                   "Its text stays here; save it under another name.")
                        .arg(editor.FilePath, fileKindName(now.kind)),
                    MsgBoxStyle::Exclamation);
        return;
    }
    const QString discard = host.isModified(editor) ? QStringLiteral(" and discard the changes made here") : QString();
    const int answer = ui().MsgBox(QStringLiteral("The file %1 was changed by another program.\r\n"
                                                  "Reload it%2?")
                                       .arg(editor.FilePath, discard),
                                   MsgBoxStyle::YesNo + MsgBoxStyle::Question);
    if (answer != MsgBoxResult::Yes) {
        host.setModified(editor, true);
        return;
    }
    const DocumentText document = readWithBusyCursor(editor.FilePath);
    if (!document.ok()) {
        host.setModified(editor, true);
        showReadFailure(document);
        return;
    }
    loadDocument(host, editor, editor.FilePath, document);
}

void OpenRecentFile(Host &host, const QString &path)
{
    LoadFileIntoNewEditor(host, path);
    RefreshRecentFileMenus(host);
}

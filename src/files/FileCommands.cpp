#include "files/FileCommands.h"

#include "files/CodePage.h"
#include "files/DocumentFile.h"
#include "files/DocumentLimits.h"
#include "files/RecentFileMenus.h"
#include "ui/BusyCursor.h"
#include "ui/UiServices.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The path Save writes to: the path as chosen, else the caption (an editor
// such as "DiffLog.txt" is saved under its caption in the current folder).
QString savePath(const frmNotePad &editor)
{
    return editor.FilePath.isEmpty() ? editor.Caption() : editor.FilePath;
}

// 1-based line of a text position; CR LF, lone CR and lone LF each end a line.
int lineOf(QStringView text, qsizetype index)
{
    int line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

// Asks before characters the code page cannot hold are written as "?".
bool confirmUnencodable(const QString &text, const QString &path)
{
    const qsizetype index = firstUnencodable(text);
    if (index < 0)
        return true;
    const char32_t codePoint = QStringView(text).mid(index).toUcs4().value(0);
    const QString character = QString::fromUcs4(&codePoint, 1);
    const QString prompt =
        QStringLiteral("The text for %1 holds characters that Windows-1252 cannot store, "
                       "the first one \"%2\" (U+%3) in line %4.\r\n"
                       "Save anyway with these characters replaced by \"?\"?")
            .arg(path, character,
                 QStringLiteral("%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper())
            .arg(lineOf(text, index));
    return ui().MsgBox(prompt, MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation) == MsgBoxResult::Yes;
}

} // namespace

bool isUntitledCaption(const QString &caption)
{
    return caption.startsWith(QStringLiteral("Untitled"), Qt::CaseSensitive);
}

void OpenFileWithDialog(frmMDI &frame, const QString &filter)
{
    CommonDialog &dialog = frame.CMDialog1;
    dialog.FileName.clear();
    dialog.Filter = filter;
    if (ui().ShowOpen(dialog) == cdlCancel)
        return;
    const QString path = dialog.FileName;
    // A size that cannot be read (no such file) is refused the same way.
    const QFileInfo info(path);
    if (!info.exists() || info.size() > kMaxDialogOpenSize) {
        ui().MsgBox(QStringLiteral("The file is too large to open."));
        return;
    }
    LoadFileIntoNewEditor(frame, path);
    RememberRecentFile(frame, path);
    if (frame.gEditButtonsHidden) {
        frame.setEditImagesVisible(true);
        frame.gEditButtonsHidden = false;
    }
}

frmNotePad *LoadFileIntoNewEditor(frmMDI &frame, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir()) {
        ui().MsgBox(QStringLiteral("Can't open file: ") + path);
        return nullptr;
    }
    // Refused before a byte is read: a file of gigabytes would otherwise
    // take all memory before anything could be said.
    const qint64 memory = availableMemory();
    QString tooLarge = documentTooLarge(path, documentNeedsForSize(file.size()), memory);
    if (!tooLarge.isEmpty()) {
        ui().MsgBox(tooLarge, MsgBoxStyle::Exclamation);
        return nullptr;
    }
    QByteArray bytes;
    {
        BusyCursor busy;
        bytes = file.readAll();
    }
    // Half a text must not open as if it were the file: saving it would
    // cut the file short.
    if (file.error() != QFileDevice::NoError) {
        ui().MsgBox(QStringLiteral("Can't read file %1: %2").arg(path, file.errorString()), MsgBoxStyle::Exclamation);
        return nullptr;
    }
    file.close();
    tooLarge = documentTooLarge(path, documentNeedsForBytes(bytes), memory);
    if (!tooLarge.isEmpty()) {
        ui().MsgBox(tooLarge, MsgBoxStyle::Exclamation);
        return nullptr;
    }
    const int slot = frame.allocateEditorSlot();
    if (slot == 0)
        return nullptr;
    BusyCursor busy;
    frmNotePad *editor = frame.gEditors(slot);
    editor->Tag = QString::number(slot);
    editor->setCaption(path.toUpper());
    editor->FilePath = path;
    editor->Text1->loadText(decodeWindows1252(bytes));
    // Setting the text marked the editor modified.
    frame.gEditorStates[slot].Modified = false;
    frame.activateEditor(editor);
    return editor;
}

QString AskSaveFileName(frmMDI &frame, const QString &proposed)
{
    CommonDialog &dialog = frame.CMDialog1;
    dialog.FileName = proposed;
    if (ui().ShowSave(dialog) == cdlCancel)
        return QString();
    return dialog.FileName;
}

bool SaveEditorText(frmMDI &frame, frmNotePad &editor, const QString &path)
{
    const QString text = editor.Text1->Text();
    if (!confirmUnencodable(text, path))
        return false;
    WriteResult result;
    {
        BusyCursor busy;
        result = writeFileAtomically(path, encodeWindows1252(text));
    }
    if (!result.ok) {
        ui().MsgBox(QStringLiteral("Can't save file %1: %2").arg(path, result.error),
                    MsgBoxStyle::Exclamation);
        return false;
    }
    editor.setCaption(path.toUpper());
    editor.FilePath = path;
    frame.gEditorStates[editor.slot()].Modified = false;
    return true;
}

void SaveCommand(frmNotePad &editor)
{
    frmMDI &frame = editor.frame();
    const QString name = isUntitledCaption(editor.Caption()) ? AskSaveFileName(frame, QString())
                                                             : savePath(editor);
    if (!name.isEmpty())
        SaveEditorText(frame, editor, name);
}

void SaveAsCommand(frmNotePad &editor)
{
    frmMDI &frame = editor.frame();
    const QString proposal = isUntitledCaption(editor.Caption()) ? QStringLiteral("Untitled.txt")
                                                                 : savePath(editor);
    const QString name = AskSaveFileName(frame, proposal);
    if (name.isEmpty())
        return;
    SaveEditorText(frame, editor, name);
    RememberRecentFile(frame, name);
}

bool EditorCloseRequest(frmNotePad &editor)
{
    frmMDI &frame = editor.frame();
    if (!frame.gEditorStates[editor.slot()].Modified)
        return true;
    const int answer = ui().MsgBox(QStringLiteral("The text in [") + editor.Caption()
                                       + QStringLiteral("] has changed.\r\nDo you want to save the changes?"),
                                   MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation,
                                   frame.windowTitle());
    if (answer == MsgBoxResult::No)
        return true;
    if (answer != MsgBoxResult::Yes)
        return false;
    const QString name = isUntitledCaption(editor.Caption())
                             ? AskSaveFileName(frame, QStringLiteral("untitled.txt"))
                             : savePath(editor);
    // Without a written file the editor stays open, so its text is not lost:
    // a cancelled save dialog or a failed write calls the close off.
    return !name.isEmpty() && SaveEditorText(frame, editor, name);
}

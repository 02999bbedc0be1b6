#include "commands/convert/ConvertCommand.h"

#include "commands/convert/frmConvSet.h"
#include "commands/files/FileCommands.h"
#include "core/convert/Backup.h"
#include "core/convert/ConversionPipeline.h"
#include "core/files/DocumentFile.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/ShowWindow.h"
#include "ui/UiServices.h"

#include <QFileInfo>
#include <QWidget>

#include <optional>

namespace {

// What the editor's encoding can hold. An undecided document (ASCII, or
// new) counts as what it is saved in unless it declares otherwise.
DocumentCharset charsetOf(const Editor &editor)
{
    if (editor.Encoding.encoding == TextEncoding::Windows1252)
        return DocumentCharset::Windows1252;
    return DocumentCharset::Unicode;
}

// Backs up the file a save to `path` is about to overwrite, into `backup`,
// which the save keeps once it has written the file. False (after telling
// the user) when that fails: then nothing may be saved.
bool backUpBeforeSave(const ConversionOptions &options, const QString &path, std::optional<PendingBackup> &backup)
{
    const QFileInfo file(path);
    if (!backupWanted(options) || !file.isFile())
        return true;
    const ReadResult read = readWholeFile(path);
    BackupResult result{false, QString(), QStringLiteral("cannot read %1: %2").arg(path, read.error)};
    if (read.ok)
        result = backup.emplace(path, read.bytes, file.permissions(), options).result();
    if (result.ok)
        return true;
    ui().MsgBox(QStringLiteral("No backup of %1 could be made: %2.\r\nThe file was not saved; the converted text "
                               "stays in the editor.")
                    .arg(path, result.error),
                MsgBoxStyle::Exclamation);
    return false;
}

} // namespace

ConversionOptions CurrentConversionOptions(Host &host)
{
    return host.conversionOptions();
}

void ConvertActiveDocument(Host &host)
{
    Editor *editor = host.ActiveForm();
    if (!editor)
        return;
    const ConversionOptions options = CurrentConversionOptions(host);
    const QString text = editor->Text1->Text();
    ConversionReport report;
    const QString result = convertText(text, options, editor->FilePath, charsetOf(*editor), &report);
    QString label = bytesLabel(text.size(), result.size());
    for (const QString &note : std::as_const(report.notes))
        label += QStringLiteral(" \u2013 ") + note;
    host.setBytesLabel(label);
    editor->Text1->setText(result);
    // The text now declares iso-8859-1, which browsers read as
    // Windows-1252: the bytes saved must agree.
    if (report.declaresWindows1252)
        editor->Encoding = DocumentEncoding{TextEncoding::Windows1252, true};
}

void ConvertAndSaveActiveDocument(Host &host)
{
    ConvertActiveDocument(host);
    Editor *editor = host.ActiveForm();
    if (!editor)
        return;
    const QString path = ChooseSavePath(host, *editor, QString());
    if (path.isEmpty())
        return;
    // The backup is made once the save's questions are answered: a save
    // declined there leaves an older backup as it was.
    // A save that does not happen leaves no backup and keeps the older one.
    const ConversionOptions options = CurrentConversionOptions(host);
    std::optional<PendingBackup> backup;
    const SaveOutcome saved =
        SaveEditorText(host, *editor, path, [&] { return backUpBeforeSave(options, path, backup); });
    if (saved == SaveOutcome::Saved && backup)
        backup->keep();
}

frmConvSet &ConvertSettingsDialog(Host &host)
{
    QWidget *frame = host.frameWindow();
    if (auto *dialog = frame->findChild<frmConvSet *>(QString(), Qt::FindDirectChildrenOnly))
        return *dialog;
    auto *dialog = new frmConvSet(host.conversionOptions(), frame);
    QObject::connect(dialog, &frmConvSet::convertRequested, frame, [&host] { ConvertActiveDocument(host); });
    QObject::connect(dialog, &frmConvSet::convertAndSaveRequested, frame,
                     [&host] { ConvertAndSaveActiveDocument(host); });
    return *dialog;
}

void ShowConvertSettings(Host &host)
{
    showWithoutFocus(ConvertSettingsDialog(host));
}

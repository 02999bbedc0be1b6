/*
 * Wires the Convert! and Settings commands to the host. Conversion runs the active editor's text
 * through convertText with the host's options. The settings dialog is looked up among the frame
 * window's direct children and built there only when absent, with its two signals connected to the
 * conversion.
 */
#include "convert/ConvertCommand.h"

#include "convert/ConversionPipeline.h"
#include "convert/frmConvSet.h"
#include "files/FileCommands.h"
#include "ui/ShowWindow.h"
#include "workspace/Host.h"
#include "workspace/TextBox.h"
#include "workspace/frmNotePad.h"

#include <QWidget>

ConversionOptions CurrentConversionOptions(Host &host)
{
    return host.conversionOptions();
}

void ConvertActiveDocument(Host &host)
{
    frmNotePad *editor = host.ActiveForm();
    if (!editor)
        return;
    const QString text = editor->Text1->Text();
    const QString result = convertText(text, CurrentConversionOptions(host));
    // Both counts are QString sizes, in UTF-16 units, taken before the editor's text is replaced.
    host.setBytesLabel(bytesLabel(text.size(), result.size()));
    editor->Text1->setText(result);
}

frmConvSet &ConvertSettingsDialog(Host &host)
{
    QWidget *frame = host.frameWindow();
    // Reusing the existing child keeps one dialog per frame, so later calls do not connect its
    // signals a second time.
    if (auto *dialog = frame->findChild<frmConvSet *>(QString(), Qt::FindDirectChildrenOnly))
        return *dialog;
    auto *dialog = new frmConvSet(host.conversionOptions(), frame);
    // The lambdas capture host by reference, so host has to outlive the dialog; the frame is the
    // receiver, so the connections end when it goes.
    QObject::connect(dialog, &frmConvSet::convertRequested, frame, [&host] { ConvertActiveDocument(host); });
    QObject::connect(dialog, &frmConvSet::convertAndSaveRequested, frame, [&host] {
        ConvertActiveDocument(host);
        // The editor is looked up again after converting, and nothing is saved when none is
        // active.
        if (frmNotePad *editor = host.ActiveForm())
            SaveCommand(host, *editor);
    });
    return *dialog;
}

void ShowConvertSettings(Host &host)
{
    showAndActivate(ConvertSettingsDialog(host));
}

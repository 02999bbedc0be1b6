#include "convert/ConvertCommand.h"

#include "convert/ConversionPipeline.h"
#include "convert/frmConvSet.h"
#include "files/FileCommands.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QLabel>

namespace {

void ConvertAndSaveActiveDocument(frmMDI &frame)
{
    ConvertActiveDocument(frame);
    if (frmNotePad *editor = frame.ActiveForm())
        SaveCommand(*editor);
}

// The dialog is built here, wherever it is first needed, so its two
// conversion buttons are wired here too.
frmConvSet &settingsDialog(frmMDI &frame)
{
    if (!frame.frmConvSetWindow) {
        auto *dialog = new frmConvSet(&frame);
        QObject::connect(dialog, &frmConvSet::convertRequested, &frame,
                         [&frame] { ConvertActiveDocument(frame); });
        QObject::connect(dialog, &frmConvSet::convertAndSaveRequested, &frame,
                         [&frame] { ConvertAndSaveActiveDocument(frame); });
        frame.frmConvSetWindow = dialog;
    }
    return *frame.frmConvSetWindow;
}

} // namespace

ConversionOptions CurrentConversionOptions(frmMDI &frame)
{
    return settingsDialog(frame).options();
}

void ConvertActiveDocument(frmMDI &frame)
{
    frmNotePad *editor = frame.ActiveForm();
    if (!editor)
        return;
    const QString text = editor->Text1->Text();
    const QString result = convertText(text, CurrentConversionOptions(frame));
    frame.frmBytes->setText(bytesLabel(text.size(), result.size()));
    editor->Text1->setText(result);
}

void ShowConvertSettings(frmMDI &frame)
{
    frmConvSet &dialog = settingsDialog(frame);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

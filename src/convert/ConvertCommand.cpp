#include "convert/ConvertCommand.h"

#include "convert/ConversionPipeline.h"
#include "convert/frmConvSet.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QLabel>

namespace {

frmConvSet &settingsDialog(frmMDI &frame)
{
    if (!frame.frmConvSetWindow)
        frame.frmConvSetWindow = new frmConvSet(&frame);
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

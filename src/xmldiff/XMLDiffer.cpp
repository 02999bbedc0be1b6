/*
 * Opens the XML differ dialog, fills its two file labels from the open-file dialog, and runs the
 * node existence comparison. The dialog is made once, kept on the frame and brought back to the
 * front after each use. A comparison that cannot load a file ends in a message box; otherwise the
 * report goes into a new editor.
 */
#include "xmldiff/XMLDiffer.h"

#include "files/FileCommands.h"
#include "ui/BusyCursor.h"
#include "ui/UiServices.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"
#include "xmldiff/NodeExistence.h"
#include "xmldiff/frmXMLDiffer.h"

#include <QLabel>

namespace {

// Shows, raises and activates the dialog, so it comes back in front with focus whether it was
// hidden or only behind another window.
void showAgain(frmXMLDiffer &dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

QString loadFailureMessage(const XmlLoadError &error)
{
    QString message = QStringLiteral("The XML file could not be loaded:\r\n%1\r\n\r\n%2").arg(error.path, error.reason);
    // A line of 0 means the failure has no place in the text, such as a file that cannot be
    // opened, so line and column are added only when positive.
    if (error.line > 0)
        message += QStringLiteral("\r\nLine %1, column %2.").arg(error.line).arg(error.column);
    return message;
}

} // namespace

void ShowXmlDiffer(frmMDI &frame)
{
    // The dialog is created on first use and stored on the frame, so later calls reuse it with its
    // labels as they were.
    if (!frame.frmXMLDifferWindow)
        frame.frmXMLDifferWindow = new frmXMLDiffer(frame);
    showAgain(*frame.frmXMLDifferWindow);
}

void PickXmlFile(frmMDI &frame, frmXMLDiffer &dialog, int n)
{
    OpenFileWithDialog(frame, kXmlFilter);
    // The label takes what the dialog holds: the chosen path, also one too
    // large to open in an editor, or the empty text after a cancel.
    const QString path = frame.CMDialog1.FileName;
    (n == 1 ? dialog.frmXMLFileA : dialog.frmXMLFileB)->setText(path);
    // Runs after the label changes, so the compare button is judged from the new path.
    dialog.updateCompareButton();
    showAgain(dialog);
}

void CompareNodeExistence(frmMDI &frame, const QString &path1, const QString &path2, const QString &ignoreNames)
{
    NodeExistenceResult result;
    {
        // The busy cursor is scoped to the comparison alone, so it is gone before the message box
        // or the editor appears.
        BusyCursor busy;
        result = compareNodeExistence(path1, path2, IgnoreList(ignoreNames));
    }
    if (!result.ok) {
        ui().MsgBox(loadFailureMessage(result.error), MsgBoxStyle::Exclamation);
        return;
    }
    frmNotePad *log = frame.OpenNewEditor(QStringLiteral("DiffLog.txt"));
    // The editor opens even when nothing is reported and then stays empty.
    if (log && result.reported > 0)
        log->Text1->setText(result.logText());
}

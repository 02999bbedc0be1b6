/*
 * Connects the XML Differ dialog to the commands. ShowXmlDiffer reuses the dialog while it lives
 * as a direct child of the frame, and otherwise builds it and wires its pick and compare signals.
 * A compare reads the dialog's fields when pressed and runs either the full comparison or the
 * node-existence comparison, whose report goes into a new editor.
 */
#include "commands/xmldiff/XMLDiffer.h"

#include "commands/files/FileCommands.h"
#include "commands/xmldiff/FullComparison.h"
#include "commands/xmldiff/frmXMLDiffer.h"
#include "core/xmldiff/FullDiff.h"
#include "core/xmldiff/NodeExistence.h"
#include "core/xmldiff/XmlLoadMessage.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/BusyCursor.h"
#include "ui/ShowWindow.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void ShowXmlDiffer(Host &host)
{
    QWidget *frame = host.frameWindow();
    // The dialog deletes itself on close, so after a close this lookup fails and a new one is
    // built; the signals are connected only here, once for each dialog.
    auto *dialog = frame->findChild<frmXMLDiffer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new frmXMLDiffer(host);
        QObject::connect(dialog, &frmXMLDiffer::pickRequested, dialog,
                         [&host, dialog](int n) { PickXmlFile(host, *dialog, n); });
        QObject::connect(dialog, &frmXMLDiffer::compareRequested, dialog, [&host, dialog] {
            // Options are read when Compare is pressed, so edits made after opening the dialog
            // count.
            if (dialog->chkFull->isChecked()) {
                FullDiffOptions options;
                options.ignoredAttributes = attributeNameList(dialog->Text1->text());
                options.keys = attributeNameList(dialog->txtKeys->text());
                options.ignoreWhitespace = dialog->chkWhitespace->isChecked();
                options.ignoreComments = dialog->chkComments->isChecked();
                options.ignoreProcessingInstructions = dialog->chkPis->isChecked();
                options.ignorePrefixes = dialog->chkPrefixes->isChecked();
                CompareFully(host, dialog->frmXMLFileA->text(), dialog->frmXMLFileB->text(), options);
                return;
            }
            CompareNodeExistence(host, dialog->frmXMLFileA->text(), dialog->frmXMLFileB->text(), dialog->Text1->text());
        });
    }
    showWithoutFocus(*dialog);
}

void PickXmlFile(Host &host, frmXMLDiffer &dialog, int n)
{
    OpenFileWithDialog(host, kXmlFilter);
    // The label takes what the dialog holds: the chosen path, also one too
    // large to open in an editor, or the empty text after a cancel.
    const QString path = host.CMDialog1().FileName;
    (n == 1 ? dialog.frmXMLFileA : dialog.frmXMLFileB)->setText(path);
    // Compare is rechecked against the new path before the dialog comes back in front.
    dialog.updateCompareButton();
    showAndActivate(dialog);
}

void CompareNodeExistence(Host &host, const QString &path1, const QString &path2, const QString &ignoreNames)
{
    NodeExistenceResult result;
    {
        BusyCursor busy;
        result = compareNodeExistence(path1, path2, IgnoreList(ignoreNames));
    }
    if (!result.ok) {
        ui().MsgBox(loadFailureMessage(result.error), MsgBoxStyle::Exclamation);
        return;
    }
    Editor *log = host.OpenNewEditor(QStringLiteral("DiffLog.txt"));
    // The log editor opens even with nothing reported; text is written only for a positive count.
    if (log && result.reported > 0)
        log->Text1->setText(result.logText());
}

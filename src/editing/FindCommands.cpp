/*
 * Runs Find and Find Next against the frame's shared FindState. FindCommand fills a modal dialog
 * from the editor's selection or the last search text. FindNextMatch searches the active editor's
 * text from its selection start and selects what it finds. FindNextCommand chooses between the
 * two.
 */
#include "editing/FindCommands.h"

#include "editing/FindSearch.h"
#include "editing/frmFind.h"
#include "ui/UiServices.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QCheckBox>
#include <QLineEdit>

void FindNextMatch(frmMDI &frame)
{
    frmNotePad *editor = frame.ActiveForm();
    if (!editor)
        return;
    TextBox *box = editor->Text1;
    const FindMatch match = findNext(box->Text(), box->SelStart(), frame.Find);
    if (match.found) {
        box->setSelStart(match.selStart);
        box->setSelLength(match.selLength);
    } else {
        // The text as typed, not upper-cased.
        ui().MsgBox(QStringLiteral("Cannot find \"") + frame.Find.gSearchText + u'"', MsgBoxStyle::OKOnly);
    }
}

void FindCommand(frmNotePad &editor)
{
    frmMDI &frame = editor.frame();
    FindState &state = frame.Find;
    const QString selected = editor.Text1->SelText();

    // A fresh dialog each time: it is gone once it closes.
    frmFind dialog(frame);
    dialog.Text1->setText(selected.isEmpty() ? state.gSearchText : selected);
    state.gNewSearch = true;
    if (state.gSearchMatchCase != 0)
        dialog.chkCase->setChecked(true);
    ui().showModal(dialog);
}

void FindNextCommand(frmNotePad &editor)
{
    // With no search text yet, Find Next opens the dialog instead, so there is something to search
    // for.
    if (editor.frame().Find.gSearchText.isEmpty())
        FindCommand(editor);
    else
        FindNextMatch(editor.frame());
}

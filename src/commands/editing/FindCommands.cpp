/*
 * The Find commands share the Host's FindState. FindCommand presets and shows a modal Find dialog
 * whose findRequested signal runs FindNextMatch. FindNextCommand goes straight to FindNextMatch
 * once a search text exists. FindNextMatch searches the whole text from the selection start, then
 * selects the match.
 */
#include "commands/editing/FindCommands.h"

#include "commands/editing/frmFind.h"
#include "core/editing/FindSearch.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QLineEdit>

void FindNextMatch(Host &host)
{
    Editor *editor = host.ActiveForm();
    if (!editor)
        return;
    TextBox *box = editor->Text1;
    // The search starts at SelStart, not at the end of the selection; what that means for a match
    // already selected is up to findNext and the state.
    const FindMatch match = findNext(box->Text(), box->SelStart(), host.findState());
    if (match.found) {
        box->setSelStart(match.selStart);
        box->setSelLength(match.selLength);
    } else {
        // The text as typed, not upper-cased.
        ui().MsgBox(QStringLiteral("Cannot find \"") + host.findState().gSearchText + u'"', MsgBoxStyle::OKOnly);
    }
}

void FindCommand(Host &host, Editor &editor)
{
    FindState &state = host.findState();
    const QString selected = editor.Text1->SelText();

    // A fresh dialog each time: it is gone once it closes.
    frmFind dialog(host);
    // The dialog is also the connection's context, so the connection ends when this local dialog
    // is destroyed on return.
    QObject::connect(&dialog, &frmFind::findRequested, &dialog, [&host] { FindNextMatch(host); });
    dialog.Text1->setText(selected.isEmpty() ? state.gSearchText : selected);
    state.gNewSearch = true;
    // This only ever checks the box; a zero gSearchMatchCase leaves the box as the dialog set it.
    if (state.gSearchMatchCase != 0)
        dialog.chkCase->setChecked(true);
    ui().showModal(dialog);
}

void FindNextCommand(Host &host, Editor &editor)
{
    if (host.findState().gSearchText.isEmpty())
        FindCommand(host, editor);
    else
        FindNextMatch(host);
}

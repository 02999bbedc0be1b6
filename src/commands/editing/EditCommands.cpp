/*
 * Implements the Edit and Search > Go to Line commands. The clipboard commands, Delete and Select
 * All find the active editor's text box with activeTextBox and return when there is none. When the
 * box holds several selections, they hand the work to the multi-selection helpers (selectionsText,
 * replaceEachSelection, deleteInEachSelection); otherwise they act on the single selection. Undo,
 * Redo, Go to Line and Time/Date are given their Editor by the caller and use its text box
 * directly.
 */
#include "commands/editing/EditCommands.h"

#include "core/editing/DeleteRule.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <algorithm>

namespace {

// The focused control of the active window, which in an editor is always its
// text box; null with no editor open (the toolbar images may still be shown).
TextBox *activeTextBox(const Host &host)
{
    Editor *editor = host.ActiveForm();
    return editor ? editor->Text1 : nullptr;
}

} // namespace

void CopySelection(Host &host)
{
    // With several selections, the clipboard gets the combined text that selectionsText builds;
    // otherwise it gets SelText.
    if (TextBox *box = activeTextBox(host))
        ui().setClipboardText(hasSeveralSelections(*box) ? selectionsText(*box) : box->SelText());
}

void CutSelection(Host &host)
{
    if (TextBox *box = activeTextBox(host)) {
        if (hasSeveralSelections(*box)) {
            // The clipboard is filled before the selections are emptied, since afterwards their
            // text is gone.
            ui().setClipboardText(selectionsText(*box));
            replaceEachSelection(*box, QString());
            return;
        }
        ui().setClipboardText(box->SelText());
        box->setSelText(QString());
    }
}

void PasteClipboard(Host &host)
{
    TextBox *box = activeTextBox(host);
    if (box && hasSeveralSelections(*box))
        replaceEachSelection(*box, ui().clipboardText());
    else if (box)
        box->setSelText(ui().clipboardText());
}

void DeleteSelection(Host &host)
{
    TextBox *box = activeTextBox(host);
    if (!box)
        return;
    if (hasSeveralSelections(*box)) {
        deleteInEachSelection(*box);
        return;
    }
    // The selection, or the two units after the caret, decide what goes; a
    // keystroke must not copy a whole large document.
    const int start = box->SelStart();
    const int length = box->SelLength();
    const std::optional<TextRange> range = deleteRange(box->textMid(start, std::max(length, 2)), 0, length);
    // When deleteRange returns no range, nothing is deleted and the selection stays as it was.
    if (!range)
        return;
    // The range is relative to the slice that was read, so start is added back. A range of start 0
    // and length 2 with the caret at 10 selects 10 to 12 and deletes it.
    box->setSelStart(start + range->start);
    box->setSelLength(range->length);
    box->setSelText(QString());
}

void SelectAll(Host &host)
{
    if (TextBox *box = activeTextBox(host)) {
        box->setSelStart(0);
        box->setSelLength(box->textLength());
    }
}

void UndoEdit(Host &, Editor &editor)
{
    editor.Text1->undo();
}

void RedoEdit(Host &, Editor &editor)
{
    editor.Text1->redo();
}

void GoToLine(Host &, Editor &editor)
{
    TextBox *box = editor.Text1;
    const int lines = box->lines();
    const std::optional<QString> answer = ui().InputBox(QStringLiteral("Line number (1 to %1):").arg(lines),
                                                        QStringLiteral("Go to Line"), QString::number(box->caretLine()));
    if (!answer)
        return;
    bool ok = false;
    // The answer is trimmed first, so " 12 " is accepted; text that is not a number, 0, or a value
    // above the line count is refused with a message.
    const int line = answer->trimmed().toInt(&ok);
    if (!ok || line < 1 || line > lines) {
        ui().MsgBox(QStringLiteral("There is no line \"%1\": the text has lines 1 to %2.").arg(answer->trimmed()).arg(lines),
                    MsgBoxStyle::Exclamation);
        return;
    }
    box->setCursorPosition(line - 1, 0);
    box->ensureLineVisible(line - 1);
}

void InsertTimeDate(Editor &editor)
{
    editor.Text1->setSelText(ui().dateTimeText());
}

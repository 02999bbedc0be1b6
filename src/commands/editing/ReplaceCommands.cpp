/*
 * Carries out the Replace dialog's three buttons on the active editor's text box. Each command
 * first goes through compile, which reports a bad expression or replacement and yields nothing, so
 * the command stops. The command then searches a copy of the box's text and writes back only what
 * changed. ReplaceFindNext and ReplaceCurrent both end in selectNext, which selects a match or
 * says none was found. ReplaceDialog builds the single dialog on first use, as a direct child of
 * the frame window, and wires its three signals to these commands.
 */
#include "commands/editing/ReplaceCommands.h"

#include "commands/editing/frmReplace.h"
#include "core/editing/FileSearch.h"
#include "core/editing/ReplacementTemplate.h"
#include "core/editing/TextReplace.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/BusyCursor.h"
#include "ui/ShowWindow.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QLineEdit>

#include <optional>

namespace {

// The compiled search, or nothing after telling the user why it cannot run.
std::optional<TextSearch> compile(const ReplaceRequest &request, const ReplacementTemplate *replacement = nullptr)
{
    TextSearch search(request.findText, request.options);
    // An empty find text stops the command silently, with no message.
    if (request.findText.isEmpty())
        return std::nullopt;
    QString error = search.errorMessage();
    // The replacement is checked only once the expression itself compiles, so at most one message
    // is shown.
    if (error.isEmpty() && replacement)
        error = replacementError(search, *replacement);
    if (!error.isEmpty()) {
        ui().MsgBox(error, MsgBoxStyle::Exclamation);
        return std::nullopt;
    }
    return search;
}

// Tells the user that the engine gave up; false when it did not.
bool gaveUp(const SearchEnd &end)
{
    if (end.status != SearchEnd::GaveUp)
        return false;
    ui().MsgBox(end.error, MsgBoxStyle::Exclamation);
    return true;
}

// Selects the first match at `from` or later. An empty match where an
// empty selection already stands is passed over, so Find Next moves on.
void selectNext(TextBox &box, const TextSearch &search, const QString &text, qsizetype from, const QString &findText)
{
    SearchEnd end;
    TextMatch match = search.find(text, from, text.size(), &end);
    // With an empty caret at 5 and a pattern that can match nothing, the first search finds the
    // empty match at 5 again; retrying from 6 moves past it rather than reselecting the same spot.
    if (match.found() && match.length == 0 && match.start == box.SelStart() && box.SelLength() == 0)
        match = search.find(text, from + 1, text.size(), &end);
    // When the search was retried, the end of the retry decides whether a give-up is reported.
    if (gaveUp(end))
        return;
    if (!match.found()) {
        ui().MsgBox(QStringLiteral("Cannot find \"") + findText + u'"', MsgBoxStyle::OKOnly);
        return;
    }
    box.setSelStart(int(match.start));
    box.setSelLength(int(match.length));
    box.ensureCursorVisible();
}

} // namespace

void ReplaceFindNext(Host &host, const ReplaceRequest &request)
{
    Editor *editor = host.ActiveForm();
    const std::optional<TextSearch> search = compile(request);
    if (!editor || !search)
        return;
    TextBox &box = *editor->Text1;
    // The search starts at the selection's end, so a match that is already selected is stepped
    // over.
    selectNext(box, *search, box.Text(), box.SelStart() + box.SelLength(), request.findText);
}

void ReplaceCurrent(Host &host, const ReplaceRequest &request)
{
    Editor *editor = host.ActiveForm();
    const ReplacementTemplate replacement(request.replacement, request.options.regularExpression);
    const std::optional<TextSearch> search = compile(request, &replacement);
    if (!editor || !search)
        return;
    TextBox &box = *editor->Text1;
    QString text = box.Text();
    const int start = box.SelStart();
    SearchEnd end;
    const TextMatch current = search->matchExactly(text, start, box.SelLength(), &end);
    if (gaveUp(end))
        return;
    // When the selection is not exactly a match, nothing is replaced and the command acts as Find
    // Next from the selection's end.
    if (!current.found()) {
        selectNext(box, *search, text, start + box.SelLength(), request.findText);
        return;
    }
    const QString replaced = replacementFor(current, replacement);
    box.setSelText(replaced);
    // The local copy is patched the same way, so the following search sees the text as the box now
    // holds it without reading it back.
    text.replace(start, current.length, replaced);
    // After an empty match, the next one is looked for a character on.
    const qsizetype from = start + replaced.size() + (current.length == 0 ? 1 : 0);
    selectNext(box, *search, text, from, request.findText);
}

void ReplaceAllInEditor(Host &host, const ReplaceRequest &request)
{
    Editor *editor = host.ActiveForm();
    const ReplacementTemplate replacement(request.replacement, request.options.regularExpression);
    const std::optional<TextSearch> search = compile(request, &replacement);
    if (!editor || !search)
        return;
    TextBox &box = *editor->Text1;
    const int selStart = box.SelStart();
    const int selEnd = selStart + box.SelLength();
    ReplaceOutcome outcome;
    {
        // The busy cursor lives only for this block, so it is gone before any message box below.
        BusyCursor busy;
        // The one copy of the document; only the span from the first match to
        // the last is handed back to the text box.
        const QString text = box.Text();
        // With In Selection the range is the selection; otherwise it is the whole text.
        const qsizetype from = request.inSelection ? selStart : 0;
        const qsizetype to = request.inSelection ? selEnd : text.size();
        outcome = replaceAll(text, from, to, *search, replacement);
        // With no match the text box is not touched at all.
        if (outcome.count > 0) {
            box.replaceRange(int(outcome.spanStart), int(outcome.spanEnd), outcome.replaced);
            if (request.inSelection) {
                box.setSelStart(selStart);
                // The selection end moves by how much the span grew or shrank: selection 10 to 30
                // and span 12 to 20 replaced by 5 characters gives length 30 + 5 - 8 - 10 = 17.
                box.setSelLength(int(selEnd + outcome.replaced.size() - (outcome.spanEnd - outcome.spanStart))
                                 - selStart);
            }
        }
    }
    // A give-up is reported after any replacements already written back, and then no count is
    // shown.
    if (gaveUp(outcome.end))
        return;
    host.showStatusMessage(countOf(int(outcome.count), QStringLiteral("replacement"), QStringLiteral("replacements")));
}

frmReplace &ReplaceDialog(Host &host)
{
    QWidget *frame = host.frameWindow();
    // Only a direct child of the frame is looked for, so later calls find the dialog made on the
    // first.
    if (auto *dialog = frame->findChild<frmReplace *>(QString(), Qt::FindDirectChildrenOnly))
        return *dialog;
    auto *dialog = new frmReplace(host);
    // Each connection has the dialog as its context, so it ends when the dialog is destroyed; host
    // is captured by reference.
    QObject::connect(dialog, &frmReplace::findNextRequested, dialog,
                     [&host](const ReplaceRequest &request) { ReplaceFindNext(host, request); });
    QObject::connect(dialog, &frmReplace::replaceRequested, dialog,
                     [&host](const ReplaceRequest &request) { ReplaceCurrent(host, request); });
    QObject::connect(dialog, &frmReplace::replaceAllRequested, dialog,
                     [&host](const ReplaceRequest &request) { ReplaceAllInEditor(host, request); });
    return *dialog;
}

void ReplaceCommand(Host &host, Editor &editor)
{
    frmReplace &dialog = ReplaceDialog(host);
    const QString selected = editor.Text1->SelText();
    // A selection holding a line break turns In Selection on and leaves the find text alone; a
    // one-line selection becomes the find text and turns In Selection off.
    if (selected.contains(u'\n') || selected.contains(u'\r')) {
        // A block of lines is where to replace, not what.
        dialog.chkInSelection->setChecked(true);
    } else if (!selected.isEmpty()) {
        dialog.txtFind->setText(selected);
        dialog.chkInSelection->setChecked(false);
    } else if (dialog.txtFind->text().isEmpty()) {
        // The text last searched for with Find, as a start.
        dialog.txtFind->setText(host.findState().gSearchText);
    }
    showAndActivate(dialog);
    // Focus and a full selection go to the find box, so typing at once replaces the preset text.
    dialog.txtFind->setFocus();
    dialog.txtFind->selectAll();
}

/*
 * Builds the Edit and Options menu items for comment toggling and automatic tag closing, and does
 * the toggle itself. ToggleComment widens the selection to whole lines and picks the comment
 * syntax from the text just before a point in them. It hands the lines to toggleComment and writes
 * back only when the text changed. setCloseTags stores the choice and passes it at once to every
 * open editor's MarkupTyping, so open editors follow it without being reopened.
 */
#include "commands/markup/MarkupCommandSet.h"

#include "commands/files/SettingsNotice.h"
#include "core/editing/CommentToggle.h"
#include "core/editing/MarkupContext.h"
#include "core/files/SettingsStore.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/MarkupTyping.h"
#include "textbox/TextBox.h"

#include <QAction>

namespace {

void setCloseTags(Host &host, bool on)
{
    SettingsStore store;
    // A failed write only shows a notice; the open editors below still change, so the option holds
    // for this session either way.
    if (!store.WriteSetting(QLatin1String(kCloseTagsSection), QLatin1String(kCloseTagsKey),
                            on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    // Each text box carries its own MarkupTyping child; a box without one is passed over.
    for (Editor *editor : host.openEditors()) {
        if (auto *typing = editor->Text1->findChild<MarkupTyping *>())
            typing->setCloseTags(on);
    }
}

} // namespace

void ToggleComment(TextBox &box)
{
    const int selStart = box.SelStart();
    const int selEnd = selStart + box.SelLength();
    // Selection ends are character indices; Scintilla works in bytes, so they are converted before
    // asking for line numbers.
    const long first = box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, box.bytePosition(selStart));
    long last = box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, box.bytePosition(selEnd));
    // Lines selected whole end at the start of the next one, which stays out.
    if (last > first && box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last) == box.bytePosition(selEnd))
        --last;
    // linesStart..linesEnd runs from the first line's start to the last line's end, without its
    // line break, back in character indices.
    const int linesStart = box.textIndex(box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first));
    const int linesEnd = box.textIndex(box.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, last));
    const QString lines = box.textMid(linesStart, linesEnd - linesStart);

    // The language of the selection within a line, else of the lines' text.
    int at = selStart;
    // Across lines, or with no selection, the language is taken at the lines' first non-blank
    // character: for "    <p>" that is linesStart + 4.
    if (first != last || selStart == selEnd) {
        qsizetype text = 0;
        while (text < lines.size() && (lines[text] == u' ' || lines[text] == u'\t'))
            ++text;
        at = linesStart + int(text);
    }
    // Only up to kMarkupReach characters before the point are read, clamped at 0 near the start of
    // the document.
    const int from = std::max(0, at - int(kMarkupReach));
    const CommentSyntax syntax = commentSyntaxAt(box.language(), box.textMid(from, at - from), at - from);

    // Selection ends go in relative to the lines; selEnd is capped at linesEnd since a selection
    // ending at the start of the next line goes past the last line kept.
    const CommentToggle toggle = toggleComment(lines, selStart - linesStart, std::min(selEnd, linesEnd) - linesStart,
                                               syntax);
    // Identical text means there was nothing to toggle: no edit is made and the selection stays as
    // it was.
    if (toggle.text == lines)
        return;
    box.replaceRange(linesStart, linesEnd, toggle.text);
    // toggle's selection is relative to the lines' text, so linesStart is added back.
    box.setSelStart(linesStart + int(toggle.selStart));
    box.setSelLength(int(toggle.selEnd - toggle.selStart));
}

// The separator and Toggle Comment show only in editor windows; Close Tags' check mark is read
// from the stored setting.
CommandSet markupCommandSet()
{
    CommandSet set;
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuESepMarkup", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditToggleComment", .caption = "Toggle Co&mment",
         .run = onEditor([](Host &, Editor &editor) { ToggleComment(*editor.Text1); }),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Slash), .windows = InEditor},
        {.menu = "mnuOptions", .objectName = "mnuOptionsCloseTags", .caption = "&Close Tags Automatically",
         .run = [](Host &host, QAction &item) { setCloseTags(host, item.isChecked()); }, .checkable = true,
         .checked = [](Host &) { return MarkupTyping::storedCloseTags(); }},
    };
    return set;
}

/*
 * Provides the abbreviation menu commands and the per-editor setup for Tab expansion. The Tab
 * option lives in SettingsStore under the Options section and the AbbreviationsOnTab key.
 * applyAbbreviationOptions gives a new editor's text box its AbbreviationKeys object and sets the
 * menu check mark from that setting. Choosing the menu item writes the setting and pushes it to
 * every open editor. Expand and Wrap act on the active editor's text box and report any failure in
 * the status bar.
 */
#include "commands/abbreviations/AbbreviationCommands.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/AbbreviationKeys.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QAction>

namespace {

// These are the setting's section and key, and the object name of the menu item whose check mark
// mirrors it; kTabItem must match the objectName given in abbreviationCommandSet.
const QString kSection = QStringLiteral("Options");
const QString kTabKey = QStringLiteral("AbbreviationsOnTab");
const QString kTabItem = QStringLiteral("mnuOptionsAbbreviationTab");

// On until the user switches it off.
bool tabExpands()
{
    return SettingsStore().ReadSetting(kSection, kTabKey) != u"0";
}

// A failed write is reported to the user, but the new value is still applied to every open editor.
void setTabExpands(Host &host, bool on)
{
    SettingsStore store;
    if (!store.WriteSetting(kSection, kTabKey, on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    for (Editor *editor : host.openEditors()) {
        // Text boxes without an AbbreviationKeys object are skipped; applyAbbreviationOptions is
        // what attaches one.
        if (AbbreviationKeys *keys = AbbreviationKeys::of(*editor->Text1))
            keys->setTabExpands(on);
        // Each editor has its own copy of the item, found by object name, so every copy is set to
        // match.
        for (QAction *item : menuItems(editor->menus(), kTabItem))
            item->setChecked(on);
    }
}

void expandAtCaret(Host &host, Editor &editor)
{
    const AbbreviationOutcome outcome = expandAbbreviationAtCaret(*editor.Text1, false);
    // An empty reason falls back to a generic message.
    if (!outcome.done)
        host.showStatusMessage(outcome.reason.isEmpty() ? QStringLiteral("No abbreviation before the caret.")
                                                        : outcome.reason);
}

void wrapSelection(Host &host, Editor &editor)
{
    TextBox &box = *editor.Text1;
    if (box.SelLength() == 0) {
        host.showStatusMessage(QStringLiteral("Select the text to wrap first."));
        return;
    }
    const std::optional<QString> abbreviation =
        ui().InputBox(QStringLiteral("Abbreviation:"), QStringLiteral("Wrap with Abbreviation"), QString());
    // nullopt means the input box was cancelled; an empty answer is still passed to
    // wrapWithAbbreviation.
    if (!abbreviation)
        return;
    const AbbreviationOutcome outcome = wrapWithAbbreviation(box, *abbreviation);
    if (!outcome.done)
        host.showStatusMessage(outcome.reason);
}

} // namespace

void applyAbbreviationOptions(Host &host, Editor &editor)
{
    // AbbreviationKeys::of finds an object already attached, so a repeat call only refreshes the
    // state and adds no second status-bar connection.
    AbbreviationKeys *keys = AbbreviationKeys::of(*editor.Text1);
    if (!keys) {
        keys = new AbbreviationKeys(*editor.Text1);
        // The connection lasts as long as keys does; host is captured by reference, so it must
        // outlive keys.
        QObject::connect(keys, &AbbreviationKeys::refused, keys,
                         [&host](const QString &reason) { host.showStatusMessage(reason); });
    }
    const bool on = tabExpands();
    keys->setTabExpands(on);
    for (QAction *item : menuItems(editor.menus(), kTabItem))
        item->setChecked(on);
}

CommandSet abbreviationCommandSet()
{
    CommandSet set;
    // The first item has no caption and acts as the separator before the two Edit items. The Tab
    // option has no checked callback: applyAbbreviationOptions and setTabExpands set its check
    // mark instead.
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuESepAbbreviation", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditExpandAbbreviation", .caption = "E&xpand Abbreviation",
         .run = onEditor(expandAtCaret), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_E), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditWrapAbbreviation", .caption = "&Wrap with Abbreviation...",
         .run = onEditor(wrapSelection), .windows = InEditor},
        // The item has flipped its own check mark when it was chosen.
        {.menu = "mnuOptions", .objectName = "mnuOptionsAbbreviationTab", .caption = "Expand &Abbreviations with Tab",
         .run = [](Host &host, QAction &item) { setTabExpands(host, item.isChecked()); }, .windows = InEditor,
         .checkable = true},
    };
    return set;
}

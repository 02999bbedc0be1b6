/*
 * Provides the Complete command and the complete-as-you-type option, which lives in SettingsStore
 * under Options and CompleteAsYouType. Switching the option writes the setting and then reapplies
 * it to every open editor's text box. applyCompletionOptions reads the setting afresh on each
 * call.
 */
#include "commands/completion/CompletionCommandSet.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "textbox/TextCompletion.h"

#include <QAction>

namespace {

const QString kSection = QStringLiteral("Options");
const QString kAsYouTypeKey = QStringLiteral("CompleteAsYouType");

// On until the user switches it off.
bool completesAsYouType()
{
    return SettingsStore().ReadSetting(kSection, kAsYouTypeKey) != u"0";
}

void setCompletesAsYouType(Host &host, bool on)
{
    // A failed write is reported. Each editor then takes the value read back from the store, not
    // `on`.
    SettingsStore store;
    if (!store.WriteSetting(kSection, kAsYouTypeKey, on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    for (Editor *editor : host.openEditors())
        applyCompletionOptions(*editor->Text1);
}

void complete(Host &, Editor &editor)
{
    // A text box with no TextCompletion attached makes Complete do nothing.
    if (TextCompletion *completion = TextCompletion::of(*editor.Text1))
        completion->complete();
}

} // namespace

void applyCompletionOptions(TextBox &box)
{
    // Boxes without a TextCompletion object are left as they are.
    if (TextCompletion *completion = TextCompletion::of(box))
        completion->setAsYouType(completesAsYouType());
}

CommandSet completionCommandSet()
{
    CommandSet set;
    // The checked callback reads the stored setting to draw the option's check mark.
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuEditComplete", .caption = "Co&mplete", .run = onEditor(complete),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Space), .windows = InEditor},
        {.menu = "mnuOptions", .objectName = "mnuOptionsCompleteAsYouType", .caption = "Complete as You T&ype",
         .run = [](Host &host, QAction &item) { setCompletesAsYouType(host, item.isChecked()); },
         .windows = InEditor, .checkable = true, .checked = [](Host &) { return completesAsYouType(); }},
    };
    return set;
}

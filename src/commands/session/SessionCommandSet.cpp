/*
 * Stores the Keep Untitled Documents on Exit choice as "1" or "0" under Options in the settings
 * store, and offers it as a checkable Options menu command whose tick is read back from the store.
 */
#include "commands/session/SessionCommandSet.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"

#include <QAction>

namespace {

const QString kSection = QStringLiteral("Options");
const QString kKeepUntitledKey = QStringLiteral("KeepUntitledOnExit");

void setKeepsUntitledOnExit(bool on)
{
    SettingsStore store;
    // A failed write is reported to the user.
    if (!store.WriteSetting(kSection, kKeepUntitledKey, on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
}

} // namespace

bool keepsUntitledOnExit()
{
    // Any value other than "1", an absent key included, reads as off.
    return SettingsStore().ReadSetting(kSection, kKeepUntitledKey) == u"1";
}

CommandSet sessionCommandSet()
{
    CommandSet set;
    set.items = {
        {.menu = "mnuOptions", .objectName = "mnuOptionsKeepUntitled", .caption = "&Keep Untitled Documents on Exit",
         .run = [](Host &, QAction &item) { setKeepsUntitledOnExit(item.isChecked()); }, .windows = InEditor,
         .checkable = true, .checked = [](Host &) { return keepsUntitledOnExit(); }},
    };
    return set;
}

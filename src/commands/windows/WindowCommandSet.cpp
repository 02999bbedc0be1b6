#include "commands/windows/WindowCommandSet.h"

#include "commands/files/ManyDocuments.h"
#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"
#include "host/Host.h"

#include <QAction>

namespace {

const QString kWindowSection = QStringLiteral("Window");
const QString kTabbedViewKey = QStringLiteral("TabbedView");

void setTabbedView(Host &host, bool tabbed)
{
    SettingsStore store;
    if (!store.WriteSetting(kWindowSection, kTabbedViewKey, tabbed ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    host.setTabbedView(tabbed);
}

} // namespace

void applyWindowOptions(Host &host)
{
    // Windows, as always, until the user picks tabs.
    host.setTabbedView(SettingsStore().ReadSetting(kWindowSection, kTabbedViewKey) == u"1");
}

CommandSet windowCommandSet()
{
    CommandSet set;
    // Below the arrangement items, above the window list made when the menu shows.
    set.items = {
        {.menu = "mnuWindow", .objectName = "mnuWindowCloseAll", .caption = "C&lose All",
         .run = [](Host &host, QAction &) { CloseAllCommand(host); }, .windows = InEditor},
        // The item has flipped its own check mark when it was chosen.
        {.menu = "mnuWindow", .objectName = "mnuWindowTabbedView", .caption = "Ta&bbed View",
         .run = [](Host &host, QAction &item) { setTabbedView(host, item.isChecked()); }, .windows = InEditor,
         .checkable = true, .checked = [](Host &host) { return host.isTabbedView(); }},
    };
    return set;
}

#include "commands/windows/WindowCommandSet.h"

#include "commands/files/ManyDocuments.h"
#include "host/Host.h"

#include <QAction>

CommandSet windowCommandSet()
{
    CommandSet set;
    // Below the arrangement items, above the window list made when the menu shows.
    set.items = {
        {.menu = "mnuWindow", .objectName = "mnuWindowCloseAll", .caption = "C&lose All",
         .run = [](Host &host, QAction &) { CloseAllCommand(host); }, .windows = InEditor},
    };
    return set;
}

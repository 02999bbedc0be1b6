/*
 * Adds Quick Open to the File menu after its own separator, with no window restriction, and Go to
 * Symbol to the Search menu after another, both only in editor windows; the last item's run goes
 * through onEditor.
 */
#include "commands/navigation/NavigationCommands.h"

#include "commands/navigation/GoToSymbol.h"
#include "commands/navigation/QuickOpen.h"
#include "host/CommandHelpers.h"

CommandSet navigationCommandSet()
{
    CommandSet set;
    set.items = {
        {.menu = "mnuFile", .objectName = "mnuFSepQuickOpen"},
        {.menu = "mnuFile", .objectName = "mnuFileQuickOpen", .caption = "&Quick Open...",
         .run = [](Host &host, QAction &) { QuickOpen(host); }, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_P)},
        {.menu = "mnuSearch", .objectName = "mnuSSepNavigation", .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchGoToSymbol", .caption = "Go to S&ymbol...",
         .run = onEditor(GoToSymbol), .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         .windows = InEditor},
    };
    return set;
}

/*
 * Builds the command set for editor windows: the Edit and Search menus, their items and three
 * toolbar images. Items whose command takes an Editor are wrapped with onEditor; the clipboard and
 * selection commands, which look up the active text box through the Host themselves, are wrapped
 * with runs. Time/Date has its own lambda because its command takes neither form. The function
 * keeps no state and returns a fresh set on each call.
 */
#include "commands/editing/EditCommandSet.h"

#include "commands/editing/EditCommands.h"
#include "commands/editing/FindCommands.h"
#include "commands/editing/FindInFilesCommands.h"
#include "commands/editing/ReplaceCommands.h"
#include "host/CommandHelpers.h"

namespace {

// A menu item that runs `command` on the active editor's text box.
std::function<void(Host &, QAction &)> runs(void (*command)(Host &))
{
    // The function pointer is captured by value, so the returned function stays valid after runs
    // returns; the QAction is ignored because these commands find their editor through the Host.
    return [command](Host &host, QAction &) { command(host); };
}

} // namespace

CommandSet editCommandSet()
{
    CommandSet set;
    // Each item below names its menu by one of these objectName strings, so a menu's name and its
    // items' .menu value must stay the same text.
    set.menus = {
        {.objectName = "mnuEdit", .caption = "&Edit", .position = 20, .windows = InEditor},
        {.objectName = "mnuSearch", .caption = "&Search", .position = 30, .windows = InEditor},
    };
    // Cut, Copy, Paste, Delete and Select All go through runs, so the menu and the toolbar reach
    // the same Host-only functions; Undo, Redo and the Search items go through onEditor and are
    // handed an Editor. Redo has two shortcuts: Ctrl+Y and Ctrl+Shift+Z.
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuEditUndo", .caption = "&Undo", .run = onEditor(UndoEdit),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditRedo", .caption = "&Redo", .run = onEditor(RedoEdit),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Y), .alternateShortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
         .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuESep0", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditCut", .caption = "Cu&t", .run = runs(CutSelection),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_X), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditCopy", .caption = "&Copy", .run = runs(CopySelection),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_C), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditPaste", .caption = "&Paste", .run = runs(PasteClipboard),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_V), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditDelete", .caption = "De&lete", .run = runs(DeleteSelection),
         .shortcut = QKeySequence(Qt::Key_Delete), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuESep1", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditSelectAll", .caption = "Select &All", .run = runs(SelectAll),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_A), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditTime", .caption = "Time/&Date", .run = [](Host &host, QAction &item) {
             // InsertTimeDate takes only an Editor, so this item looks the editor up from the
             // action with commandEditor and does nothing when that yields null.
             if (Editor *editor = commandEditor(host, item))
                 InsertTimeDate(*editor);
         },
         .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchFind", .caption = "&Find", .run = onEditor(FindCommand),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F), .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchFindNext", .caption = "Find &Next",
         .run = onEditor(FindNextCommand), .shortcut = QKeySequence(Qt::Key_F3), .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchReplace", .caption = "&Replace...",
         .run = onEditor(ReplaceCommand), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_H), .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchFindInFiles", .caption = "Find in F&iles...",
         .run = onEditor(FindInFilesCommand), .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
         .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchGoToLine", .caption = "&Go to Line...",
         .run = onEditor(GoToLine), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_G), .windows = InEditor},
    };
    // Each image runs the same function as its menu item, so clicking Cut on the toolbar and
    // choosing Edit > Cut behave alike; the rectangles start 360 apart along one row.
    set.toolbar = {
        {"imgCutButton", "Cut", "Cut", QRect(840, 0, 375, 330), CutSelection},
        {"imgCopyButton", "Copy", "Copy", QRect(1200, 0, 375, 330), CopySelection},
        {"imgPasteButton", "Paste", "Paste", QRect(1560, 0, 375, 330), PasteClipboard},
    };
    return set;
}

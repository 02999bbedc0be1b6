/*
 * Lists the language-server commands for the Search, Edit and Help menus. Go to Definition, Find
 * References, Rename Symbol and Format run on the active editor through onEditor. Help › Language
 * Servers opens the dialog for the host and needs no editor.
 */
#include "commands/lsp/LanguageServerCommands.h"

#include "commands/lsp/LanguageServersDialog.h"
#include "commands/lsp/LspCommands.h"
#include "host/CommandHelpers.h"

CommandSet languageServerCommandSet()
{
    CommandSet set;
    // The separator entries set the server commands apart from the rest of each menu. Every item
    // except the Help one is limited to editor windows.
    set.items = {
        {.menu = "mnuSearch", .objectName = "mnuSSepLanguageServer", .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchGoToDefinition", .caption = "Go to &Definition",
         .run = onEditor(GoToDefinition), .shortcut = QKeySequence(Qt::Key_F12), .windows = InEditor},
        {.menu = "mnuSearch", .objectName = "mnuSearchFindReferences", .caption = "Find Re&ferences",
         .run = onEditor(FindReferences), .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F12), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuESepLanguageServer", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditRenameSymbol", .caption = "Re&name Symbol...",
         .run = onEditor(RenameSymbol), .shortcut = QKeySequence(Qt::Key_F2), .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditFormatDocument", .caption = "F&ormat Document or Selection",
         .run = onEditor(FormatDocument), .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
         .windows = InEditor},
        {.menu = "mnuHelp", .objectName = "mnuHelpLanguageServers", .caption = "&Language Servers...",
         .run = [](Host &host, QAction &) { showLanguageServersDialog(host); }},
    };
    return set;
}

/*
 * Gathers the command set of every feature into one list for the main frame, which both the
 * editor's start in main and the typing benchmark hand to frmMDI. Each entry comes from its
 * feature's own factory function, and every factory is called again on each call of
 * quilletCommandSets.
 */
#include "app/CommandSets.h"

#include "commands/abbreviations/AbbreviationCommands.h"
#include "commands/completion/CompletionCommandSet.h"
#include "commands/convert/ConvertCommandSet.h"
#include "commands/editing/EditCommandSet.h"
#include "commands/files/FileCommandSet.h"
#include "commands/files/NewDocumentCommands.h"
#include "commands/indentation/IndentationCommandSet.h"
#include "commands/lines/LineCommandSet.h"
#include "commands/lsp/LanguageServerCommands.h"
#include "commands/markup/MarkupCommandSet.h"
#include "commands/navigation/NavigationCommands.h"
#include "commands/preview/PreviewCommands.h"
#include "commands/problems/ProblemsDock.h"
#include "commands/session/SessionCommandSet.h"
#include "commands/view/DisplayCommands.h"
#include "commands/view/ViewCommands.h"
#include "commands/windows/WindowCommandSet.h"
#include "commands/xml/XmlCommands.h"
#include "commands/xmldiff/XmlDiffCommandSet.h"

// A new list is built on each call, with each factory called once, so two frames made from it do
// not share one returned list; a feature left out of this list contributes no commands through it.
QList<CommandSet> quilletCommandSets()
{
    // One line each, in the order their menu items appear.
    return {
        fileCommandSet(),
        editCommandSet(),
        viewCommandSet(),
        convertCommandSet(),
        xmlDiffCommandSet(),
        markupCommandSet(),
        lineCommandSet(),
        displayCommandSet(),
        completionCommandSet(),
        indentationCommandSet(),
        newDocumentCommandSet(),
        abbreviationCommandSet(),
        windowCommandSet(),
        navigationCommandSet(),
        sessionCommandSet(),
        xmlCommandSet(),
        problemsCommandSet(),
        languageServerCommandSet(),
        previewCommandSet(),
    };
}

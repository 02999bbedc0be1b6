#include "app/CommandSets.h"

#include "commands/abbreviations/AbbreviationCommands.h"
#include "commands/convert/ConvertCommandSet.h"
#include "commands/editing/EditCommandSet.h"
#include "commands/files/FileCommandSet.h"
#include "commands/view/ViewCommands.h"
#include "commands/xmldiff/XmlDiffCommandSet.h"

QList<CommandSet> quilletCommandSets()
{
    return {fileCommandSet(), editCommandSet(), viewCommandSet(), convertCommandSet(), xmlDiffCommandSet(),
            abbreviationCommandSet()};
}

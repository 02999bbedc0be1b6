/*
 * Builds a toolbar-only command set: the Settings and Convert! buttons, each with object name,
 * rectangle and handler.
 */
#include "commands/convert/ConvertCommandSet.h"

#include "commands/convert/ConvertCommand.h"

CommandSet convertCommandSet()
{
    CommandSet set;
    set.toolbar = {
        {"Command1", "Settings", nullptr, QRect(2040, 0, 1335, 375), ShowConvertSettings},
        {"frmConvertButton", "Convert!", nullptr, QRect(3360, 0, 1095, 375), ConvertActiveDocument},
    };
    return set;
}

/*
 * Adds the one toolbar button, which opens the XML Differ dialog.
 */
#include "commands/xmldiff/XmlDiffCommandSet.h"

#include "commands/xmldiff/XMLDiffer.h"

CommandSet xmlDiffCommandSet()
{
    CommandSet set;
    set.toolbar = {
        {"Command2", "&XML Differ", nullptr, QRect(4560, 0, 1215, 375), ShowXmlDiffer},
    };
    return set;
}

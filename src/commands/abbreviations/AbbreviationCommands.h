#pragma once

#include "host/Command.h"

class Editor;
class Host;

// Edit › Expand Abbreviation (Ctrl+E) and Wrap with Abbreviation…, and
// Options › Expand Abbreviations with Tab.
CommandSet abbreviationCommandSet();

// A new editor's text box expands abbreviations on Tab as the option says,
// and tells of a refused one in the status bar; its menu shows the option.
void applyAbbreviationOptions(Host &host, Editor &editor);

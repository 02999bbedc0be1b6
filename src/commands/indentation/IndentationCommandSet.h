#pragma once

#include "host/Command.h"

// Edit › Indent and Unindent (Tab and Shift+Tab), and the status bar's
// indentation field, whose menu sets the active document's style.
CommandSet indentationCommandSet();

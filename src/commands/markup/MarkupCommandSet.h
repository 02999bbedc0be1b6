#pragma once

#include "host/Command.h"

class TextBox;

// Edit › Toggle Comment and Options › Close Tags Automatically.
CommandSet markupCommandSet();

// Comments or uncomments the selected lines, or the selection within one
// line, in the language at the selection, as one undo step.
void ToggleComment(TextBox &box);

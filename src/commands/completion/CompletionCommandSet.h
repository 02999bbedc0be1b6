#pragma once

#include "host/Command.h"

class TextBox;

// Edit › Complete (Ctrl+Space) and Options › Complete as You Type.
CommandSet completionCommandSet();

// A new text box completes as you type unless the user switched it off.
void applyCompletionOptions(TextBox &box);

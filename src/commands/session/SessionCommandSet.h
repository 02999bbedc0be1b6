#pragma once

#include "host/Command.h"

// Options › Keep Untitled Documents on Exit: never-saved texts skip the
// exit question and come back at the next start. Off until chosen, so exit
// asks about every modified text as it always has.
bool keepsUntitledOnExit();

CommandSet sessionCommandSet();

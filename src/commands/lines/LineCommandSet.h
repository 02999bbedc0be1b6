#pragma once

#include "host/Command.h"

// Edit › Line (duplicate, move, delete and join lines) and Edit › Selection
// (next occurrence, column selection, Scintilla's own line and case keys).
CommandSet lineCommandSet();

#pragma once

#include "host/Command.h"

class Host;

// The Window menu's commands over all documents: Close All, and the choice
// between overlapping windows and tabs.
CommandSet windowCommandSet();

// Brings back the view mode chosen last time, at start-up.
void applyWindowOptions(Host &host);

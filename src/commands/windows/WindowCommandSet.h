#pragma once

#include "host/Command.h"

class Host;

// The Window menu's commands over all documents: Close All, the choice
// between overlapping windows and tabs, and the keys that go from one
// document to another (Ctrl+Tab by use, Ctrl+PgDn by place).
CommandSet windowCommandSet();

// Brings back the view mode chosen last time, at start-up.
void applyWindowOptions(Host &host);

#pragma once

#include "host/Command.h"

// The Window menu's commands over all documents: Close All.
CommandSet windowCommandSet();

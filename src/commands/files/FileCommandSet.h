#pragma once

#include "host/Command.h"

// The File menus of the frame and of the editors, with the recent files,
// and the toolbar's New and Open images.
CommandSet fileCommandSet();

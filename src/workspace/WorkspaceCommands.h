#pragma once

#include "workspace/Command.h"

// The Options, Window and Help menus: the toolbar switch, the font list,
// window arrangement and the window list, and the About box.
CommandSet workspaceCommandSet();

void ShowAboutBox();

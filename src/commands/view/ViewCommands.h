#pragma once

#include "host/Command.h"

class TextBox;

// The View, Options, Window and Help menus: colouring and line numbers, the
// toolbar switch, the font list, window arrangement and the window list, and
// the About box; the status bar's position, line ends and modified fields.
CommandSet viewCommandSet();

// A new text box takes the View menu's choices, which the settings store keeps.
void applyViewOptions(TextBox &box);

void ShowAboutBox();

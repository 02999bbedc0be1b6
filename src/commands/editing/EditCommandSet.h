#pragma once

#include "host/Command.h"

// The editors' Edit and Search menus, and the toolbar's Cut, Copy and Paste images.
CommandSet editCommandSet();

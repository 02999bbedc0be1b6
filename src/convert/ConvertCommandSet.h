#pragma once

#include "workspace/Command.h"

// The toolbar's "Settings" and "Convert!" buttons.
CommandSet convertCommandSet();

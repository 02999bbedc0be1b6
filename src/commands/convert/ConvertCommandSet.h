#pragma once

#include "host/Command.h"

// The toolbar's "Settings" and "Convert!" buttons.
CommandSet convertCommandSet();

#pragma once

#include "host/Command.h"

// Go to Symbol (Ctrl+Shift+O) and Quick Open (Ctrl+P).
CommandSet navigationCommandSet();

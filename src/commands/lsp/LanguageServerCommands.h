#pragma once

#include "host/Command.h"

// Help › Language Servers and the commands the servers answer.
CommandSet languageServerCommandSet();

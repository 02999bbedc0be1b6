#pragma once

#include "host/Command.h"

// The toolbar's "&XML Differ" button.
CommandSet xmlDiffCommandSet();

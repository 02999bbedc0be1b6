#pragma once

#include "workspace/Command.h"

// The toolbar's "&XML Differ" button.
CommandSet xmlDiffCommandSet();

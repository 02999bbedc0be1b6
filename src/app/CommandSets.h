#pragma once

#include "host/Command.h"

#include <QList>

// Every feature's command set, in the order their menus' items appear.
QList<CommandSet> quilletCommandSets();

#pragma once

#include "host/Command.h"

#include <QList>

class Host;
class QMenu;
class QWidget;

// Builds the menus that `window` shows (InFrame or InEditor) from the
// command sets' declarations, as children of `window`, in menu-bar order.
QList<QMenu *> buildMenus(Host &host, const QList<CommandSet> &sets, QWidget &window, CommandWindows kind);

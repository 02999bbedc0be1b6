#pragma once

#include "workspace/Command.h"

#include <QList>
#include <QString>

class Host;
class QAction;
class QMenu;
class QWidget;
class frmNotePad;

// Every folder's command declarations, in a fixed order.
const QList<CommandSet> &commandSets();

// Builds the menus that `window` shows (InFrame or InEditor) from the
// declarations, as children of `window`, in menu-bar order.
QList<QMenu *> buildMenus(Host &host, QWidget &window, CommandWindows kind);

// The editor whose menu holds `item`; for an item of the frame's own menus,
// the active editor (or nullptr when none is open).
frmNotePad *commandEditor(Host &host, const QAction &item);

// The run of an item that acts on the editor whose menu holds it.
std::function<void(Host &, QAction &)> onEditor(void (*command)(Host &, frmNotePad &));

// The items named `name` in the window's own menus and their submenus, in
// menu order: a list such as the recent files gives all of its items.
QList<QAction *> menuItems(const QWidget &window, const QString &name);

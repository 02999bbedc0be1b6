#pragma once

#include <QList>
#include <QString>

#include <functional>

class Editor;
class Host;
class QAction;
class QMenu;
class QWidget;

// What command sets share to find the editor an item acts on and the items
// of a window's menus.

// The editor whose menu holds `item`; for an item of the frame's own menus,
// the active editor (or nullptr when none is open).
Editor *commandEditor(Host &host, const QAction &item);

// The run of an item that acts on the editor whose menu holds it.
std::function<void(Host &, QAction &)> onEditor(void (*command)(Host &, Editor &));

// The items named `name` in the window's own menus and their submenus, in
// menu order: a list such as the recent files gives all of its items.
QList<QAction *> menuItems(const QWidget &window, const QString &name);
// The same in the given menus and their submenus.
QList<QAction *> menuItems(const QList<QMenu *> &menus, const QString &name);

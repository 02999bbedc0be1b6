/*
 * Finds the editor a menu item acts on by walking up the item's parents, falling back to the
 * host's active editor, and finds items by object name through menus and their submenus. onEditor
 * wraps an editor command so it runs only when such an editor is found.
 */
#include "host/CommandHelpers.h"

#include "host/Editor.h"
#include "host/Host.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

void collectItems(const QMenu &menu, const QString &name, QList<QAction *> &found)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == name)
            found << action;
        if (const QMenu *submenu = action->menu())
            collectItems(*submenu, name, found);
    }
}

} // namespace

Editor *commandEditor(Host &host, const QAction &item)
{
    // An item in an editor's own menus has that editor among its ancestors. A frame item has none,
    // so the loop runs out and the active editor is used.
    for (QObject *owner = item.parent(); owner; owner = owner->parent()) {
        if (auto *editor = dynamic_cast<Editor *>(owner))
            return editor;
    }
    return host.ActiveForm();
}

std::function<void(Host &, QAction &)> onEditor(void (*command)(Host &, Editor &))
{
    return [command](Host &host, QAction &item) {
        if (Editor *editor = commandEditor(host, item))
            command(host, *editor);
    };
}

QList<QAction *> menuItems(const QWidget &window, const QString &name)
{
    return menuItems(window.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly), name);
}

QList<QAction *> menuItems(const QList<QMenu *> &menus, const QString &name)
{
    QList<QAction *> found;
    for (const QMenu *menu : menus)
        collectItems(*menu, name, found);
    return found;
}

/*
 * Builds QMenus for one window kind from the command sets' declarations. Each matching
 * declaration, ordered by position, collects every set's items that name it, so several sets can
 * fill one menu in set order. addItem turns an item into a separator, a submenu filled once at
 * build time, or actions wired to its run and checked callbacks.
 */
#include "frame/MenuBuilder.h"

#include "host/Host.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

void addItem(Host &host, QMenu &menu, const MenuCommand &item)
{
    const QString name = QLatin1String(item.objectName);
    // A null caption marks a separator, which keeps the item's object name and hidden flag.
    if (!item.caption) {
        QAction *separator = menu.addSeparator();
        separator->setObjectName(name);
        separator->setVisible(!item.hidden);
        return;
    }
    const QString caption = QString::fromUtf8(item.caption);
    if (item.fillSubmenu) {
        QMenu *submenu = menu.addMenu(caption);
        submenu->setObjectName(name);
        item.fillSubmenu(host, *submenu);
        return;
    }
    for (int number = 1; number <= item.count; ++number) {
        // Example: caption "Window" with count 3 gives Window1, Window2 and Window3, all sharing
        // one object name; a count of 1 keeps the caption, and 0 makes no action.
        QAction *action = menu.addAction(item.count > 1 ? caption + QString::number(number) : caption);
        action->setObjectName(name);
        QList<QKeySequence> shortcuts;
        // Empty shortcuts are left out, so an action may have none, one or two.
        for (const QKeySequence &shortcut : {item.shortcut, item.alternateShortcut}) {
            if (!shortcut.isEmpty())
                shortcuts << shortcut;
        }
        action->setShortcuts(shortcuts);
        action->setShortcutContext(item.shortcutContext);
        action->setCheckable(item.checkable);
        action->setVisible(!item.hidden);
        if (item.run) {
            QObject::connect(action, &QAction::triggered, action,
                             [&host, action, run = item.run] { run(host, *action); });
        }
        // The check state is set now and read again each time the menu is about to show.
        if (item.checked) {
            action->setChecked(item.checked(host));
            QObject::connect(&menu, &QMenu::aboutToShow, action,
                             [&host, action, checked = item.checked] { action->setChecked(checked(host)); });
        }
    }
}


} // namespace

QList<QMenu *> buildMenus(Host &host, const QList<CommandSet> &sets, QWidget &window, CommandWindows kind)
{
    QList<const MenuDeclaration *> declared;
    for (const CommandSet &set : sets) {
        for (const MenuDeclaration &menu : set.menus) {
            if (menu.windows & kind)
                declared << &menu;
        }
    }
    // stable_sort keeps declarations of equal position in the order the sets give them.
    std::stable_sort(declared.begin(), declared.end(),
                     [](const MenuDeclaration *a, const MenuDeclaration *b) { return a->position < b->position; });

    QList<QMenu *> menus;
    for (const MenuDeclaration *declaration : std::as_const(declared)) {
        auto *menu = new QMenu(QString::fromUtf8(declaration->caption), &window);
        menu->setObjectName(QLatin1String(declaration->objectName));
        if (declaration->aboutToShow) {
            QObject::connect(menu, &QMenu::aboutToShow, menu,
                             [&host, menu, hook = declaration->aboutToShow] { hook(host, *menu); });
        }
        for (const CommandSet &set : sets) {
            for (const MenuCommand &item : set.items) {
                if ((item.windows & kind) && qstrcmp(item.menu, declaration->objectName) == 0)
                    addItem(host, *menu, item);
            }
        }
        menus << menu;
    }
    return menus;
}

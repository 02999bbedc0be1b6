#pragma once

#include "app/CommandSets.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "host/CommandHelpers.h"
#include "support/ScriptedUiServices.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QStringList>

// A window's own menu (or submenu) of that name; an editor's menus are not
// among the frame's.
inline QMenu *menuOf(const QWidget &window, const QString &name)
{
    for (QMenu *menu : window.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (menu->objectName() == name)
            return menu;
        if (auto *submenu = menu->findChild<QMenu *>(name))
            return submenu;
    }
    return nullptr;
}

// The window of an editor the frame handed out.
inline frmNotePad *windowOf(Editor *editor)
{
    return dynamic_cast<frmNotePad *>(editor);
}

// The first item of that name in a window's own menus.
inline QAction *menuItem(const QWidget &window, const QString &name)
{
    return menuItems(window, name).value(0);
}

// The program as a test starts it: scripted UI services, then a loaded frame.
// The services come first so that the frame's load already goes through them.
struct TestProgram
{
    ScriptedUiServices ui;
    frmMDI frame{quilletCommandSets()};

    TestProgram() { frame.load(); }

    // Loads with `screenFonts` as the fonts the screen offers.
    explicit TestProgram(const QStringList &screenFonts)
    {
        ui.fonts = screenFonts;
        frame.load();
    }

    frmNotePad *editor() const { return frame.ActiveForm(); }
    QMdiArea *area() const { return frame.findChild<QMdiArea *>(QStringLiteral("mdiArea")); }
    int editorCount() const { return int(area()->subWindowList().size()); }
    // A control of the toolbar: an image, a button or the byte-count label.
    template<typename Control = QWidget>
    Control *toolbar(const char *name) const
    {
        return frame.findChild<QWidget *>(QStringLiteral("picToolbar"))->findChild<Control *>(QLatin1String(name));
    }
};

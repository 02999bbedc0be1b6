#pragma once

#include <QKeySequence>
#include <QList>
#include <QRect>

#include <functional>

class Host;
class QAction;
class QMenu;
class QString;
class Editor;

// Commands are declared once, in the folder that owns them; the frame's
// menus, the editors' menus and the toolbar are built from the declarations.

// Which windows show a menu or an item. The frame shows its own menus while
// no editor is open, otherwise the active editor's.
enum CommandWindows : unsigned { InFrame = 1, InEditor = 2, InBoth = InFrame | InEditor };

// A menu of the menu bar.
struct MenuDeclaration
{
    const char *objectName; // "mnuFile"
    const char *caption;    // "&File"
    int position;           // left to right: 10 File, 20 Edit, 30 Search, 40 Options, 50 Window, 60 Help
    unsigned windows = InBoth;
    // Runs each time the menu is about to show: check marks, lists.
    std::function<void(Host &, QMenu &)> aboutToShow = {};
};

// One item of a menu, in declaration order within its menu.
struct MenuCommand
{
    const char *menu;       // the menu's object name
    const char *objectName; // the item's: "mnuFileSave"
    const char *caption;    // with its access key; nullptr makes a separator
    // The item that was chosen comes along (a recent-file entry carries its path).
    std::function<void(Host &, QAction &)> run = {};
    QKeySequence shortcut = {};
    QKeySequence alternateShortcut = {};
    // Qt::WidgetShortcut for a key the text box handles itself (Tab): the
    // item shows the key, which stays with whatever control has the focus.
    Qt::ShortcutContext shortcutContext = Qt::WindowShortcut;
    unsigned windows = InBoth;
    bool checkable = false;
    // A list of `count` items of one name, captioned with the caption and
    // their number, hidden until filled (the recent files).
    int count = 1;
    bool hidden = false;
    // Makes the item a submenu, filled once when the menu is built.
    std::function<void(Host &, QMenu &)> fillSubmenu = {};
    // A checkable item's check mark, set when its menu is built and each
    // time it shows: a choice made in one window shows in all.
    std::function<bool(Host &)> checked = {};
};

// A button of the frame's toolbar: an image with a released and a pressed
// look, or a push button.
struct ToolbarCommand
{
    const char *objectName;
    const char *caption; // a push button's caption, an image's tool tip
    const char *picture; // the image's looks, ":/toolbar/<picture>Up.bmp" and "Dn"; nullptr for a push button
    QRect twips;         // left, top, width, height
    std::function<void(Host &)> run;
};

// A field of the frame's status bar, about the active editor. It shows,
// and gives screen readers as its name, "label: value".
struct StatusField
{
    const char *objectName;
    int position;      // left to right: 10 Position, 20 Encoding, 30 Line ends, 40 Modified
    const char *label; // "Position"
    std::function<QString(Host &, Editor &)> value; // "line 3, column 7"
    // Fills the menu a click on the field offers for the active editor; no
    // menu when empty. The field is shown anew after a choice.
    std::function<void(Host &, Editor &, QMenu &)> menu = {};
};

// What one folder declares.
struct CommandSet
{
    QList<MenuDeclaration> menus;
    QList<MenuCommand> items;
    QList<ToolbarCommand> toolbar;
    QList<StatusField> statusFields;
};

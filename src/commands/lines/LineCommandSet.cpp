/*
 * Builds the Edit menu's Line and Selection submenus. addItems turns each BoxCommand into a menu
 * action with a shortcut. When the action fires, it finds the editor that owns it and runs the
 * command on that editor's text box. Most commands are functions on the text box. scintillaKey
 * instead wraps a bare Scintilla message, so that keys the component already handles also appear
 * in the menu. Both submenus are filled on demand through fillSubmenu.
 */
#include "commands/lines/LineCommandSet.h"

#include "commands/lines/LineCommands.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "textbox/TextBox.h"

#include <QAction>
#include <QMenu>

namespace {

// An item of a submenu, on the text box of the editor whose menu holds it.
struct BoxCommand
{
    const char *objectName;
    const char *caption;
    QKeySequence shortcut;
    // Runs on the text box of the editor found for the action at the moment it fires.
    std::function<void(TextBox &)> run;
};

void addItems(Host &host, QMenu &menu, const QList<BoxCommand> &items)
{
    for (const BoxCommand &item : items) {
        // Captions are read as UTF-8 and may carry an ampersand to mark the access key; object
        // names are read as Latin-1.
        QAction *action = menu.addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.objectName));
        action->setShortcut(item.shortcut);
        // The action captures itself so that commandEditor can work out which editor's menu holds
        // it when it fires. With no such editor, the trigger does nothing.
        QObject::connect(action, &QAction::triggered, action, [&host, action, run = item.run] {
            if (Editor *editor = commandEditor(host, *action))
                run(*editor->Text1);
        });
    }
}

// A key Scintilla keeps for itself, shown so that it can be found; chosen
// from the menu, it runs Scintilla's command.
BoxCommand scintillaKey(const char *objectName, const char *caption, QKeySequence shortcut, int message)
{
    // The message is sent with no arguments, so only Scintilla commands that take none fit here.
    return {objectName, caption, shortcut, [message](TextBox &box) { box.SendScintilla(message); }};
}

void fillLineMenu(Host &host, QMenu &menu)
{
    addItems(host, menu,
             {{"mnuLineDuplicate", "&Duplicate Line or Selection", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
               DuplicateLines},
              {"mnuLineMoveUp", "Move Line &Up", QKeySequence(Qt::ALT | Qt::Key_Up), MoveLinesUp},
              {"mnuLineMoveDown", "Move Line Do&wn", QKeySequence(Qt::ALT | Qt::Key_Down), MoveLinesDown},
              {"mnuLineDelete", "De&lete Line", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), DeleteLines},
              {"mnuLineJoin", "&Join Lines", QKeySequence(Qt::CTRL | Qt::Key_J), JoinLines}});
    menu.addSeparator();
    // Transpose sits apart because it runs Scintilla's own command rather than one of the line
    // functions.
    addItems(host, menu,
             {scintillaKey("mnuLineTranspose", "&Transpose with Line Above", QKeySequence(Qt::CTRL | Qt::Key_T),
                           QsciScintillaBase::SCI_LINETRANSPOSE)});
}

void fillSelectionMenu(Host &host, QMenu &menu)
{
    addItems(host, menu,
             {{"mnuSelectNextOccurrence", "Select &Next Occurrence", QKeySequence(Qt::CTRL | Qt::Key_D),
               SelectNextOccurrence}});
    menu.addSeparator();
    // Ctrl+click adds a caret and Alt+drag selects a column, with the mouse.
    addItems(host, menu,
             {scintillaKey("mnuColumnUp", "Column Selection &Up", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up),
                           QsciScintillaBase::SCI_LINEUPRECTEXTEND),
              scintillaKey("mnuColumnDown", "Column Selection &Down", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down),
                           QsciScintillaBase::SCI_LINEDOWNRECTEXTEND),
              scintillaKey("mnuColumnLeft", "Column Selection &Left", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
                           QsciScintillaBase::SCI_CHARLEFTRECTEXTEND),
              scintillaKey("mnuColumnRight", "Column Selection &Right",
                           QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right), QsciScintillaBase::SCI_CHARRIGHTRECTEXTEND)});
    menu.addSeparator();
    // Scintilla's case commands change the selected text.
    addItems(host, menu,
             {scintillaKey("mnuSelectionUpperCase", "Upper &Case", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                           QsciScintillaBase::SCI_UPPERCASE),
              scintillaKey("mnuSelectionLowerCase", "Lower Ca&se", QKeySequence(Qt::CTRL | Qt::Key_U),
                           QsciScintillaBase::SCI_LOWERCASE)});
}

} // namespace

CommandSet lineCommandSet()
{
    CommandSet set;
    // An entry with only an object name is a separator. The two submenus have no run of their own;
    // their items come from fillSubmenu each time they are filled.
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuESepLine", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditLine", .caption = "L&ine", .windows = InEditor,
         .fillSubmenu = fillLineMenu},
        {.menu = "mnuEdit", .objectName = "mnuEditSelection", .caption = "&Selection", .windows = InEditor,
         .fillSubmenu = fillSelectionMenu},
    };
    return set;
}

/*
 * Declares the File menu, its two toolbar buttons and the encoding status field as a CommandSet
 * for the host to build. Items carry a window kind, so the frame on its own and an editor each get
 * their own Open and Exit, with different captions and actions. The two encoding submenus come
 * from fillEncodingMenu, which adds a checkable item for each encoding and, each time the menu is
 * about to show, checks the encoding that the editor's next save writes. The status field shows
 * that same encoding.
 */
#include "commands/files/FileCommandSet.h"

#include "commands/files/FileCommands.h"
#include "commands/files/ManyDocuments.h"
#include "commands/files/RecentFileMenus.h"
#include "commands/site/SiteCommands.h"
#include "core/files/CaptionRule.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// The encodings, the editor's current one checked: the one its next save
// writes. Reopening needs a file to read.
void fillEncodingMenu(Host &host, QMenu &menu, bool reopen)
{
    // Items are added in the order of allEncodings, and the aboutToShow handler below matches them
    // by index to a fresh allEncodings list.
    for (const TextEncoding encoding : allEncodings()) {
        QAction *item = menu.addAction(encodingName(encoding));
        item->setObjectName(reopen ? QStringLiteral("mnuReopenEncoding") : QStringLiteral("mnuSaveEncoding"));
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, item, [&host, item, encoding, reopen] {
            // The editor is looked up from the item when it is triggered; with none, the item does
            // nothing.
            Editor *editor = commandEditor(host, *item);
            if (!editor)
                return;
            if (reopen)
                ReopenWithEncoding(host, *editor, encoding);
            else
                SaveWithEncoding(host, *editor, encoding);
        });
    }
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&host, &menu, reopen] {
        Editor *editor = commandEditor(host, *menu.menuAction());
        if (!editor)
            return;
        // A declaration stands in the first 1024 characters.
        const TextEncoding current = saveEncoding(editor->Encoding, editor->Text1->textMid(0, 1024),
                                                  savePath(editor->Caption(), editor->FilePath));
        // An item is checked when its encoding equals the one saveEncoding picks from the editor's
        // stored encoding, the start of its text and its save path.
        const QList<TextEncoding> encodings = allEncodings();
        const QList<QAction *> items = menu.actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            items[i]->setChecked(encodings[i] == current);
            // Reopen items are disabled for an editor with no file path; save items stay enabled.
            items[i]->setEnabled(!reopen || !editor->FilePath.isEmpty());
        }
    });
}

} // namespace

CommandSet fileCommandSet()
{
    CommandSet set;
    set.menus = {{.objectName = "mnuFile", .caption = "&File", .position = 10}};
    // Open and Exit each appear twice under one objectName: in the frame, Open reads "&Open" and
    // Exit ends the program, while in an editor, Open reads "&Open..." and Exit closes the frame
    // window. The last two entries are hidden: a separator and five recent-file items, each
    // opening the file named by its own text.
    set.items = {
        {.menu = "mnuFile", .objectName = "mnuFileNew", .caption = "&New",
         .run = [](Host &host, QAction &) { host.OpenNewEditor(); }, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N)},
        {.menu = "mnuFile", .objectName = "mnuFileOpen", .caption = "&Open",
         .run = [](Host &host, QAction &) { OpenFileWithDialog(host, QString()); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O), .windows = InFrame},
        {.menu = "mnuFile", .objectName = "mnuFileOpen", .caption = "&Open...",
         .run = [](Host &host, QAction &) { OpenFileWithDialog(host, QString()); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O), .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileOpenFolder", .caption = "Open Fol&der...",
         .run = [](Host &host, QAction &) { OpenFolderWithDialog(host); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_O)},
        {.menu = "mnuFile", .objectName = "mnuFileRecentFolders", .caption = "Recent Fo&lders",
         .fillSubmenu = fillRecentFoldersMenu},
        {.menu = "mnuFile", .objectName = "mnuFileClose", .caption = "&Close",
         .run =
             [](Host &host, QAction &item) {
                 // With no editor for the item, Close does nothing.
                 if (Editor *editor = commandEditor(host, item))
                     editor->requestClose();
             },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W), .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileSave", .caption = "&Save", .run = onEditor(SaveCommand),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S), .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileSaveAs", .caption = "Save &As...", .run = onEditor(SaveAsCommand),
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileSaveAll", .caption = "Save A&ll",
         .run = [](Host &host, QAction &) { SaveAllCommand(host); }, .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileBrowser", .caption = "View in &Browser",
         .run = onEditor(ViewInBrowser), .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
         .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuFileReopenEncoding", .caption = "Reopen with &Encoding",
         .windows = InEditor, .fillSubmenu = [](Host &host, QMenu &menu) { fillEncodingMenu(host, menu, true); }},
        {.menu = "mnuFile", .objectName = "mnuFileSaveEncoding", .caption = "Save with Encodin&g",
         .windows = InEditor, .fillSubmenu = [](Host &host, QMenu &menu) { fillEncodingMenu(host, menu, false); }},
        {.menu = "mnuFile", .objectName = "mnuFSep", .windows = InEditor},
        // The frame's Exit is there only while no editor is open, so no
        // text is at stake; an editor's closes the frame, which asks first.
        {.menu = "mnuFile", .objectName = "mnuFileExit", .caption = "E&xit",
         .run = [](Host &, QAction &) { ui().endProgram(); }, .windows = InFrame},
        {.menu = "mnuFile", .objectName = "mnuFileExit", .caption = "E&xit",
         .run = [](Host &host, QAction &) { host.frameWindow()->close(); }, .windows = InEditor},
        {.menu = "mnuFile", .objectName = "mnuSeparator", .windows = InFrame},
        {.menu = "mnuFile", .objectName = "mnuRecentFile", .hidden = true},
        {.menu = "mnuFile", .objectName = "mnuRecentFile", .caption = "RecentFile",
         .run = [](Host &host, QAction &item) { OpenRecentFile(host, item.text()); }, .count = 5, .hidden = true},
    };
    // The toolbar's Open passes kWebFilter to the open dialog, while the menu's Open passes an
    // empty string.
    set.toolbar = {
        {"imgFileNewButton", "New File", "FileNew", QRect(0, 0, 360, 330), [](Host &host) { host.OpenNewEditor(); }},
        {"imgFileOpenButton", "Open File", "FileOpen", QRect(360, 0, 360, 330),
         [](Host &host) { OpenFileWithDialog(host, kWebFilter); }},
    };
    // The field repeats the computation in fillEncodingMenu, so it names the same encoding that
    // the Save with Encoding menu checks for that editor.
    set.statusFields = {
        {"lblEncoding", 20, "Encoding",
         [](Host &, Editor &editor) {
             // A declaration stands in the first 1024 characters.
             return encodingName(saveEncoding(editor.Encoding, editor.Text1->textMid(0, 1024),
                                              savePath(editor.Caption(), editor.FilePath)));
         }},
    };
    return set;
}

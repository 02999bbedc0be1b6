/*
 * Builds the View, Options, Window and Help menus with their items, and the status bar's fields.
 * It keeps two switches that are on by default, syntax colouring and line numbers, in the settings
 * store's View section. Menus are filled or checked as they are about to show: the font list only
 * once, the window list anew each time, and the check marks from the store or the host. Switching
 * an option writes it and applies it to every open editor, and applyViewOptions gives a new text
 * box the same choices together with those of the display commands.
 */
#include "commands/view/ViewCommands.h"

#include "commands/files/SettingsNotice.h"
#include "commands/view/DisplayCommands.h"
#include "core/files/SettingsStore.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QMenu>

namespace {

// Every screen font once, in the order the system lists them; each applies
// to the active editor's text box. The list is made the first time the menu
// shows: hundreds of items for every editor window made start-up and each
// new editor slow.
void fillFontMenu(Host &host, QMenu &menu)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&host, &menu] {
        // Filled only once: any item, a font or the FontName one, keeps later showings from adding
        // again.
        if (!menu.isEmpty())
            return;
        const QStringList fonts = ui().screenFonts();
        // With no fonts listed the menu gets a single item captioned FontName, which applies that
        // name when chosen.
        const QStringList captions = fonts.isEmpty() ? QStringList{QStringLiteral("FontName")} : fonts;
        for (const QString &family : captions) {
            QAction *item = menu.addAction(family);
            item->setObjectName(QStringLiteral("mnuFontName"));
            // The caption is read back when chosen and set as the active box's font name.
            QObject::connect(item, &QAction::triggered, item, [&host, item] {
                if (Editor *editor = host.ActiveForm())
                    editor->Text1->setFontName(item->text());
            });
        }
    });
}

// Marks the items of the window list, which is made anew each time.
const char kWindowListItem[] = "windowListItem";

// The open editors below the arrangement items, the active one checked;
// arranging is for overlapping windows, not tabs.
void fillWindowList(Host &host, QMenu &menu)
{
    for (QAction *item : menu.actions()) {
        // Items of the last listing, its separator too, are deleted before the list is made again.
        if (item->property(kWindowListItem).toBool())
            delete item;
        else if (item->objectName() == u"mnuWindowCascade" || item->objectName() == u"mnuWindowTile"
                 || item->objectName() == u"mnuWindowArrange")
            item->setEnabled(!host.isTabbedView());
    }
    menu.addSeparator()->setProperty(kWindowListItem, true);
    int number = 0;
    for (Editor *editor : host.openEditors()) {
        ++number;
        // Only the first nine get a keyboard mnemonic: the third editor reads "&3 caption", the
        // twelfth "12 caption".
        const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QAction *item = menu.addAction(prefix + editor->Caption());
        item->setProperty(kWindowListItem, true);
        item->setCheckable(true);
        item->setChecked(editor == host.ActiveForm());
        // The editor may have closed since the list was made: only its
        // address is compared, never followed.
        QObject::connect(item, &QAction::triggered, item, [&host, target = editor] {
            if (host.openEditors().contains(target))
                host.activateEditor(target);
        });
    }
}

const QString kViewSection = QStringLiteral("View");
const QString kColouringKey = QStringLiteral("SyntaxColouring");
const QString kLineNumbersKey = QStringLiteral("LineNumbers");

// Both are on until the user switches them off.
bool viewOption(const QString &key)
{
    // An unset key or any value other than "0" reads as on.
    return SettingsStore().ReadSetting(kViewSection, key) != u"0";
}

void setViewOption(Host &host, const QString &key, bool on)
{
    SettingsStore store;
    // A failed write is told about; the open editors still change.
    if (!store.WriteSetting(kViewSection, key, on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    // Only the option switched: a new lexer would clear every editor's styles.
    for (Editor *editor : host.openEditors()) {
        // Any key other than the colouring key switches line numbers.
        if (key == kColouringKey)
            editor->Text1->setColouring(on);
        else
            editor->Text1->setLineNumbers(on);
    }
}

void checkViewItems(QMenu &menu)
{
    for (QAction *item : menu.actions()) {
        if (item->objectName() == u"mnuViewColouring")
            item->setChecked(viewOption(kColouringKey));
        else if (item->objectName() == u"mnuViewLineNumbers")
            item->setChecked(viewOption(kLineNumbersKey));
    }
    // The display switches in the same View menu are checked too.
    checkDisplayItems(menu);
}

} // namespace

void applyViewOptions(TextBox &box)
{
    // Colouring and line numbers come first, then the display switches.
    box.setColouring(viewOption(kColouringKey));
    box.setLineNumbers(viewOption(kLineNumbersKey));
    applyDisplayOptions(box);
}

CommandSet viewCommandSet()
{
    CommandSet set;
    set.menus = {
        {.objectName = "mnuOptions", .caption = "&Options", .position = 40,
         .aboutToShow =
             [](Host &host, QMenu &menu) {
                 for (QAction *item : menu.actions()) {
                     // The toolbar item's check is taken from the host each time Options shows.
                     if (item->objectName() == u"mnuOptionsToolbar")
                         item->setChecked(host.isToolbarVisible());
                 }
             }},
        {.objectName = "mnuView", .caption = "&View", .position = 35, .windows = InEditor,
         .aboutToShow = [](Host &, QMenu &menu) { checkViewItems(menu); }},
        {.objectName = "mnuWindow", .caption = "&Window", .position = 50, .windows = InEditor,
         .aboutToShow = fillWindowList},
        {.objectName = "mnuHelp", .caption = "&Help", .position = 60},
    };
    set.items = {
        {.menu = "mnuView", .objectName = "mnuViewColouring", .caption = "Syntax &Colouring",
         .run = [](Host &host, QAction &item) { setViewOption(host, kColouringKey, item.isChecked()); },
         .windows = InEditor, .checkable = true},
        {.menu = "mnuView", .objectName = "mnuViewLineNumbers", .caption = "&Line Numbers",
         .run = [](Host &host, QAction &item) { setViewOption(host, kLineNumbersKey, item.isChecked()); },
         .windows = InEditor, .checkable = true},
        // The item has flipped its own check mark when it was chosen.
        {.menu = "mnuOptions", .objectName = "mnuOptionsToolbar", .caption = "&Toolbar",
         .run = [](Host &host, QAction &item) { host.setToolbarVisible(item.isChecked()); }, .checkable = true},
        {.menu = "mnuOptions", .objectName = "mnuFont", .caption = "&Font", .windows = InEditor,
         .fillSubmenu = fillFontMenu},
        {.menu = "mnuWindow", .objectName = "mnuWindowCascade", .caption = "&Cascade",
         .run = [](Host &host, QAction &) { host.Arrange(ArrangeMode::Cascade); }, .windows = InEditor},
        {.menu = "mnuWindow", .objectName = "mnuWindowTile", .caption = "&Tile",
         .run = [](Host &host, QAction &) { host.Arrange(ArrangeMode::Tile); }, .windows = InEditor},
        {.menu = "mnuWindow", .objectName = "mnuWindowArrange", .caption = "&Arrange Icons",
         .run = [](Host &host, QAction &) { host.Arrange(ArrangeMode::ArrangeIcons); }, .windows = InEditor},
        {.menu = "mnuHelp", .objectName = "mnuHelpAbout", .caption = "&About",
         .run = [](Host &, QAction &) { ShowAboutBox(); }},
    };
    set.statusFields = {
        {"lblPosition", 10, "Position",
         [](Host &, Editor &editor) {
             return QStringLiteral("line %1, column %2").arg(editor.Text1->caretLine()).arg(editor.Text1->caretColumn());
         }},
        {"lblLineEnds", 30, "Line ends",
         [](Host &, Editor &editor) {
             // A text without line ends gets what Enter inserts.
             const QString name = editor.Text1->lineEnds().name();
             return name.isEmpty() ? lineEndName(editor.Text1->enterLineEnd()) : name;
         }},
        {"lblModified", 40, "Modified",
         [](Host &host, Editor &editor) {
             return host.isModified(editor) ? QStringLiteral("yes") : QStringLiteral("no");
         }},
    };
    return set;
}

void ShowAboutBox()
{
    const QStringList lines = {
        QStringLiteral("Tarnwick Quillet %1").arg(QLatin1String(QUILLET_VERSION)),
        QStringLiteral("Written by the Quillet developers at Tarnwick Software"),
        QString(),
        QStringLiteral("Bei Fragen Mail an quillet@tarnwick.example.org"),
        QStringLiteral("https://quillet.tarnwick.example.org"),
        QString(),
        QStringLiteral("Free software under the GNU GPL, version 3 or later."),
    };
    // The lines are joined by CR LF, the empty entries giving blank lines, in a message box with
    // only an OK button.
    ui().MsgBox(lines.join(QStringLiteral("\r\n")), MsgBoxStyle::OKOnly, QStringLiteral("Tarnwick Quillet"));
}

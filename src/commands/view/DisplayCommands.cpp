/*
 * Keeps the View menu's remembered display switches, the Folding and Zoom submenus and the Options
 * font-size list, and carries out folding at the caret. Each switch in kOptions is read from the
 * settings store's View section when a text box is made or the menu shows. When chosen, it is
 * written back and applied to every open editor. The fold commands first make the lexer colour up
 * to the caret, since fold levels exist only for coloured text. They then find the fold header,
 * ask Scintilla to fold, and keep the caret on a shown line.
 */
#include "commands/view/DisplayCommands.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/TextBox.h"
#include "ui/BusyCursor.h"

#include <QAction>
#include <QMenu>

namespace {

// Section of the settings store that holds every switch of kOptions, one key each.
const QString kViewSection = QStringLiteral("View");

// A remembered switch of the View menu, and how it shows in a text box.
struct DisplayOption
{
    // Object name of the menu item; checkDisplayItems finds the item by it.
    const char *objectName;
    const char *caption;
    // Key under kViewSection; setOption stores "1" or "0" there.
    const char *key;
    // Used while the key has never been stored.
    bool byDefault;
    // Shows the switch in one text box; called for each open editor on a change and for each new
    // box.
    void (*apply)(TextBox &, bool);
};

// Off unless chosen, so the text looks as it always has, but for the fold
// margin.
const DisplayOption kOptions[] = {
    {"mnuViewWordWrap", "Word &Wrap", "WordWrap", false,
     [](TextBox &box, bool on) { box.setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone); }},
    {"mnuViewWhitespace", "Show White&space", "ShowWhitespace", false,
     [](TextBox &box, bool on) {
         box.setWhitespaceVisibility(on ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
     }},
    {"mnuViewLineEnds", "Show Line &Ends", "ShowLineEnds", false, [](TextBox &box, bool on) { box.setEolVisibility(on); }},
    {"mnuViewIndentationGuides", "&Indentation Guides", "IndentationGuides", false,
     [](TextBox &box, bool on) { box.setIndentationGuides(on); }},
    {"mnuViewFoldMargin", "Fold &Margin", "FoldMargin", true, setFoldMargin},
};

// An empty stored value means never set and gives byDefault; any other value but "0" is on. So an
// unset FoldMargin gives true, "0" gives false and "1" gives true.
bool optionOn(const DisplayOption &option)
{
    const QString value = SettingsStore().ReadSetting(kViewSection, QLatin1String(option.key));
    return value.isEmpty() ? option.byDefault : value != u"0";
}

void setOption(Host &host, const DisplayOption &option, bool on)
{
    SettingsStore store;
    // A failed write is told about, yet the switch still applies to the open editors for this
    // session.
    if (!store.WriteSetting(kViewSection, QLatin1String(option.key), on ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    for (Editor *editor : host.openEditors())
        option.apply(*editor->Text1, on);
}

// A Scintilla message whose parameters default to zero, for the many reads below that need none.
long send(const TextBox &box, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return box.SendScintilla(message, wParam, lParam);
}

int caretLine(const TextBox &box)
{
    // The caret's position turned into its line, counted from zero.
    return int(send(box, QsciScintillaBase::SCI_LINEFROMPOSITION, send(box, QsciScintillaBase::SCI_GETCURRENTPOS)));
}

// The line heading the fold that holds `line`, -1 outside any.
int foldHeader(const TextBox &box, int line)
{
    // A header line is its own fold; otherwise Scintilla's fold parent is used, which is -1 for a
    // line in no fold.
    if (send(box, QsciScintillaBase::SCI_GETFOLDLEVEL, line) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
        return line;
    return int(send(box, QsciScintillaBase::SCI_GETFOLDPARENT, line));
}

// A caret left in a folded block goes to the end of the block's first
// shown line, where typing is seen.
void keepCaretShown(TextBox &box)
{
    int line = caretLine(box);
    // A shown caret is left where it is.
    if (send(box, QsciScintillaBase::SCI_GETLINEVISIBLE, line))
        return;
    while (line > 0 && !send(box, QsciScintillaBase::SCI_GETLINEVISIBLE, line)) {
        const int parent = int(send(box, QsciScintillaBase::SCI_GETFOLDPARENT, line));
        line = parent >= 0 ? parent : line - 1;
    }
    box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, send(box, QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
}

// Items of a submenu, each on the text box of the editor whose menu holds it.
struct BoxCommand
{
    const char *objectName;
    const char *caption;
    QKeySequence shortcut;
    QKeySequence alternateShortcut;
    void (*run)(TextBox &);
};

void addItems(Host &host, QMenu &menu, const QList<BoxCommand> &items)
{
    for (const BoxCommand &item : items) {
        QAction *action = menu.addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.objectName));
        // The main key always, the alternate only when one is given, so an empty sequence never
        // becomes a shortcut.
        QList<QKeySequence> keys{item.shortcut};
        if (!item.alternateShortcut.isEmpty())
            keys << item.alternateShortcut;
        action->setShortcuts(keys);
        // The function pointer is copied into the lambda. The editor is found from the action when
        // it triggers, and nothing runs when none is found.
        QObject::connect(action, &QAction::triggered, action, [&host, action, run = item.run] {
            if (Editor *editor = commandEditor(host, *action))
                run(*editor->Text1);
        });
    }
}

void fillFoldingMenu(Host &host, QMenu &menu)
{
    addItems(host, menu,
             {{"mnuViewFold", "&Fold", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft), {}, FoldAtCaret},
              {"mnuViewUnfold", "&Unfold", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight), {}, UnfoldAtCaret},
              {"mnuViewToggleFold", "&Toggle Fold", QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_L), {},
               ToggleFoldAtCaret},
              {"mnuViewFoldAll", "Fold &All", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketLeft), {}, FoldAll},
              {"mnuViewUnfoldAll", "U&nfold All", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketRight), {},
               UnfoldAll}});
}

// Ctrl++ is Ctrl+Shift+= on most keyboards, so Ctrl+= zooms in too; the
// keypad's keys match the same sequences. Ctrl+wheel zooms in Scintilla.
void fillZoomMenu(Host &host, QMenu &menu)
{
    addItems(host, menu,
             {{"mnuViewZoomIn", "Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
               [](TextBox &box) { box.zoomIn(); }},
              {"mnuViewZoomOut", "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus), {},
               [](TextBox &box) { box.zoomOut(); }},
              {"mnuViewZoomReset", "&Reset Zoom", QKeySequence(Qt::CTRL | Qt::Key_0), {},
               [](TextBox &box) { box.zoomTo(0); }}});
}

// The sizes offered; a box whose size is not among them shows no check in the list.
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};

// The sizes, the active editor's checked; each applies to the active
// editor's text box, as the Font menu's faces do.
void fillFontSizeMenu(Host &host, QMenu &menu)
{
    for (const int size : kFontSizes) {
        QAction *item = menu.addAction(QString::number(size));
        item->setObjectName(QStringLiteral("mnuFontSize"));
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, item, [&host, size] {
            if (Editor *editor = host.ActiveForm())
                editor->Text1->setFontSize(size);
        });
    }
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&host, &menu] {
        const Editor *editor = host.ActiveForm();
        for (QAction *item : menu.actions())
            item->setChecked(editor && item->text().toInt() == editor->Text1->fontSize());
    });
}

// Fold levels come from the lexer as it colours: the caret's line and the
// one after it are coloured if painting has not done so yet.
void colourToCaret(TextBox &box)
{
    long end = send(box, QsciScintillaBase::SCI_POSITIONFROMLINE, caretLine(box) + 2);
    // Past the last line Scintilla gives -1, so the text's end is used.
    if (end < 0)
        end = send(box, QsciScintillaBase::SCI_GETLENGTH);
    const long styled = send(box, QsciScintillaBase::SCI_GETENDSTYLED);
    // Only text not yet styled is coloured; if painting already reached the end, nothing is sent.
    if (styled < end)
        box.SendScintilla(QsciScintillaBase::SCI_COLOURISE, styled, end);
}

} // namespace

void FoldAtCaret(TextBox &box)
{
    colourToCaret(box);
    // Nothing happens when the caret is in no fold.
    const int header = foldHeader(box, caretLine(box));
    if (header < 0)
        return;
    box.SendScintilla(QsciScintillaBase::SCI_FOLDLINE, header, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
    // Contracting can hide the caret's line, so the caret is moved to a shown one.
    keepCaretShown(box);
}

void UnfoldAtCaret(TextBox &box)
{
    colourToCaret(box);
    const int header = foldHeader(box, caretLine(box));
    if (header >= 0)
        box.SendScintilla(QsciScintillaBase::SCI_FOLDLINE, header, QsciScintillaBase::SC_FOLDACTION_EXPAND);
}

void ToggleFoldAtCaret(TextBox &box)
{
    colourToCaret(box);
    const int header = foldHeader(box, caretLine(box));
    if (header < 0)
        return;
    box.SendScintilla(QsciScintillaBase::SCI_FOLDLINE, header, QsciScintillaBase::SC_FOLDACTION_TOGGLE);
    keepCaretShown(box);
}

void FoldAll(TextBox &box)
{
    // Every line is visited below, which takes time on a long text.
    BusyCursor busy;
    // Scintilla folds the outermost blocks, having coloured the whole text.
    box.SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
    const int lines = int(send(box, QsciScintillaBase::SCI_GETLINECOUNT));
    for (int line = 0; line < lines; ++line) {
        // Marks each header as contracted without hiding any lines, so nested folds stay folded
        // when their parent is opened later.
        if (send(box, QsciScintillaBase::SCI_GETFOLDLEVEL, line) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
            box.SendScintilla(QsciScintillaBase::SCI_SETFOLDEXPANDED, line, 0L);
    }
    // The caret may now be inside a hidden block.
    keepCaretShown(box);
}

void UnfoldAll(TextBox &box)
{
    box.SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_EXPAND);
}

void applyDisplayOptions(TextBox &box)
{
    // Each switch is read from the store and applied in kOptions' order.
    for (const DisplayOption &option : kOptions)
        option.apply(box, optionOn(option));
}

void checkDisplayItems(QMenu &viewMenu)
{
    for (QAction *item : viewMenu.actions()) {
        for (const DisplayOption &option : kOptions) {
            // Items of other sets in the same menu match no option and are left alone.
            if (item->objectName() == QLatin1String(option.objectName))
                item->setChecked(optionOn(option));
        }
    }
}

CommandSet displayCommandSet()
{
    CommandSet set;
    // A separator comes first, between the menu's earlier items and these switches.
    set.items = {{.menu = "mnuView", .objectName = "mnuViewSep1", .windows = InEditor}};
    for (const DisplayOption &option : kOptions) {
        set.items.append({.menu = "mnuView", .objectName = option.objectName, .caption = option.caption,
                          .run = [&option](Host &host, QAction &item) { setOption(host, option, item.isChecked()); },
                          .windows = InEditor, .checkable = true});
    }
    set.items.append({.menu = "mnuView", .objectName = "mnuViewFolding", .caption = "F&olding", .windows = InEditor,
                      .fillSubmenu = fillFoldingMenu});
    set.items.append({.menu = "mnuView", .objectName = "mnuViewZoom", .caption = "&Zoom", .windows = InEditor,
                      .fillSubmenu = fillZoomMenu});
    // Font Size goes into the Options menu, not View.
    set.items.append({.menu = "mnuOptions", .objectName = "mnuFontSizes", .caption = "Font Si&ze", .windows = InEditor,
                      .fillSubmenu = fillFontSizeMenu});
    return set;
}

/*
 * Provides Edit › Indent and Unindent, and a status-bar field that names the active document's
 * indentation style. The field's menu is rebuilt from the current style each time it is filled. It
 * offers two exclusive choices for tabs or spaces and four for the width. Each choice applies a
 * function that changes its own half of the style and keeps the other half. Indent and Unindent
 * both go through indentLines, on the editor the triggering item resolves to.
 */
#include "commands/indentation/IndentationCommandSet.h"

#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// Tabs or spaces, then the width; each choice changes that document alone.
void fillIndentationMenu(Host &host, Editor &editor, QMenu &menu)
{
    // This is read once, when the menu is filled, and only decides which items start checked. Each
    // trigger reads the style afresh, so the half it keeps is the current one.
    const IndentStyle current = indentStyle(*editor.Text1);
    const auto addChoice = [&](QActionGroup &group, const QString &caption, const QString &name, bool checked,
                               std::function<IndentStyle(IndentStyle)> change) {
        QAction *item = menu.addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(checked);
        group.addAction(item);
        // The editor's address is copied into the slot so that it can be looked up among the open
        // editors when the item fires. It is not used before that check passes.
        QObject::connect(item, &QAction::triggered, item, [&host, target = &editor, change] {
            // The editor may have closed while the menu was open.
            if (host.openEditors().contains(target))
                setIndentStyle(*target->Text1, change(indentStyle(*target->Text1)));
        });
    };
    auto *kind = new QActionGroup(&menu);
    addChoice(*kind, QStringLiteral("Indent Using &Tabs"), QStringLiteral("mnuIndentTabs"), current.tabs,
              [](IndentStyle style) { return IndentStyle{true, style.width}; });
    addChoice(*kind, QStringLiteral("Indent Using &Spaces"), QStringLiteral("mnuIndentSpaces"), !current.tabs,
              [](IndentStyle style) { return IndentStyle{false, style.width}; });
    menu.addSeparator();
    auto *widths = new QActionGroup(&menu);
    // A document whose width is none of these four leaves every width item unchecked; for example,
    // a width of 5 checks none of them.
    for (const int width : {2, 3, 4, 8}) {
        addChoice(*widths, QStringLiteral("Width &%1").arg(width), QStringLiteral("mnuIndentWidth%1").arg(width),
                  current.width == width, [width](IndentStyle style) { return IndentStyle{style.tabs, width}; });
    }
}

// Builds the run function for both items; forwards is true for Indent. When no editor belongs to
// the triggering item, nothing happens.
std::function<void(Host &, QAction &)> indents(bool forwards)
{
    return [forwards](Host &host, QAction &item) {
        if (Editor *editor = commandEditor(host, item))
            indentLines(*editor->Text1, forwards);
    };
}

} // namespace

CommandSet indentationCommandSet()
{
    CommandSet set;
    // Tab and Shift+Tab stay with the text box, which indents a selection of
    // several lines itself, and whatever else handles Tab there sees it first.
    set.items = {
        {.menu = "mnuEdit", .objectName = "mnuESepIndent", .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditIndent", .caption = "&Indent", .run = indents(true),
         .shortcut = QKeySequence(Qt::Key_Tab), .shortcutContext = Qt::WidgetShortcut, .windows = InEditor},
        {.menu = "mnuEdit", .objectName = "mnuEditUnindent", .caption = "U&nindent", .run = indents(false),
         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_Tab), .shortcutContext = Qt::WidgetShortcut,
         .windows = InEditor},
    };
    // The field's text is the style's name, recomputed for the editor it is shown for. Clicking
    // the field fills its menu with fillIndentationMenu.
    set.statusFields = {
        {"lblIndentation", 35, "Indentation",
         [](Host &, Editor &editor) { return indentStyle(*editor.Text1).name(); }, fillIndentationMenu},
    };
    return set;
}

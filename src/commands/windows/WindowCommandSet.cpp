#include "commands/windows/WindowCommandSet.h"

#include "commands/files/ManyDocuments.h"
#include "commands/files/SettingsNotice.h"
#include "core/files/SettingsStore.h"
#include "host/Editor.h"
#include "host/Host.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

const QString kWindowSection = QStringLiteral("Window");
const QString kTabbedViewKey = QStringLiteral("TabbedView");

void setTabbedView(Host &host, bool tabbed)
{
    SettingsStore store;
    if (!store.WriteSetting(kWindowSection, kTabbedViewKey, tabbed ? QStringLiteral("1") : QStringLiteral("0")))
        TellSettingsNotStored(store);
    host.setTabbedView(tabbed);
}

// Ends Ctrl+Tab's walk when Ctrl is let go; a key pressed without Ctrl
// ends it too, for a release that went to another program.
class WalkEnd : public QObject
{
public:
    WalkEnd(Host &host, QObject *parent)
        : QObject(parent)
        , m_host(host)
    {
        setObjectName(QStringLiteral("documentWalkEnd"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Control)
                || (event->type() == QEvent::KeyPress && !(key->modifiers() & Qt::ControlModifier)))
                m_host.usageOrder().endWalk();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Host &m_host;
};

// Ctrl+Tab: one step through the documents in the order they were last used.
void stepByUse(Host &host, int direction)
{
    const int slot = host.usageOrder().step(direction);
    Editor *editor = host.existingEditor(slot);
    if (!editor)
        return;
    QWidget *frame = host.frameWindow();
    if (!frame->findChild<WalkEnd *>(QStringLiteral("documentWalkEnd"), Qt::FindDirectChildrenOnly))
        new WalkEnd(host, frame);
    host.activateEditor(editor);
}

// Ctrl+PgDn: the next document in the window list (the tabs' order), wrapping around.
void stepByPlace(Host &host, int direction)
{
    const QList<Editor *> editors = host.openEditors();
    const qsizetype count = editors.size();
    const qsizetype index = editors.indexOf(host.ActiveForm());
    if (count < 2 || index < 0)
        return;
    host.activateEditor(editors[((index + direction) % count + count) % count]);
}

} // namespace

void applyWindowOptions(Host &host)
{
    // Windows, as always, until the user picks tabs.
    host.setTabbedView(SettingsStore().ReadSetting(kWindowSection, kTabbedViewKey) == u"1");
}

CommandSet windowCommandSet()
{
    CommandSet set;
    // Below the arrangement items, above the window list made when the menu shows.
    set.items = {
        {.menu = "mnuWindow", .objectName = "mnuWindowCloseAll", .caption = "Cl&ose All",
         .run = [](Host &host, QAction &) { CloseAllCommand(host); }, .windows = InEditor},
        // The item has flipped its own check mark when it was chosen.
        {.menu = "mnuWindow", .objectName = "mnuWindowTabbedView", .caption = "Ta&bbed View",
         .run = [](Host &host, QAction &item) { setTabbedView(host, item.isChecked()); }, .windows = InEditor,
         .checkable = true, .checked = [](Host &host) { return host.isTabbedView(); }},
        {.menu = "mnuWindow", .objectName = "mnuWindowNextDocument", .caption = "&Next Document",
         .run = [](Host &host, QAction &) { stepByUse(host, 1); }, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Tab),
         .windows = InEditor},
        // Shift turns Tab into Backtab on some platforms.
        {.menu = "mnuWindow", .objectName = "mnuWindowPreviousDocument", .caption = "&Previous Document",
         .run = [](Host &host, QAction &) { stepByUse(host, -1); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         .alternateShortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), .windows = InEditor},
        {.menu = "mnuWindow", .objectName = "mnuWindowNextInList", .caption = "Next in &List",
         .run = [](Host &host, QAction &) { stepByPlace(host, 1); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_PageDown), .windows = InEditor},
        {.menu = "mnuWindow", .objectName = "mnuWindowPreviousInList", .caption = "Previous in L&ist",
         .run = [](Host &host, QAction &) { stepByPlace(host, -1); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_PageUp), .windows = InEditor},
    };
    return set;
}

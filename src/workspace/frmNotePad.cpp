/*
 * Implements an editor child window for the MDI frame: the constructor creates the text box Text1
 * and the menus, and wires each menu action to a frame method or a free command function that gets
 * either the frame or this editor. All shared state is reached through the m_frame reference.
 * Closing follows one path: closeEvent asks the frame first, unless unload() has already approved
 * the close, and then reports the unload to the frame. The Window menu's editor list is rebuilt
 * each time that menu opens, so it never holds a stale entry.
 */
#include "workspace/frmNotePad.h"

#include "editing/EditCommands.h"
#include "editing/FindCommands.h"
#include "files/FileCommands.h"
#include "files/RecentFileMenus.h"
#include "ui/DesignFont.h"
#include "ui/UiServices.h"
#include "workspace/TextBox.h"
#include "workspace/frmMDI.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// The object name lets code find the action by name. A shortcut is set only when one is given, so
// the empty default leaves the action without a key.
QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                 const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The separator is an action too, so it can carry an object name like the items.
QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace

// Text1 must exist before createMenus, loadFontMenu and setCaption run, because the font items and
// the caption act on it.
frmNotePad::frmNotePad(frmMDI &frame)
    : m_frame(frame)
{
    setObjectName(QStringLiteral("frmNotePad"));
    // Qt deletes this widget after it accepts a close, so the editorUnloaded call in closeEvent is
    // the frame's last look at a live editor.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(true));

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Each edit in the text box is reported to the frame, together with the editor it happened in.
    connect(Text1, &TextBox::changed, this, [this] { m_frame.editorTextChanged(*this); });

    createMenus();
    loadFontMenu();
    setCaption(QStringLiteral("Untitled"));
}

// Returns null when the parent widget is not a QMdiSubWindow, or when there is no parent.
QMdiSubWindow *frmNotePad::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// The caption sets the window title, which Caption() reads back, and the text box's accessible
// name.
void frmNotePad::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    Text1->setAccessibleName(caption);
}

void frmNotePad::createMenus()
{
    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = addItem(mnuFile, "mnuFileNew", QStringLiteral("&New"));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("&Open..."));
    mnuFileClose = addItem(mnuFile, "mnuFileClose", QStringLiteral("&Close"));
    mnuFileSave = addItem(mnuFile, "mnuFileSave", QStringLiteral("&Save"));
    mnuFileSaveAs = addItem(mnuFile, "mnuFileSaveAs", QStringLiteral("Save &As..."));
    mnuFSep = addSeparator(mnuFile, "mnuFSep");
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));
    // mnuRecentFile holds a separator at index 0 and five placeholder items at 1 to 5. All six
    // share one object name and start hidden here.
    mnuRecentFile << addSeparator(mnuFile, "mnuRecentFile");
    for (int i = 1; i <= 5; ++i)
        mnuRecentFile << addItem(mnuFile, "mnuRecentFile", QStringLiteral("RecentFile%1").arg(i));
    for (QAction *item : std::as_const(mnuRecentFile))
        item->setVisible(false);

    mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCut = addItem(mnuEdit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = addItem(mnuEdit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = addItem(mnuEdit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEditDelete = addItem(mnuEdit, "mnuEditDelete", QStringLiteral("De&lete"), QKeySequence(Qt::Key_Delete));
    mnuESep1 = addSeparator(mnuEdit, "mnuESep1");
    mnuEditSelectAll = addItem(mnuEdit, "mnuEditSelectAll", QStringLiteral("Select &All"));
    mnuEditTime = addItem(mnuEdit, "mnuEditTime", QStringLiteral("Time/&Date"));

    mnuSearch = new QMenu(QStringLiteral("&Search"), this);
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    mnuSearchFind = addItem(mnuSearch, "mnuSearchFind", QStringLiteral("&Find"));
    mnuSearchFindNext = addItem(mnuSearch, "mnuSearchFindNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));

    mnuOptions = new QMenu(QStringLiteral("&Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsToolbar = addItem(mnuOptions, "mnuOptionsToolbar", QStringLiteral("&Toolbar"));
    mnuOptionsToolbar->setCheckable(true);
    // The Font submenu stays empty until loadFontMenu fills it after createMenus.
    mnuFont = mnuOptions->addMenu(QStringLiteral("&Font"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));

    mnuWindow = new QMenu(QStringLiteral("&Window"), this);
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuWindowCascade = addItem(mnuWindow, "mnuWindowCascade", QStringLiteral("&Cascade"));
    mnuWindowTile = addItem(mnuWindow, "mnuWindowTile", QStringLiteral("&Tile"));
    mnuWindowArrange = addItem(mnuWindow, "mnuWindowArrange", QStringLiteral("&Arrange Icons"));

    mnuHelp = new QMenu(QStringLiteral("&Help"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("&About"));

    // The shortcuts work through the frame's menu bar, which holds only the
    // active editor's menus, so each key reaches the active editor alone.
    connect(mnuFileNew, &QAction::triggered, this, [this] { m_frame.OpenNewEditor(); });
    connect(mnuFileOpen, &QAction::triggered, this, [this] { OpenFileWithDialog(m_frame, QString()); });
    connect(mnuFileSave, &QAction::triggered, this, [this] { SaveCommand(*this); });
    connect(mnuFileSaveAs, &QAction::triggered, this, [this] { SaveAsCommand(*this); });
    // The loop starts at 1 to skip the separator. Each handler reads the item's text when it
    // fires, so it opens whatever caption the item carries at that moment.
    for (int i = 1; i <= 5; ++i) {
        QAction *item = mnuRecentFile[i];
        connect(item, &QAction::triggered, this, [this, item] { OpenRecentFile(m_frame, item->text()); });
    }
    // Closing the subwindow closes this editor through closeEvent, so the frame's close request
    // still runs. With no subwindow, the action does nothing.
    connect(mnuFileClose, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *window = subWindow())
            window->close();
    });
    // Exit closes the frame widget itself, not just this editor.
    connect(mnuFileExit, &QAction::triggered, &m_frame, &QWidget::close);
    // The check mark is set from the frame's toolbar each time Options opens, so it is correct
    // however the toolbar was last toggled.
    connect(mnuOptions, &QMenu::aboutToShow, this, [this] {
        mnuOptionsToolbar->setChecked(!m_frame.picToolbar->isHidden());
    });
    connect(mnuOptionsToolbar, &QAction::triggered, this,
            [this] { m_frame.ToggleToolbar(this, mnuOptionsToolbar); });
    connect(mnuWindowCascade, &QAction::triggered, this, [this] { m_frame.Arrange(ArrangeMode::Cascade); });
    connect(mnuWindowTile, &QAction::triggered, this, [this] { m_frame.Arrange(ArrangeMode::Tile); });
    connect(mnuWindowArrange, &QAction::triggered, this, [this] { m_frame.Arrange(ArrangeMode::ArrangeIcons); });
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmNotePad::fillWindowList);
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { m_frame.ShowAboutBox(); });

    // Clipboard and selection commands receive the frame. Time/date and the find commands receive
    // this editor.
    connect(mnuEditCut, &QAction::triggered, this, [this] { CutSelection(m_frame); });
    connect(mnuEditCopy, &QAction::triggered, this, [this] { CopySelection(m_frame); });
    connect(mnuEditPaste, &QAction::triggered, this, [this] { PasteClipboard(m_frame); });
    connect(mnuEditDelete, &QAction::triggered, this, [this] { DeleteSelection(m_frame); });
    connect(mnuEditSelectAll, &QAction::triggered, this, [this] { SelectAll(m_frame); });
    connect(mnuEditTime, &QAction::triggered, this, [this] { InsertTimeDate(*this); });
    connect(mnuSearchFind, &QAction::triggered, this, [this] { FindCommand(*this); });
    connect(mnuSearchFindNext, &QAction::triggered, this, [this] { FindNextCommand(*this); });
}

QList<QMenu *> frmNotePad::menus() const
{
    return {mnuFile, mnuEdit, mnuSearch, mnuOptions, mnuWindow, mnuHelp};
}

void frmNotePad::loadFontMenu()
{
    // Every screen font once, in the order the system lists them.
    const QStringList fonts = ui().screenFonts();
    // When the system lists no screen fonts, one item captioned "FontName" stands in for them.
    const QStringList captions = fonts.isEmpty() ? QStringList{QStringLiteral("FontName")} : fonts;
    for (const QString &family : captions) {
        QAction *item = mnuFont->addAction(family);
        item->setObjectName(QStringLiteral("mnuFontName"));
        // Choosing a font sets Text1's font name to that item's caption.
        connect(item, &QAction::triggered, this, [this, item] { Text1->setFontName(item->text()); });
        mnuFontName << item;
    }
}

void frmNotePad::fillWindowList()
{
    // Deleting an action also removes it from the menu. This drops the separator and entries from
    // the last fill before new ones are added.
    qDeleteAll(m_windowList);
    m_windowList.clear();
    m_windowList << mnuWindow->addSeparator();
    const QList<QMdiSubWindow *> windows = m_frame.mdiArea->subWindowList();
    int number = 0;
    // Only editor windows are counted. For example, with three editors the entries are "&1 ", "&2
    // " and "&3 ", while a tenth would get "10 " with no accelerator.
    for (QMdiSubWindow *window : windows) {
        auto *editor = qobject_cast<frmNotePad *>(window->widget());
        if (!editor)
            continue;
        ++number;
        const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QAction *item = mnuWindow->addAction(prefix + editor->Caption());
        item->setCheckable(true);
        item->setChecked(editor == m_frame.ActiveForm());
        // The guarded pointer becomes null if the editor is deleted before its entry is chosen,
        // and the handler then does nothing.
        QPointer<frmNotePad> target(editor);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                m_frame.activateEditor(target);
        });
        m_windowList << item;
    }
}

void frmNotePad::unload()
{
    // Setting the flag first makes closeEvent skip the frame's close request, which has already
    // approved this close.
    m_closeApproved = true;
    if (QMdiSubWindow *window = subWindow())
        window->close();
    else
        close();
}

void frmNotePad::closeEvent(QCloseEvent *event)
{
    // A refused request ignores the event, so the window stays open and keeps its text.
    if (!m_closeApproved && !m_frame.editorCloseRequest(*this)) {
        event->ignore();
        return;
    }
    event->accept();
    // The frame hears of the unload only after the close is accepted.
    m_frame.editorUnloaded(*this);
}

void frmNotePad::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first. Text1 is then stretched over the new size.
    QWidget::resizeEvent(event);
    // The text box always covers the whole inner area.
    Text1->setGeometry(0, 0, width(), height());
}

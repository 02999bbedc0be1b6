/*
 * Qt Test cases for the MDI frame and its notepad editors. Each test builds its own TestProgram
 * with a fixed screen-font list. It then drives the program the way a user would: by triggering
 * named menu actions, by sending synthetic mouse events, or by calling frame methods such as
 * OpenNewEditor and activateEditor. Results are read back from the frame's editor state table
 * (slot flags such as Modified and Closed), the MDI area's subwindow list, the menus attached to
 * the menu bar, and the messages and end-program calls that the test UI in p.ui records instead of
 * showing dialogs or quitting.
 */
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "frame/ImageButton.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <memory>

namespace {

// Three font names handed to every TestProgram as the system's screen fonts;
// fontMenuListsScreenFonts expects exactly these, in this order, as the Font Name items.
const QStringList kScreenFonts{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Returns the submenu of each top-level menu bar action, in bar order, so a test can compare the
// whole bar with an editor's or the frame's own menu list; an action without a submenu contributes
// a null entry.
QList<QMenu *> menuBarMenus(frmMDI &frame)
{
    QList<QMenu *> menus;
    // Iterates the bar's actions rather than its child widgets, because only actions keep the
    // order shown on the bar.
    for (QAction *action : frame.menuBar()->actions())
        menus << action->menu();
    return menus;
}

// Closes through the editor's own File > Close item, so the same path as a user's click runs,
// including the frame's updates to menus, toolbar images and slot flags.
void closeEditor(frmNotePad *editor)
{
    menuItem(*editor, "mnuFileClose")->trigger();
}

// Builds a mouse event and delivers it synchronously. button is the button that caused the event
// (NoButton for moves) and buttons is the held state after it, matching Qt's convention for press,
// move and release.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is derived from the local one, so a handler reading either coordinate
    // sees the same point.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Pixmap cache keys identify the shared pixmap data, so equality means the image button is showing
// exactly that twin label's picture, not merely one that looks alike.
bool showsLook(ImageButton *image, QLabel *twin)
{
    return image->pixmap().cacheKey() == twin->pixmap().cacheKey();
}

} // namespace

class tst_Frame : public QObject
{
    Q_OBJECT

private slots:
    void startsWithOneUntitledEditor();
    void newEditorsTakeSlotNumbers();
    void closedSlotsAreReusedLowestFirst();
    void typingAndSettingMarkModified();
    void reusedSlotStartsUnmodified();
    void lastEditorClosedShowsFrameMenus();
    void newShowsEditImagesAgainButKeepsFlag();
    void menuBarFollowsActiveEditor();
    void frameExitEndsAtOnce();
    void closingFrameUnloadsEditorsAndEnds();
    void fullTableGivesMessage();
    void imageLooksFollowMouse_data();
    void imageLooksFollowMouse();
    void imageClickRunsAction();
    void toolbarToggleAcrossWindows();
    void fontMenuListsScreenFonts();
    void aboutBoxText();
    void textBoxFillsEditor();
    void windowListActivatesChosenEditor();
    void editorMenuItems_data();
    void editorMenuItems();
    void frameMenuItems();
    void controlsCarryAccessibleNames();
};

void tst_Frame::startsWithOneUntitledEditor()
{
    // The current folder stays where the program was started.
    const QString startFolder = QDir::currentPath();
    TestProgram p(kScreenFonts);
    // A fresh program has allocated exactly one slot, numbered 1, whose editor is active, titled
    // "Untitled" with no suffix, and unmodified.
    QCOMPARE(p.frame.gEditorStates().count(), 1);
    frmNotePad *editor = p.frame.ActiveForm();
    QVERIFY(editor);
    QCOMPARE(editor->Caption(), QStringLiteral("Untitled"));
    QCOMPARE(editor->Tag, QStringLiteral("1"));
    QVERIFY(!p.frame.gEditorStates()[1].Modified);
    // The search state starts with direction 1.
    QCOMPARE(p.frame.findState().gSearchDirection, 1);
    QCOMPARE(QDir::currentPath(), startFolder);
    QCOMPARE(p.area()->subWindowList().size(), 1);
}

void tst_Frame::newEditorsTakeSlotNumbers()
{
    TestProgram p(kScreenFonts);
    menuItem(*p.frame.ActiveForm(), "mnuFileNew")->trigger();
    // The editor's New item and the frame's New item both open an editor. Slot 1 is taken, so the
    // numbers run 2 and then 3, and the caption carries the number after a colon.
    QCOMPARE(p.frame.ActiveForm()->Caption(), QStringLiteral("Untitled:2"));
    menuItem(p.frame, "mnuFileNew")->trigger();
    QCOMPARE(p.frame.ActiveForm()->Caption(), QStringLiteral("Untitled:3"));
    QCOMPARE(p.frame.ActiveForm()->Tag, QStringLiteral("3"));
    QVERIFY(!p.frame.gEditorStates()[3].Modified);
}

void tst_Frame::closedSlotsAreReusedLowestFirst()
{
    TestProgram p(kScreenFonts);
    p.frame.OpenNewEditor();
    p.frame.OpenNewEditor();
    // Closing marks slot 2 Closed but keeps it in the table; that is why the count stays 3 after
    // the next editor reuses it.
    closeEditor(p.frame.existingEditor(2));
    QVERIFY(p.frame.gEditorStates()[2].Closed);
    p.frame.OpenNewEditor();
    QCOMPARE(p.frame.ActiveForm()->Caption(), QStringLiteral("Untitled:2"));
    QCOMPARE(p.frame.gEditorStates().count(), 3);

    // Slot 3 is freed before slot 2, yet the next editor takes 2: the lowest free slot wins,
    // whatever the order of closing.
    closeEditor(p.frame.existingEditor(3));
    closeEditor(p.frame.existingEditor(2));
    p.frame.OpenNewEditor();
    QCOMPARE(p.frame.ActiveForm()->Tag, QStringLiteral("2"));
}

void tst_Frame::typingAndSettingMarkModified()
{
    TestProgram p(kScreenFonts);
    frmNotePad *editor = p.frame.ActiveForm();
    // keyClicks goes through keyboard events, while the later setText is a programmatic change.
    // Both set Modified, so change tracking follows the text content rather than only key presses.
    QTest::keyClicks(editor->Text1, QStringLiteral("x"));
    QVERIFY(p.frame.gEditorStates()[1].Modified);

    frmNotePad *second = p.frame.OpenNewEditor();
    QVERIFY(!p.frame.gEditorStates()[2].Modified);
    second->Text1->setText(QStringLiteral("set by the program"));
    QVERIFY(p.frame.gEditorStates()[2].Modified);
}

void tst_Frame::reusedSlotStartsUnmodified()
{
    TestProgram p(kScreenFonts);
    frmNotePad *second = p.frame.OpenNewEditor();
    second->Text1->setText(QStringLiteral("changed"));
    QVERIFY(p.frame.gEditorStates()[2].Modified);
    // unload removes the window without going through the File > Close menu item. The slot still
    // becomes free for reuse, and the new window starts empty and unmodified even though the old
    // one was modified.
    second->unload();
    frmNotePad *again = p.frame.OpenNewEditor();
    QCOMPARE(again->Tag, QStringLiteral("2"));
    QVERIFY(again != second);
    QVERIFY(again->Text1->Text().isEmpty());
    QVERIFY(!p.frame.gEditorStates()[2].Modified);
}

void tst_Frame::lastEditorClosedShowsFrameMenus()
{
    TestProgram p(kScreenFonts);
    // Closing the only editor does not end the program: endProgramCalls stays 0, the edit images
    // are hidden, the New image stays visible, and the bar shows the frame's own File, Options and
    // Help menus.
    closeEditor(p.frame.ActiveForm());
    QVERIFY(!p.frame.gEditorStates().AnyEditorOpen());
    QVERIFY(!p.frame.ActiveForm());
    QVERIFY(p.frame.gEditButtonsHidden());
    QVERIFY(p.toolbar<ImageButton>("imgCutButton")->isHidden());
    QVERIFY(p.toolbar<ImageButton>("imgCopyButton")->isHidden());
    QVERIFY(p.toolbar<ImageButton>("imgPasteButton")->isHidden());
    QVERIFY(!p.toolbar<ImageButton>("imgFileNewButton")->isHidden());
    QCOMPARE(menuBarMenus(p.frame), (QList<QMenu *>{menuOf(p.frame, "mnuFile"), menuOf(p.frame, "mnuOptions"), menuOf(p.frame, "mnuHelp")}));
    QCOMPARE(p.ui.endProgramCalls, 0);
}

void tst_Frame::newShowsEditImagesAgainButKeepsFlag()
{
    TestProgram p(kScreenFonts);
    closeEditor(p.frame.ActiveForm());
    menuItem(p.frame, "mnuFileNew")->trigger();
    // Unlike at startup, the editor that reuses slot 1 after all editors have closed is captioned
    // "Untitled:1". The edit images reappear, yet gEditButtonsHidden remains true.
    QCOMPARE(p.frame.ActiveForm()->Caption(), QStringLiteral("Untitled:1"));
    QVERIFY(!p.toolbar<ImageButton>("imgCutButton")->isHidden());
    QVERIFY(!p.toolbar<ImageButton>("imgPasteButton")->isHidden());
    QVERIFY(p.frame.gEditButtonsHidden());
}

void tst_Frame::menuBarFollowsActiveEditor()
{
    TestProgram p(kScreenFonts);
    frmNotePad *first = p.frame.ActiveForm();
    // The menu bar always carries the active editor's menus. Opening, activating or closing an
    // editor swaps them, and closing the active editor hands activation to the remaining one.
    QCOMPARE(menuBarMenus(p.frame), first->menus());
    frmNotePad *second = p.frame.OpenNewEditor();
    QCOMPARE(menuBarMenus(p.frame), second->menus());
    p.frame.activateEditor(first);
    QCOMPARE(menuBarMenus(p.frame), first->menus());
    closeEditor(first);
    QCOMPARE(p.frame.ActiveForm(), second);
    QCOMPARE(menuBarMenus(p.frame), second->menus());
}

void tst_Frame::frameExitEndsAtOnce()
{
    TestProgram p(kScreenFonts);
    closeEditor(p.frame.ActiveForm());
    // With no editor open, the frame's Exit ends the program at once and shows no message.
    menuItem(p.frame, "mnuFileExit")->trigger();
    QCOMPARE(p.ui.endProgramCalls, 1);
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_Frame::closingFrameUnloadsEditorsAndEnds()
{
    TestProgram p(kScreenFonts);
    p.frame.OpenNewEditor();
    // Exit from an editor unloads every open editor, here two unmodified ones, and then ends the
    // program exactly once.
    menuItem(*p.frame.ActiveForm(), "mnuFileExit")->trigger();
    QVERIFY(!p.frame.gEditorStates().AnyEditorOpen());
    QCOMPARE(p.ui.endProgramCalls, 1);
}

void tst_Frame::fullTableGivesMessage()
{
    TestProgram p(kScreenFonts);
    // Occupy every slot without windows: only the flags decide.
    while (p.frame.gEditorStates().count() < EditorTable::MaxSlots)
        p.frame.gEditorStates().AllocateEditorSlot();
    // When every slot is occupied, OpenNewEditor returns nullptr, reports the limit in one
    // message, and adds no window: only the startup editor remains in the area.
    QCOMPARE(p.frame.OpenNewEditor(), nullptr);
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("32767")));
    QCOMPARE(p.area()->subWindowList().size(), 1);
}

void tst_Frame::imageLooksFollowMouse_data()
{
    // One row for each of the five toolbar images; each row runs the full mouse sequence below.
    QTest::addColumn<QString>("image");
    QTest::newRow("new") << QStringLiteral("imgFileNewButton");
    QTest::newRow("open") << QStringLiteral("imgFileOpenButton");
    QTest::newRow("cut") << QStringLiteral("imgCutButton");
    QTest::newRow("copy") << QStringLiteral("imgCopyButton");
    QTest::newRow("paste") << QStringLiteral("imgPasteButton");
}

void tst_Frame::imageLooksFollowMouse()
{
    QFETCH(QString, image);
    TestProgram p(kScreenFonts);
    auto *button = p.frame.findChild<ImageButton *>(image);
    QVERIFY(button);
    // Each image has two hidden labels named with the Up and Dn suffixes that hold its released
    // and pressed looks; the button shows one of their pixmaps at a time.
    QLabel *up = p.frame.findChild<QLabel *>(image + QStringLiteral("Up"));
    QLabel *down = p.frame.findChild<QLabel *>(image + QStringLiteral("Dn"));
    QCOMPARE(button->upTwin(), up);
    QCOMPARE(button->downTwin(), down);
    QVERIFY(up->isHidden() && down->isHidden());
    // The two looks must differ, otherwise showsLook could not tell the states apart.
    QVERIFY(up->pixmap().cacheKey() != down->pixmap().cacheKey());
    QVERIFY(showsLook(button, up));

    const QPoint inside(5, 5);
    // Width and height are used to probe the far edges, which count as inside, and the positions
    // one pixel beyond them, which count as outside.
    const int w = button->width();
    const int h = button->height();
    sendMouse(button, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(showsLook(button, down));
    // Dragging off shows the released look, dragging back the pressed one.
    sendMouse(button, QEvent::MouseMove, QPoint(w + 1, 5), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, up));
    sendMouse(button, QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, down));
    // X = 0 counts as outside, Y = 0 as inside; the far edges are inside.
    sendMouse(button, QEvent::MouseMove, QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, up));
    sendMouse(button, QEvent::MouseMove, QPoint(5, 0), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, down));
    sendMouse(button, QEvent::MouseMove, QPoint(5, -1), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, up));
    // The point (w, h) is still treated as inside, so the pressed look returns; (5, h + 1) is
    // outside.
    sendMouse(button, QEvent::MouseMove, QPoint(w, h), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, down));
    sendMouse(button, QEvent::MouseMove, QPoint(5, h + 1), Qt::NoButton, Qt::LeftButton);
    QVERIFY(showsLook(button, up));
    // Releasing outside leaves the released look and runs no command.
    sendMouse(button, QEvent::MouseButtonRelease, QPoint(5, h + 1), Qt::LeftButton, Qt::NoButton);
    QVERIFY(showsLook(button, up));

    // The right button presses the look; moving with it held changes nothing.
    sendMouse(button, QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
    QVERIFY(showsLook(button, down));
    sendMouse(button, QEvent::MouseMove, QPoint(w + 10, 5), Qt::NoButton, Qt::RightButton);
    QVERIFY(showsLook(button, down));
    // Adding the left button during a right-button press still leaves the pressed look unchanged
    // while outside.
    sendMouse(button, QEvent::MouseMove, QPoint(w + 10, 5), Qt::NoButton,
              Qt::LeftButton | Qt::RightButton);
    QVERIFY(showsLook(button, down));
    // Releasing the right button restores the released look.
    sendMouse(button, QEvent::MouseButtonRelease, QPoint(w + 10, 5), Qt::RightButton, Qt::NoButton);
    QVERIFY(showsLook(button, up));
}

void tst_Frame::imageClickRunsAction()
{
    TestProgram p(kScreenFonts);
    ImageButton *button = p.toolbar<ImageButton>("imgFileNewButton");
    // Released outside: no command.
    sendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, QPoint(button->width() + 3, 5), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(p.area()->subWindowList().size(), 1);
    // Released over the image: the released look shows, then New runs.
    sendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    // A single click opens exactly one new editor in slot 2, and the image is back to its released
    // look afterwards.
    QCOMPARE(p.area()->subWindowList().size(), 2);
    QCOMPARE(p.frame.ActiveForm()->Caption(), QStringLiteral("Untitled:2"));
    QVERIFY(showsLook(button, button->upTwin()));
}

void tst_Frame::toolbarToggleAcrossWindows()
{
    TestProgram p(kScreenFonts);
    frmNotePad *first = p.frame.ActiveForm();
    frmNotePad *second = p.frame.OpenNewEditor();
    // The toolbar is visible at startup, so the Toolbar item should read as checked once its menu
    // syncs.
    QVERIFY(!p.frame.findChild<QWidget *>("picToolbar")->isHidden());

    // Opening the Options menu syncs the check mark with the toolbar.
    emit menuOf(*second, "mnuOptions")->aboutToShow();
    QVERIFY(menuItem(*second, "mnuOptionsToolbar")->isChecked());
    // Triggering the checkable item toggles it off and hides the toolbar. The frame's own item is
    // updated at once, while other editors' items are not.
    menuItem(*second, "mnuOptionsToolbar")->trigger();
    QVERIFY(p.frame.findChild<QWidget *>("picToolbar")->isHidden());
    QVERIFY(!menuItem(*second, "mnuOptionsToolbar")->isChecked());
    QVERIFY(!menuItem(p.frame, "mnuOptionsToolbar")->isChecked());
    // Other editors' items are left as they were until their menu opens.
    QVERIFY(!menuItem(*first, "mnuOptionsToolbar")->isChecked());
    emit menuOf(*first, "mnuOptions")->aboutToShow();
    // The sync on aboutToShow brings the first editor's item to the hidden state. Triggering it
    // then checks it again, shows the toolbar, and checks the frame's item too.
    QVERIFY(!menuItem(*first, "mnuOptionsToolbar")->isChecked());
    menuItem(*first, "mnuOptionsToolbar")->trigger();
    QVERIFY(!p.frame.findChild<QWidget *>("picToolbar")->isHidden());
    QVERIFY(menuItem(p.frame, "mnuOptionsToolbar")->isChecked());

    // The frame's own item, with no editor open.
    closeEditor(first);
    closeEditor(second);
    // With both editors closed, the frame's Options menu syncs from the toolbar, and its item
    // toggles the toolbar on its own.
    emit menuOf(p.frame, "mnuOptions")->aboutToShow();
    QVERIFY(menuItem(p.frame, "mnuOptionsToolbar")->isChecked());
    menuItem(p.frame, "mnuOptionsToolbar")->trigger();
    QVERIFY(p.frame.findChild<QWidget *>("picToolbar")->isHidden());
    menuItem(p.frame, "mnuOptionsToolbar")->trigger();
    QVERIFY(!p.frame.findChild<QWidget *>("picToolbar")->isHidden());
}

void tst_Frame::fontMenuListsScreenFonts()
{
    TestProgram p(kScreenFonts);
    frmNotePad *editor = p.frame.ActiveForm();
    // The list is made when the menu first shows.
    QVERIFY(menuItems(*editor, "mnuFontName").isEmpty());
    emit menuOf(*editor, "mnuFont")->aboutToShow();
    QStringList captions;
    for (QAction *item : menuItems(*editor, "mnuFontName"))
        captions << item->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Choosing a font name keeps the current point size and leaves the text bold.
    const qreal size = editor->Text1->font().pointSizeF();
    menuItems(*editor, "mnuFontName")[1]->trigger();
    QCOMPARE(editor->Text1->FontName(), QStringLiteral("B"));
    QCOMPARE(editor->Text1->font().pointSizeF(), size);
    QVERIFY(editor->Text1->font().bold());

    // A reused slot's new window rebuilds the menu from the system's list.
    p.ui.fonts = {QStringLiteral("D")};
    editor->unload();
    frmNotePad *again = p.frame.OpenNewEditor();
    emit menuOf(*again, "mnuFont")->aboutToShow();
    QCOMPARE(menuItems(*again, "mnuFontName").size(), 1);
    QCOMPARE(menuItems(*again, "mnuFontName")[0]->text(), QStringLiteral("D"));
}

void tst_Frame::aboutBoxText()
{
    TestProgram p(kScreenFonts);
    menuItem(*p.frame.ActiveForm(), "mnuHelpAbout")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    const auto &message = p.ui.messages[0];
    QCOMPARE(message.style, 0);
    QCOMPARE(message.title, QStringLiteral("Tarnwick Quillet"));
    const QStringList lines = message.prompt.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].startsWith(QStringLiteral("Tarnwick Quillet ")));
    QVERIFY(lines[2].isEmpty());
    QVERIFY(lines[3].startsWith(QStringLiteral("Bei Fragen Mail an ")));
    QVERIFY(lines[5].isEmpty());
    QVERIFY(lines[6].contains(QStringLiteral("GPL")));
    QVERIFY(!message.prompt.endsWith(QStringLiteral("\r\n")));
}

void tst_Frame::textBoxFillsEditor()
{
    TestProgram p(kScreenFonts);
    frmNotePad *editor = p.frame.ActiveForm();
    QMdiSubWindow *window = editor->subWindow();
    // At two arbitrary sizes and then maximized, the text box must cover the editor's whole area
    // from its origin, so resizing has to reach the text box each time.
    for (const QSize size : {QSize(300, 200), QSize(517, 333)}) {
        window->resize(size);
        QCOMPARE(editor->Text1->geometry(), QRect(QPoint(0, 0), editor->size()));
    }
    window->showMaximized();
    QCOMPARE(editor->Text1->geometry(), QRect(QPoint(0, 0), editor->size()));
}

void tst_Frame::windowListActivatesChosenEditor()
{
    TestProgram p(kScreenFonts);
    frmNotePad *first = p.frame.ActiveForm();
    p.frame.OpenNewEditor();
    frmNotePad *third = p.frame.OpenNewEditor();
    // The window list is filled when the menu shows. Separators and the fixed items, whose names
    // start with mnuWindow, are skipped so that only the per-editor entries are listed.
    emit menuOf(*third, "mnuWindow")->aboutToShow();
    QStringList listed;
    QAction *firstItem = nullptr;
    for (QAction *item : menuOf(*third, "mnuWindow")->actions()) {
        if (item->isSeparator() || item->objectName().startsWith(QStringLiteral("mnuWindow")))
            continue;
        listed << item->text();
        // Only the first editor's caption ends in "Untitled"; the others end in ":2" and ":3".
        if (item->text().endsWith(QStringLiteral("Untitled")))
            firstItem = item;
    }
    QCOMPARE(listed, (QStringList{QStringLiteral("&1 Untitled"), QStringLiteral("&2 Untitled:2"),
                                  QStringLiteral("&3 Untitled:3")}));
    firstItem->trigger();
    QCOMPARE(p.frame.ActiveForm(), first);
}

void tst_Frame::editorMenuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    // The item name serves as the row tag; the default empty key sequence stands for an item with
    // no shortcut.
    const auto row = [](const char *menu, const char *item, const char *caption, QKeySequence key = {}) {
        QTest::newRow(item) << QString::fromLatin1(menu) << QString::fromLatin1(item)
                            << QString::fromLatin1(caption) << key;
    };
    row("mnuFile", "mnuFileNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
    row("mnuFile", "mnuFileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    // A two-chord shortcut: Ctrl+K followed by Ctrl+O.
    row("mnuFile", "mnuFileOpenFolder", "Open Fol&der...", QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_O));
    row("mnuFile", "mnuFileClose", "&Close", QKeySequence(Qt::CTRL | Qt::Key_W));
    row("mnuFile", "mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    row("mnuFile", "mnuFileSaveAs", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    row("mnuFile", "mnuFileBrowser", "View in &Browser", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    row("mnuFile", "mnuFileExit", "E&xit");
    row("mnuEdit", "mnuEditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    row("mnuEdit", "mnuEditRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    row("mnuEdit", "mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    row("mnuEdit", "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    row("mnuEdit", "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    row("mnuEdit", "mnuEditDelete", "De&lete", QKeySequence(Qt::Key_Delete));
    row("mnuEdit", "mnuEditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
    row("mnuEdit", "mnuEditTime", "Time/&Date");
    row("mnuSearch", "mnuSearchFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
    row("mnuSearch", "mnuSearchFindNext", "Find &Next", QKeySequence(Qt::Key_F3));
    row("mnuSearch", "mnuSearchGoToLine", "&Go to Line...", QKeySequence(Qt::CTRL | Qt::Key_G));
    row("mnuView", "mnuViewColouring", "Syntax &Colouring");
    row("mnuView", "mnuViewLineNumbers", "&Line Numbers");
    row("mnuOptions", "mnuOptionsToolbar", "&Toolbar");
    row("mnuWindow", "mnuWindowCascade", "&Cascade");
    row("mnuWindow", "mnuWindowTile", "&Tile");
    row("mnuWindow", "mnuWindowArrange", "&Arrange Icons");
    row("mnuHelp", "mnuHelpAbout", "&About");
}

void tst_Frame::editorMenuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    TestProgram p(kScreenFonts);
    frmNotePad *editor = p.frame.ActiveForm();
    auto *owner = editor->findChild<QMenu *>(menu);
    QVERIFY(owner);
    QAction *action = nullptr;
    // Searches the named menu's actions by object name, so an item placed under the wrong menu
    // fails the test.
    for (QAction *candidate : owner->actions()) {
        if (candidate->objectName() == item)
            action = candidate;
    }
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(action->isVisible());
    QVERIFY(action->isEnabled());
    QStringList titles;
    // Every row also re-checks the editor's menu titles in bar order, the Font submenu title, and
    // the recent-file list. That list holds a separator followed by five placeholders that stay
    // hidden until they are filled.
    for (QMenu *m : editor->menus())
        titles << m->title();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Search", "&View", "&XML", "&Options", "&Window", "&Help"}));
    QCOMPARE(menuOf(*editor, "mnuFont")->title(), QStringLiteral("&Font"));
    QCOMPARE(menuItems(*editor, "mnuRecentFile").size(), 6);
    QVERIFY(menuItems(*editor, "mnuRecentFile")[0]->isSeparator());
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(menuItems(*editor, "mnuRecentFile")[i]->text(), QStringLiteral("RecentFile%1").arg(i));
        QVERIFY(!menuItems(*editor, "mnuRecentFile")[i]->isVisible());
    }
}

void tst_Frame::frameMenuItems()
{
    TestProgram p(kScreenFonts);
    QStringList captions;
    // Separators are written as "-" so that the frame's File menu layout, including its three
    // separators, can be compared as one list.
    for (QAction *action : menuOf(p.frame, "mnuFile")->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"&New", "&Open", "Open Fol&der...", "Recent Fo&lders", "E&xit", "-", "-", "RecentFile1", "RecentFile2",
                                    "RecentFile3", "RecentFile4", "RecentFile5", "-", "&Quick Open..."}));
    QCOMPARE(menuItem(p.frame, "mnuOptionsToolbar")->text(), QStringLiteral("&Toolbar"));
    QCOMPARE(menuItem(p.frame, "mnuHelpAbout")->text(), QStringLiteral("&About"));
    // The frame's toolbar also carries plain push buttons and a byte-count label, found by object
    // name.
    QCOMPARE(p.toolbar<QPushButton>("Command1")->text(), QStringLiteral("Settings"));
    QCOMPARE(p.toolbar<QPushButton>("frmConvertButton")->text(), QStringLiteral("Convert!"));
    QCOMPARE(p.toolbar<QPushButton>("Command2")->text(), QStringLiteral("&XML Differ"));
    QCOMPARE(p.toolbar<QLabel>("frmBytes")->text(), QStringLiteral("Bytes:"));
    QVERIFY(p.frame.windowTitle().startsWith(QStringLiteral("Tarnwick Quillet ")));
}

void tst_Frame::controlsCarryAccessibleNames()
{
    TestProgram p(kScreenFonts);
    // Returns an empty string when there is no accessible interface, so a missing name fails the
    // comparison instead of dereferencing null.
    const auto nameOf = [](QObject *object) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    QCOMPARE(nameOf(p.toolbar<ImageButton>("imgFileNewButton")), QStringLiteral("New File"));
    QCOMPARE(nameOf(p.toolbar<ImageButton>("imgPasteButton")), QStringLiteral("Paste"));
    QCOMPARE(nameOf(p.toolbar<QPushButton>("frmConvertButton")), QStringLiteral("Convert!"));
    frmNotePad *editor = p.frame.OpenNewEditor();
    // The editor's text box takes the window's caption as its accessible name.
    QCOMPARE(nameOf(editor->Text1), QStringLiteral("Untitled:2"));
}

// The test main macro is used with the moc include that follows, because tst_Frame is a Q_OBJECT
// class declared in this source file.
QUILLET_GUI_TEST_MAIN(tst_Frame)
#include "tst_frame.moc"

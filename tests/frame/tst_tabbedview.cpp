/*
 * Tests the frame's tabbed view. Tab texts are file names, with the full path as the tooltip,
 * while windows and commands keep the upper-cased path captions. The tests check that tabs follow
 * renames and moves, and that the mode is kept in settings between runs. They also check that
 * closing a tab asks what closing a window asks, and that Cascade, Tile and Arrange are off with
 * tabs. init clears the settings, so each test starts in window mode.
 */
#include "commands/files/FileCommands.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

// Reads the texts of the tab bar the MDI area holds in tabbed view. With no tab bar, the list is
// empty.
QStringList tabTexts(const TestProgram &p)
{
    QStringList texts;
    if (auto *tabs = p.area()->findChild<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    return texts;
}

// The tooltip of each tab, in tab order, or an empty list with no tab bar.
QStringList tabToolTips(const TestProgram &p)
{
    QStringList tips;
    if (auto *tabs = p.area()->findChild<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            tips << tabs->tabToolTip(i);
    }
    return tips;
}

} // namespace

// Window › Tabbed View: tabs show file names, windows keep the captions.
class tst_TabbedView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabsShowNamesAndWindowsKeepCaptions();
    void tabbedViewIsRemembered();
    void closingATabAsksAsCloseDoes();
    void arrangingIsForWindowsOnly();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_TabbedView::init()
{
    QSettings(SettingsStore().fileName(), QSettings::IniFormat).clear();
}

void tst_TabbedView::tabsShowNamesAndWindowsKeepCaptions()
{
    TestProgram p;
    // The mixed-case name shows that the tab keeps the name as written while the caption is
    // upper-cased.
    const QString page = writeFile(path(QStringLiteral("Index.Html")), "<p>");
    const QString style = writeFile(path(QStringLiteral("style.css")), "p {}");
    Editor *pageEditor = LoadFileIntoNewEditor(p.frame, page);
    LoadFileIntoNewEditor(p.frame, style);
    // Slots 1 to 3 are taken by the start's Untitled, the page and the style sheet, so this editor
    // is Untitled:4.
    Editor *second = p.frame.OpenNewEditor();

    menuItem(*p.editor(), "mnuWindowTabbedView")->trigger();
    QVERIFY(p.frame.isTabbedView());
    QCOMPARE(p.area()->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(tabTexts(p), (QStringList{"Untitled", "Index.Html", "style.css", "Untitled:4"}));
    // Untitled documents have no path, so their tooltips are empty.
    QCOMPARE(tabToolTips(p), (QStringList{"", page, style, ""}));
    // Commands, the window list and the close question go by the caption.
    QCOMPARE(pageEditor->Caption(), page.toUpper());

    // A tab follows a save under a name, and a moved tab keeps its own.
    const QString script = path(QStringLiteral("Menu.js"));
    // The scripted file dialog answers Save As with this path.
    p.ui.fileAnswers << script;
    menuItem(*windowOf(second), "mnuFileSaveAs")->trigger();
    QCOMPARE(second->Caption(), script.toUpper());
    // Moving the last tab to the front reorders the tabs without changing their texts.
    p.area()->findChild<QTabBar *>()->moveTab(3, 0);
    QCOMPARE(tabTexts(p), (QStringList{"Menu.js", "Untitled", "Index.Html", "style.css"}));
    pageEditor->setCaption(QStringLiteral("Untitled:9"));
    pageEditor->FilePath.clear();
    // A caption change with the path cleared, announced through editorFileBound, relabels only
    // that tab, now at index 2 after the move, and empties its tooltip.
    p.frame.editorFileBound(*pageEditor);
    QCOMPARE(tabTexts(p), (QStringList{"Menu.js", "Untitled", "Untitled:9", "style.css"}));
    QCOMPARE(tabToolTips(p), (QStringList{script, "", "", style}));

    // Back to windows: each shows its caption again, and follows it.
    menuItem(*p.editor(), "mnuWindowTabbedView")->trigger();
    QVERIFY(!p.frame.isTabbedView());
    // Leaving tabbed view gives each subwindow its editor's caption as its title.
    for (Editor *editor : p.frame.openEditors())
        QCOMPARE(windowOf(editor)->subWindow()->windowTitle(), editor->Caption());
    pageEditor->setCaption(page.toUpper());
    QCOMPARE(windowOf(pageEditor)->subWindow()->windowTitle(), page.toUpper());
}

void tst_TabbedView::tabbedViewIsRemembered()
{
    {
        TestProgram p;
        QVERIFY(!p.frame.isTabbedView());
        menuItem(*p.editor(), "mnuWindowTabbedView")->trigger();
    }
    {
        TestProgram p;
        QVERIFY(p.frame.isTabbedView());
        QCOMPARE(tabTexts(p), QStringList{"Untitled"});
        // The check mark shows the mode when the menu opens.
        QMenu *window = menuOf(*p.editor(), QStringLiteral("mnuWindow"));
        // The check mark is set when the menu is about to show, so the signal is sent by hand.
        emit window->aboutToShow();
        QVERIFY(menuItem(*p.editor(), "mnuWindowTabbedView")->isChecked());
        menuItem(*p.editor(), "mnuWindowTabbedView")->trigger();
    }
    TestProgram p;
    QVERIFY(!p.frame.isTabbedView());
}

void tst_TabbedView::closingATabAsksAsCloseDoes()
{
    TestProgram p;
    p.frame.setTabbedView(true);
    frmNotePad *editor = p.editor();
    editor->Text1->setText(QStringLiteral("unsaved"));
    auto *tabs = p.area()->findChild<QTabBar *>();
    QVERIFY(tabs->tabsClosable());
    QVERIFY(tabs->isMovable());

    // Cancel keeps the editor and its text. No discards the text and closes the editor, leaving
    // none open.
    p.ui.msgBoxAnswers << MsgBoxResult::Cancel;
    emit tabs->tabCloseRequested(0);
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].prompt,
             QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?"));
    QCOMPARE(p.editorCount(), 1);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("unsaved"));

    p.ui.msgBoxAnswers << MsgBoxResult::No;
    emit tabs->tabCloseRequested(0);
    QVERIFY(!p.frame.gEditorStates().AnyEditorOpen());
}

void tst_TabbedView::arrangingIsForWindowsOnly()
{
    TestProgram p;
    QMenu *window = menuOf(*p.editor(), QStringLiteral("mnuWindow"));
    const QStringList names{"mnuWindowCascade", "mnuWindowTile", "mnuWindowArrange"};
    // The arranging items are enabled only in window mode, checked for each mode after the menu
    // refreshes.
    for (const bool tabbed : {true, false}) {
        p.frame.setTabbedView(tabbed);
        emit window->aboutToShow();
        for (const QString &name : names)
            QCOMPARE(menuItem(*p.editor(), name)->isEnabled(), !tabbed);
    }
    // Even asked directly, the tabs stay as they are.
    p.frame.OpenNewEditor();
    p.frame.setTabbedView(true);
    const QRect place = p.editor()->subWindow()->geometry();
    // Arrange called directly must not move subwindows while tabs are shown.
    p.frame.Arrange(ArrangeMode::Tile);
    QCOMPARE(p.editor()->subWindow()->geometry(), place);
}

QUILLET_GUI_TEST_MAIN(tst_TabbedView)
#include "tst_tabbedview.moc"

#include "commands/files/FileCommands.h"
#include "core/files/RecentFileList.h"
#include "core/files/SettingsStore.h"
#include "commands/navigation/FuzzyPopup.h"
#include "commands/site/FolderPanel.h"
#include "commands/site/SiteCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

FuzzyPopup *popupOf(const TestProgram &p)
{
    return p.frame.findChild<FuzzyPopup *>(QStringLiteral("fuzzyPopup"));
}

QStringList rows(const FuzzyPopup &popup)
{
    QStringList texts;
    for (int row = 0; row < popup.list()->count(); ++row)
        texts << popup.list()->item(row)->text();
    return texts;
}

// The caret's 1-based line.
int caretLine(const TextBox &box)
{
    int line = 0;
    int index = 0;
    box.getCursorPosition(&line, &index);
    return line + 1;
}

// Writes a file of a site, making its folders.
QString siteFile(const QTemporaryDir &site, const QString &relative, const QByteArray &bytes)
{
    const QString path = site.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, bytes);
}

} // namespace

// Go to Symbol and Quick Open through the popup they share, in a frame as
// the user has it.
class tst_Navigation : public QObject
{
    Q_OBJECT

private slots:
    void goToSymbolFiltersAndMovesTheCaret();
    void goToSymbolEscapeLeavesTheCaret();
    void goToSymbolOutlivesTheFrameHiding();
    void init() { QFile::remove(SettingsStore().fileName()); }
    void quickOpenWithoutFolderSaysSo();
    void quickOpenFindsOpensAndGoesToLine();
    void quickOpenRanksOpenFilesFirst();
    void quickOpenFollowsTheSiteFolder();
    void quickOpenFollowsThePanelsWatcher();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_Navigation::goToSymbolFiltersAndMovesTheCaret()
{
    TestProgram p;
    // CR LF line ends: the symbol's line must count them as the text box does.
    const QString file = writeFile(path(QStringLiteral("page.html")),
                                   "<html>\r\n<body>\r\n<h1>Welcome</h1>\r\n<p>text</p>\r\n"
                                   "<div id=\"mainContent\">\r\n<form id=\"search\"></form>\r\n"
                                   "<h2>Contact us</h2>\r\n</div>\r\n</body>\r\n</html>\r\n");
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(editor);
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    QAction *item = menuItem(*editor, "mnuSearchGoToSymbol");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    item->trigger();
    FuzzyPopup *popup = popupOf(p);
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(rows(*popup), QStringList({"Welcome    line 3", "div#mainContent    line 5", "form#search    line 6",
                                        "Contact us    line 7"}));

    // Every key filters: "cu" fits "Contact us" and "mainContent", not "Welcome".
    QTest::keyClicks(popup->filterLine(), QStringLiteral("cu"));
    QVERIFY(rows(*popup).filter(QStringLiteral("Welcome")).isEmpty());
    QVERIFY(!rows(*popup).filter(QStringLiteral("Contact us")).isEmpty());
    QTest::keyClicks(popup->filterLine(), QStringLiteral("s"));
    QCOMPARE(popup->list()->count(), 1);
    QVERIFY(popup->list()->item(0)->text().startsWith(QStringLiteral("Contact us")));

    QTest::keyClick(popup->filterLine(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(caretLine(*editor->Text1), 7);

    // A click on a row chooses it as Enter does.
    item->trigger();
    QCOMPARE(popup->filterLine()->text(), QString());
    QTest::keyClicks(popup->filterLine(), QStringLiteral("Welcome"));
    QCOMPARE(popup->list()->count(), 1);
    const QRect row = popup->list()->visualItemRect(popup->list()->item(0));
    QTest::mouseClick(popup->list()->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!popup->isVisible());
    QCOMPARE(caretLine(*editor->Text1), 3);

    // A filter nothing fits says so.
    item->trigger();
    QTest::keyClicks(popup->filterLine(), QStringLiteral("zzz"));
    QCOMPARE(popup->list()->count(), 0);
    QVERIFY(popup->message()->isVisibleTo(popup));
}

void tst_Navigation::goToSymbolEscapeLeavesTheCaret()
{
    TestProgram p;
    const QString file = writeFile(path(QStringLiteral("site.css")), "body { margin: 0 }\n\n@media print {\n  .nav { display: none }\n}\n");
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(editor);
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    menuItem(*editor, "mnuSearchGoToSymbol")->trigger();
    FuzzyPopup *popup = popupOf(p);
    QVERIFY(!rows(*popup).filter(QStringLiteral("@media print")).isEmpty());
    QTest::keyClicks(popup->filterLine(), QStringLiteral("nav"));
    QTest::keyClick(popup->filterLine(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(caretLine(*editor->Text1), 1);
}

// A closed popup lets go of its list; one hidden with the frame (minimised)
// keeps it and filters on when the frame comes back.
void tst_Navigation::goToSymbolOutlivesTheFrameHiding()
{
    TestProgram p;
    const QString file = writeFile(path(QStringLiteral("two.css")), "a { }\nb { }\n");
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    menuItem(*editor, "mnuSearchGoToSymbol")->trigger();
    FuzzyPopup *popup = popupOf(p);
    QCOMPARE(popup->list()->count(), 2);
    p.frame.hide();
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    QVERIFY(popup->isVisible());
    popup->filterLine()->setText(QStringLiteral("b"));
    QCOMPARE(rows(*popup), QStringList({"b    line 2"}));
}

void tst_Navigation::quickOpenWithoutFolderSaysSo()
{
    TestProgram p;
    QAction *item = menuItem(p.frame, "mnuFileQuickOpen");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    item->trigger();
    FuzzyPopup *popup = popupOf(p);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->list()->count(), 0);
    QCOMPARE(popup->message()->text(), QStringLiteral("Open a folder first (File › Open Folder…)."));
}

void tst_Navigation::quickOpenFindsOpensAndGoesToLine()
{
    QTemporaryDir site;
    siteFile(site, QStringLiteral("index.html"), "<p>home</p>\n");
    siteFile(site, QStringLiteral("css/site.css"), "p {}\n");
    const QString team = siteFile(site, QStringLiteral("about/team.html"), "a\nb\nc\nd\n");
    const QString app = siteFile(site, QStringLiteral("js/app.js"), "let a;\r\nlet b;\r\nlet c;\r\n");
    TestProgram p;
    p.frame.setSiteFolder(site.path());
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    menuItem(p.frame, "mnuFileQuickOpen")->trigger();
    FuzzyPopup *popup = popupOf(p);
    QTRY_COMPARE(popup->list()->count(), 4);
    const int before = p.editorCount();

    // Letters in order, not adjacent: "tmht" is t(ea)m.ht(ml).
    QTest::keyClicks(popup->filterLine(), QStringLiteral("tmht"));
    QCOMPARE(rows(*popup), QStringList({"about/team.html"}));
    QTest::keyClick(popup->filterLine(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(p.editorCount(), before + 1);
    QCOMPARE(p.editor()->FilePath, team);
    // Opened as File › Open opens: remembered among the recent files.
    QCOMPARE(SettingsStore().ReadSetting(kRecentSection, recentFileKey(1)), team);

    // "name:N" opens at line N, CR LF counted as one line end.
    menuItem(*p.editor(), "mnuFileQuickOpen")->trigger();
    QTest::keyClicks(popup->filterLine(), QStringLiteral("app:3"));
    QCOMPARE(rows(*popup), QStringList({"js/app.js"}));
    QTest::keyClick(popup->filterLine(), Qt::Key_Return);
    QCOMPARE(p.editorCount(), before + 2);
    QCOMPARE(p.editor()->FilePath, app);
    QCOMPARE(caretLine(*p.editor()->Text1), 3);

    // A file already open comes to the front rather than opening twice.
    menuItem(*p.editor(), "mnuFileQuickOpen")->trigger();
    QTest::keyClicks(popup->filterLine(), QStringLiteral("team:2"));
    QTest::keyClick(popup->filterLine(), Qt::Key_Return);
    QCOMPARE(p.editorCount(), before + 2);
    QCOMPARE(p.editor()->FilePath, team);
    QCOMPARE(caretLine(*p.editor()->Text1), 2);
}

void tst_Navigation::quickOpenRanksOpenFilesFirst()
{
    QTemporaryDir site;
    siteFile(site, QStringLiteral("main.js"), "");
    const QString backup = siteFile(site, QStringLiteral("lib/old/main-backup.js"), "");
    TestProgram p;
    p.frame.setSiteFolder(site.path());
    menuItem(p.frame, "mnuFileQuickOpen")->trigger();
    FuzzyPopup *popup = popupOf(p);
    QTest::keyClicks(popup->filterLine(), QStringLiteral("main"));
    QTRY_COMPARE(rows(*popup), QStringList({"main.js", "lib/old/main-backup.js"}));
    popup->hide();

    QVERIFY(LoadFileIntoNewEditor(p.frame, backup));
    menuItem(*p.editor(), "mnuFileQuickOpen")->trigger();
    QTest::keyClicks(popup->filterLine(), QStringLiteral("main"));
    QCOMPARE(rows(*popup), QStringList({"lib/old/main-backup.js", "main.js"}));
}

void tst_Navigation::quickOpenFollowsTheSiteFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    siteFile(first, QStringLiteral("one.html"), "");
    siteFile(second, QStringLiteral("two.html"), "");
    TestProgram p;
    p.frame.setSiteFolder(first.path());
    menuItem(p.frame, "mnuFileQuickOpen")->trigger();
    FuzzyPopup *popup = popupOf(p);
    QTRY_COMPARE(rows(*popup), QStringList({"one.html"}));
    p.frame.setSiteFolder(second.path());
    QTRY_COMPARE(rows(*popup), QStringList({"two.html"}));
    p.frame.setSiteFolder(QString());
    popup->refresh();
    QCOMPARE(popup->list()->count(), 0);
    QVERIFY(popup->message()->text().startsWith(QStringLiteral("Open a folder first")));
}

// Files made, renamed and deleted while the list shows, by the panel or
// another program, show at once: no call starts a new scan while the popup
// stays open, so only the panel's model can tell the list.
void tst_Navigation::quickOpenFollowsThePanelsWatcher()
{
    QTemporaryDir site;
    QTemporaryDir elsewhere;
    siteFile(site, QStringLiteral("index.html"), "");
    siteFile(site, QStringLiteral("js/app.js"), "");
    siteFile(elsewhere, QStringLiteral("gallery/one.html"), "");
    siteFile(elsewhere, QStringLiteral("gallery/big/two.jpg"), "");
    TestProgram p;
    QVERIFY(OpenSiteFolder(p.frame, site.path()));
    auto *dock = p.frame.findChild<FolderPanel *>(QStringLiteral("dockFolder"));
    // The user opens js in the tree: the panel watches it from then on.
    const QModelIndex js = dock->model()->index(site.filePath(QStringLiteral("js")));
    dock->tree()->expand(js);
    QTRY_COMPARE(dock->model()->rowCount(js), 1);
    menuItem(p.frame, "mnuFileQuickOpen")->trigger();
    FuzzyPopup *popup = popupOf(p);
    const auto listed = [popup] {
        QStringList sorted = rows(*popup);
        sorted.sort();
        return sorted;
    };
    QTRY_COMPARE(listed(), QStringList({"index.html", "js/app.js"}));

    // Another program makes a file, a hidden one, and deletes one.
    writeFile(site.filePath(QStringLiteral("about.html")), "");
    writeFile(site.filePath(QStringLiteral(".notes")), "");
    QVERIFY(QFile::remove(site.filePath(QStringLiteral("js/app.js"))));
    QTRY_COMPARE(listed(), QStringList({"about.html", "index.html"}));

    // The panel renames a file; a folder full of files is moved in.
    dock->tree()->setCurrentIndex(dock->model()->index(site.filePath(QStringLiteral("index.html"))));
    p.ui.inputAnswers << QStringLiteral("home.html");
    dock->tree()->findChild<QAction *>(QStringLiteral("mnuFolderRename"))->trigger();
    QVERIFY(QDir().rename(elsewhere.filePath(QStringLiteral("gallery")), site.filePath(QStringLiteral("gallery"))));
    QTRY_COMPARE(listed(), QStringList({"about.html", "gallery/big/two.jpg", "gallery/one.html", "home.html"}));

    // The folder goes with all it holds.
    QVERIFY(QDir(site.filePath(QStringLiteral("gallery"))).removeRecursively());
    QTRY_COMPARE(listed(), QStringList({"about.html", "home.html"}));
    QVERIFY(popup->isVisible());
}

QUILLET_GUI_TEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"

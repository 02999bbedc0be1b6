/*
 * Tests of the folder panel on a small site built in a temporary folder: opening a site from the
 * menu, a drop or the recent list, opening its files, and the New, Rename, Delete, Reveal and Copy
 * Path commands of the tree's context menu. Each test builds a TestProgram whose scripted UI
 * services are filled with answers in advance (folders, input, message-box replies) and record
 * what was asked. The panel's model loads folders on its own thread, so listings go through
 * shown() and are checked with QTRY macros. Settings and the desktop trash are redirected into the
 * test's folder by init(), which runs before each test and each data row.
 */
#include "commands/files/FileCommands.h"
#include "commands/site/FolderPanel.h"
#include "commands/site/SiteCommands.h"
#include "core/files/CaptionRule.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>

// The folder panel: opening a site, opening its files, and the commands of
// its context menu, answered through the scripted UI services.
class tst_FolderPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensFolderFromMenuDropAndRecentList();
    void refusesWhatIsNoFolder();
    void opensFileThroughOrdinaryPath();
    void openFileComesToTheFront();
    void newEntries_data();
    void newEntries();
    void renameCarriesOpenEditors_data();
    void renameCarriesOpenEditors();
    void deleteGoesToTrash_data();
    void deleteGoesToTrash();
    void deleteWithoutTrashDeletesNothing();
    void filterAndHiddenFiles();
    void revealAndCopyPath();
    void removedFolderStopsNothing();

private:
    // The site: index.html, css/a.css, js/app.js, .hidden
    QString makeSite();
    // Finds the dock by its object name under the frame; yields null when no site has been opened
    // yet.
    static FolderPanel *panel(TestProgram &p) { return p.frame.findChild<FolderPanel *>(QStringLiteral("dockFolder")); }
    // The names the tree shows inside `folder`. The model reads folders on a
// thread of its own: callers wait with QTRY_COMPARE.
    static QStringList shown(FolderPanel &panel, const QString &folder);
    // Makes `path` the tree's current index; the failure message names the path when the model has
    // no entry for it.
    static void select(FolderPanel &panel, const QString &path);
    // Looks the action up by object name among the tree's children and checks that it is also one
    // of the tree's actions before triggering it.
    static void run(FolderPanel &panel, const char *command);

    // Replaced by init() before every test function and data row, so each one starts from a fresh,
    // empty folder; the previous folder is removed as its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FolderPanel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The desktop trash goes into this test's own folder, on the site's disk.
    // Qt takes the home trash only for a file on the home folder's disk, so
    // the home folder is here too: elsewhere /tmp may be a disk of its own.
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("HOME", m_dir->path().toLocal8Bit());
    // Removed after HOME is changed, so this is the settings file of the redirected home, and each
    // test starts from default settings.
    QFile::remove(SettingsStore().fileName());
}

QString tst_FolderPanel::makeSite()
{
    // Two subfolders, two root files and a hidden file, so tests can check files beside files,
    // files inside folders and the hidden-file switch.
    const QString site = m_dir->filePath(QStringLiteral("site"));
    QDir().mkpath(site + QStringLiteral("/css"));
    QDir().mkpath(site + QStringLiteral("/js"));
    // The byte after "caf" is not ASCII; opensFileThroughOrdinaryPath expects it read as
    // Windows-1252.
    writeFile(site + QStringLiteral("/index.html"), "<p>caf\xe9</p>");
    writeFile(site + QStringLiteral("/css/a.css"), "p {}");
    writeFile(site + QStringLiteral("/js/app.js"), "f();");
    writeFile(site + QStringLiteral("/.hidden"), "x");
    return site;
}

QStringList tst_FolderPanel::shown(FolderPanel &panel, const QString &folder)
{
    SiteFileModel &model = *panel.model();
    // fetchMore asks the model to start reading the folder; until its thread answers, rowCount can
    // be zero, which is why callers retry.
    const QModelIndex parent = model.index(folder);
    if (model.canFetchMore(parent))
        model.fetchMore(parent);
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.fileName(model.index(row, 0, parent));
    // Sorted so comparisons do not depend on the order in which the model reports rows.
    names.sort();
    return names;
}

void tst_FolderPanel::select(FolderPanel &panel, const QString &path)
{
    const QModelIndex index = panel.model()->index(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    panel.tree()->setCurrentIndex(index);
}

void tst_FolderPanel::run(FolderPanel &panel, const char *command)
{
    auto *action = panel.tree()->findChild<QAction *>(QLatin1String(command));
    QVERIFY2(action, command);
    QVERIFY(panel.tree()->actions().contains(action)); // in the context menu
    action->trigger();
}

void tst_FolderPanel::opensFolderFromMenuDropAndRecentList()
{
    const QString site = makeSite();
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    writeFile(other + QStringLiteral("/o.txt"), "o");
    TestProgram p;
    // The scripted folder chooser pops this answer when File › Open Folder asks for a folder.
    p.ui.folderAnswers << site;
    menuItem(p.frame, "mnuFileOpenFolder")->trigger();
    QCOMPARE(p.frame.siteFolder(), site);
    FolderPanel *dock = panel(p);
    QVERIFY(dock && dock->isVisible());
    QCOMPARE(p.frame.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    // The tree's root is the site folder itself, not its parent.
    QCOMPARE(dock->model()->filePath(dock->tree()->rootIndex()), site);
    // The hidden file is absent because hidden files are off by default.
    QTRY_COMPARE(shown(*dock, site), (QStringList{"css", "index.html", "js"}));
    // Each type of file has an icon of its own.
    const auto iconOf = [dock](const QString &path) {
        // Icons are compared by cache key; the icon for a path may arrive later, hence the retry
        // on the first check.
        return dock->model()->data(dock->model()->index(path), Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    QTRY_VERIFY(iconOf(site + QStringLiteral("/index.html")) != iconOf(site + QStringLiteral("/js/app.js")));
    QVERIFY(iconOf(site + QStringLiteral("/index.html")) != iconOf(site + QStringLiteral("/css")));

    // A folder dropped on the frame becomes the site; the panel follows.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.frame, &enter);
    // The frame must accept the drag's entry for the drop that follows to be delivered.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.frame, &drop);
    QCOMPARE(p.frame.siteFolder(), other);
    QCOMPARE(dock->model()->filePath(dock->tree()->rootIndex()), other);

    // Recent Folders: newest first; the chooser starts in the open site.
    QMenu *recent = menuOf(p.frame, QStringLiteral("mnuFileRecentFolders"));
    // Emitting aboutToShow rebuilds the menu's items as opening it would.
    emit recent->aboutToShow();
    QList<QAction *> items = recent->findChildren<QAction *>(QStringLiteral("mnuRecentFolder"));
    QStringList listed;
    for (QAction *item : recent->actions())
        listed << item->text();
    QCOMPARE(listed, (QStringList{other, site}));
    // std::nullopt makes the chooser answer as if cancelled; the site stays `other`, and
    // folderStarts records where the chooser opened.
    p.ui.folderAnswers << std::nullopt;
    menuItem(p.frame, "mnuFileOpenFolder")->trigger();
    QCOMPARE(p.ui.folderStarts.last(), other);
    QCOMPARE(p.frame.siteFolder(), other);
    // After the drop the list is {other, site}, so item 1 is the first site.
    recent->actions().at(1)->trigger();
    QCOMPARE(p.frame.siteFolder(), site);

    // A folder gone since is said so and leaves the list.
    QVERIFY(QDir(other).removeRecursively());
    emit recent->aboutToShow();
    // After reopening `site` the list is {site, other}, so item 1 is now the removed folder; the
    // site stays as it was and a message names the missing path.
    recent->actions().at(1)->trigger();
    QCOMPARE(p.frame.siteFolder(), site);
    QVERIFY2(p.ui.messages.last().prompt.contains(other), qPrintable(p.ui.messages.last().prompt));
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions().at(0)->text(), site);
}

void tst_FolderPanel::refusesWhatIsNoFolder()
{
    const QString site = makeSite();
    TestProgram p;
    QVERIFY(OpenSiteFolder(p.frame, site));
    // A regular file, a path that runs through a regular file, and a path that does not exist;
    // each must be refused with a message and leave the open site unchanged.
    for (const QString &bad : {site + QStringLiteral("/index.html"), site + QStringLiteral("/index.html/sub"),
                               m_dir->filePath(QStringLiteral("missing"))}) {
        QVERIFY(!OpenSiteFolder(p.frame, bad));
        QVERIFY2(p.ui.messages.last().prompt.contains(QStringLiteral("cannot be read")),
                 qPrintable(p.ui.messages.last().prompt));
        QCOMPARE(p.frame.siteFolder(), site);
    }
}

void tst_FolderPanel::opensFileThroughOrdinaryPath()
{
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    QTRY_VERIFY(!shown(dock, site).isEmpty());
    const QString page = site + QStringLiteral("/index.html");
    select(dock, page);
    // Return on the current row opens it, as the ordinary file-open path would.
    QTest::keyClick(dock.tree(), Qt::Key_Return);
    frmNotePad *editor = p.editor();
    QCOMPARE(editor->FilePath, page);
    // Read as Windows-1252, as File › Open reads it, and remembered.
    QCOMPARE(editor->Text1->text(), QStringLiteral("<p>caf\u00e9</p>"));
    QCOMPARE(editor->Encoding.encoding, TextEncoding::Windows1252);
    QCOMPARE(menuItems(p.frame, QStringLiteral("mnuRecentFile")).at(1)->text(), page);
    // A folder opens nothing.
    const int editors = p.editorCount();
    select(dock, site + QStringLiteral("/css"));
    // Return on a folder row must not add an editor.
    QTest::keyClick(dock.tree(), Qt::Key_Return);
    QCOMPARE(p.editorCount(), editors);
}

void tst_FolderPanel::openFileComesToTheFront()
{
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    QTRY_VERIFY(!shown(dock, site).isEmpty());
    const QString page = site + QStringLiteral("/index.html");
    // Opened another way first, under another spelling of its path.
    QVERIFY(ShowFileEditor(p.frame, site + QStringLiteral("/css/../index.html")));
    frmNotePad *first = p.editor();
    // css must be loaded before a.css can be selected, since select() requires a valid index.
    QTRY_VERIFY(!shown(dock, site + QStringLiteral("/css")).isEmpty());
    select(dock, site + QStringLiteral("/css/a.css"));
    QTest::keyClick(dock.tree(), Qt::Key_Return);
    // Opening a.css puts another editor in front, so the later check proves that index.html is
    // brought forward rather than merely staying in front.
    QVERIFY(p.editor() != first);
    const int editors = p.editorCount();

    select(dock, page);
    QTest::keyClick(dock.tree(), Qt::Key_Return);
    QCOMPARE(p.editorCount(), editors);
    QCOMPARE(p.editor(), first);
}

void tst_FolderPanel::newEntries_data()
{
    QTest::addColumn<bool>("folder");
    // A selected file means the entry goes into that file's folder; a selected folder means inside
    // that folder.
    QTest::addColumn<QString>("selected"); // where the new entry goes: beside a file, into a folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made"); // relative to the site; empty when refused
    QTest::newRow("file beside a file") << false << "index.html" << "about.html" << "about.html";
    QTest::newRow("file into a folder") << false << "css" << "b.css" << "css/b.css";
    QTest::newRow("folder") << true << "css" << "img" << "css/img";
    QTest::newRow("existing file") << false << "index.html" << "index.html" << "";
    // Refused because the root already has a js folder beside the selected index.html.
    QTest::newRow("existing folder") << true << "index.html" << "js" << "";
    // Names holding a slash or equal to ".." are refused rather than making entries outside the
    // chosen folder.
    QTest::newRow("slash") << false << "index.html" << "a/b.html" << "";
    QTest::newRow("dot dot") << true << "index.html" << ".." << "";
}

void tst_FolderPanel::newEntries()
{
    QFETCH(bool, folder);
    QFETCH(QString, selected);
    QFETCH(QString, name);
    QFETCH(QString, made);
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    // Root listing, hidden entries included, taken before the command, so a refused row can prove
    // nothing was added.
    const QStringList before = QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Kept so the "existing file" row can prove index.html was not emptied or rewritten.
    const QByteArray page = fileBytes(site + QStringLiteral("/index.html"));
    select(dock, site + u'/' + selected);
    p.ui.inputAnswers << name;
    run(dock, folder ? "mnuFolderNewFolder" : "mnuFolderNewFile");
    if (made.isEmpty()) {
        // A refusal shows exactly one exclamation message and changes nothing on disk.
        QCOMPARE(p.ui.messages.size(), 1);
        QCOMPARE(p.ui.messages.last().style, MsgBoxStyle::Exclamation);
        QCOMPARE(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(fileBytes(site + QStringLiteral("/index.html")), page);
        return;
    }
    const QFileInfo info(site + u'/' + made);
    // A new file must be empty; a new folder must be a directory.
    QVERIFY(folder ? info.isDir() : info.isFile() && info.size() == 0);
    // The new entry becomes the tree's current item.
    QCOMPARE(dock.currentPath(), info.filePath());
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_FolderPanel::renameCarriesOpenEditors_data()
{
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("name");
    // The "another file" row renames something else, so a.css stays where it was.
    QTest::addColumn<QString>("movedTo"); // where css/a.css is afterwards
    QTest::newRow("the file") << "css/a.css" << "main.css" << "css/main.css";
    QTest::newRow("its folder") << "css" << "style" << "style/a.css";
    QTest::newRow("another file") << "index.html" << "home.html" << "css/a.css";
}

void tst_FolderPanel::renameCarriesOpenEditors()
{
    QFETCH(QString, renamed);
    QFETCH(QString, name);
    QFETCH(QString, movedTo);
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    // a.css is opened before the rename, so the editor must follow its file or its folder to the
    // new path.
    OpenChosenFile(p.frame, site + QStringLiteral("/css/a.css"));
    frmNotePad *editor = p.editor();
    QTRY_VERIFY(!shown(dock, site + QStringLiteral("/css")).isEmpty());
    select(dock, site + u'/' + renamed);
    p.ui.inputAnswers << name;
    run(dock, "mnuFolderRename");
    QVERIFY(p.ui.messages.isEmpty());
    const QString path = site + u'/' + movedTo;
    QCOMPARE(editor->FilePath, path);
    // The caption must match what captionForPath gives for the new path.
    QCOMPARE(editor->Caption(), captionForPath(path));
    // The next save writes the new name, without asking.
    editor->Text1->setText(QStringLiteral("b {}"));
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("b {}"));
    // The old path may only still exist in the row that did not move a.css.
    QVERIFY(!QFileInfo::exists(site + QStringLiteral("/css/a.css")) || movedTo == QLatin1String("css/a.css"));

    // A name taken already is refused, and nothing moves.
    select(dock, path);
    // In every row this answer holds a slash, and in the "another file" row index.html has already
    // been renamed away, so the one expected message covers both cases.
    p.ui.inputAnswers << QStringLiteral("../index.html");
    run(dock, "mnuFolderRename");
    QCOMPARE(p.ui.messages.size(), 1);
    // The editor keeps the path it had after the first rename.
    QCOMPARE(editor->FilePath, path);
    QVERIFY(QFileInfo::exists(path));
}

void tst_FolderPanel::deleteGoesToTrash_data()
{
    QTest::addColumn<int>("answer");
    // Stored as int so the column type is plain; compared back against MsgBoxResult::Yes below.
    QTest::newRow("yes") << int(MsgBoxResult::Yes);
    QTest::newRow("no") << int(MsgBoxResult::No);
}

void tst_FolderPanel::deleteGoesToTrash()
{
    QFETCH(int, answer);
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    const QString file = site + QStringLiteral("/js/app.js");
    QTRY_VERIFY(!shown(dock, site + QStringLiteral("/js")).isEmpty());
    select(dock, file);
    // The scripted message box pops this answer to the confirmation.
    p.ui.msgBoxAnswers << answer;
    run(dock, "mnuFolderDelete");
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].prompt, QStringLiteral("Move %1 to the trash?").arg(file));
    // The confirmation uses the combined Yes/No and Question style.
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::YesNo + MsgBoxStyle::Question);
    // The freedesktop trash layout keeps trashed files under Trash/files inside XDG_DATA_HOME,
    // which init() pointed into the test's folder.
    const QString trashed = m_dir->filePath(QStringLiteral("data/Trash/files/app.js"));
    if (answer == MsgBoxResult::Yes) {
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileBytes(trashed), QByteArray("f();"));
        // The tree drops the file only once the model's thread notices it, hence the retry.
        QTRY_COMPARE(shown(dock, site + QStringLiteral("/js")), QStringList());
    } else {
        QCOMPARE(fileBytes(file), QByteArray("f();"));
        QVERIFY(!QFileInfo::exists(trashed));
    }
}

void tst_FolderPanel::deleteWithoutTrashDeletesNothing()
{
    const QString site = makeSite();
    // No trash can be made through a regular file.
    qputenv("XDG_DATA_HOME", (site + QStringLiteral("/index.html/data")).toLocal8Bit());
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    QTRY_VERIFY(!shown(dock, site).isEmpty());
    select(dock, site + QStringLiteral("/css"));
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    run(dock, "mnuFolderDelete");
    // Two messages: the confirmation, then the failure report.
    QCOMPARE(p.ui.messages.size(), 2);
    QVERIFY2(p.ui.messages[1].prompt.contains(QStringLiteral("nothing was deleted")),
             qPrintable(p.ui.messages[1].prompt));
    QCOMPARE(fileBytes(site + QStringLiteral("/css/a.css")), QByteArray("p {}"));
    // Nor was it put anywhere else.
    QVERIFY(!QFileInfo::exists(QStringLiteral("files/css")));
}

void tst_FolderPanel::filterAndHiddenFiles()
{
    const QString site = makeSite();
    // A file inside css whose name matches the filter below, to show that matches inside folders
    // stay reachable.
    writeFile(site + QStringLiteral("/css/index.css"), "");
    {
        TestProgram p;
        OpenSiteFolder(p.frame, site);
        FolderPanel &dock = *panel(p);
        QTRY_COMPARE(shown(dock, site), (QStringList{"css", "index.html", "js"}));
        auto *filter = dock.findChild<QLineEdit *>(QStringLiteral("txtFolderFilter"));
        // The filter ignores case: "iNd" matches index.html and css/index.css.
        QTest::keyClicks(filter, QStringLiteral("iNd"));
        // Folders stay, so matches inside them can be reached.
        QTRY_COMPARE(shown(dock, site), (QStringList{"css", "index.html", "js"}));
        QTRY_COMPARE(shown(dock, site + QStringLiteral("/css")), QStringList{"index.css"});
        filter->setText(QStringLiteral("*.css"));
        // With a wildcard, index.html no longer matches, but both folders stay.
        QTRY_COMPARE(shown(dock, site), (QStringList{"css", "js"}));
        filter->clear();
        // Clearing the filter before the click leaves the hidden switch as the only change in the
        // listing.
        dock.findChild<QCheckBox *>(QStringLiteral("chkShowHidden"))->click();
        QTRY_COMPARE(shown(dock, site), (QStringList{".hidden", "css", "index.html", "js"}));
    }
    // Remembered for the next run.
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    // init() ran only once for this test, so the second program reads the settings the first one
    // left.
    QVERIFY(panel(p)->findChild<QCheckBox *>(QStringLiteral("chkShowHidden"))->isChecked());
    QTRY_COMPARE(shown(*panel(p), site), (QStringList{".hidden", "css", "index.html", "js"}));
}

void tst_FolderPanel::revealAndCopyPath()
{
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    const QString script = site + QStringLiteral("/js/app.js");
    OpenChosenFile(p.frame, script);
    // Reveal selects the current editor's file in the tree and expands the folders above it.
    run(dock, "mnuFolderReveal");
    QCOMPARE(dock.currentPath(), script);
    QVERIFY(dock.tree()->isExpanded(dock.model()->index(site + QStringLiteral("/js"))));
    run(dock, "mnuFolderCopyPath");
    // The scripted clipboard records what Copy Path put there.
    QCOMPARE(p.ui.clipboard, script);
    // A document outside the site is said so; the selection stays.
    const QString outside = writeFile(m_dir->filePath(QStringLiteral("outside.txt")), "o");
    OpenChosenFile(p.frame, outside);
    run(dock, "mnuFolderReveal");
    QCOMPARE(p.ui.messages.size(), 1);
    // The earlier selection stays because the outside document has no row in the tree.
    QCOMPARE(dock.currentPath(), script);
}

void tst_FolderPanel::removedFolderStopsNothing()
{
    const QString site = makeSite();
    TestProgram p;
    OpenSiteFolder(p.frame, site);
    FolderPanel &dock = *panel(p);
    // a.css must be listed before it can be selected below.
    QTRY_COMPARE(shown(dock, site + QStringLiteral("/css")), QStringList{"a.css"});
    select(dock, site + QStringLiteral("/css/a.css"));
    // Changes on disk show.
    writeFile(site + QStringLiteral("/new.txt"), "");
    // Each change on disk is seen through the model's own reading of the folder, so every check
    // retries.
    QTRY_COMPARE(shown(dock, site), (QStringList{"css", "index.html", "js", "new.txt"}));
    QFile::remove(site + QStringLiteral("/index.html"));
    QTRY_COMPARE(shown(dock, site), (QStringList{"css", "js", "new.txt"}));
    QVERIFY(QDir(site + QStringLiteral("/js")).removeRecursively());
    QTRY_COMPARE(shown(dock, site), (QStringList{"css", "new.txt"}));
    QVERIFY(QDir(site + QStringLiteral("/css")).removeRecursively());
    QTRY_COMPARE(shown(dock, site), QStringList{"new.txt"});
    // The selection went with it; a new file goes to the site's top.
    QCOMPARE(dock.currentPath(), QString());
    p.ui.inputAnswers << QStringLiteral("b.css");
    // With no selection, the new file goes to the site's top folder.
    run(dock, "mnuFolderNewFile");
    QVERIFY(QFileInfo::exists(site + QStringLiteral("/b.css")));
    p.ui.folderAnswers << site;
    // Opening the same folder again must still show the live listing, including the file just
    // made.
    menuItem(p.frame, "mnuFileOpenFolder")->trigger();
    QTRY_COMPARE(shown(dock, site), (QStringList{"b.css", "new.txt"}));
}

QUILLET_GUI_TEST_MAIN(tst_FolderPanel)
#include "tst_folderpanel.moc"

/*
 * Tests how scanSiteFolder lists the files of a site folder for Quick Open. The results are paths
 * relative to the folder. Hidden entries, anything under a node_modules folder, empty folders,
 * dangling links and links to folders are left out. A set cancel flag or a missing folder gives an
 * empty list. siteListsPath applies the name rule to a single relative path. It needs to know
 * whether that path is a folder.
 */
#include "core/files/SiteScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which files of a site folder Quick Open offers.
class tst_SiteScan : public QObject
{
    Q_OBJECT

private slots:
    void listsTheSiteAndSkipsToolsState();
    void linksToFoldersAreNotFollowed();
    void cancelEndsTheScan();
    void listedByName_data();
    void listedByName();
};

namespace {

// Creates the parent folders first, then an empty file; a failing QVERIFY returns from this helper
// and marks the test as failed.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Takes the list by value and sorts the copy, so the checks do not depend on the order the scan
// returns.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void tst_SiteScan::listsTheSiteAndSkipsToolsState()
{
    QTemporaryDir dir;
    for (const char *name : {"index.html", "css/site.css", "js/lib/app.js", ".htaccess", ".git/HEAD",
                             "css/.cache/x.css", "node_modules/pkg/index.js", "js/node_modules/a.js"})
        touch(dir.filePath(QLatin1String(name)));
    // Folders that hold no files add nothing, since only files are listed.
    QDir(dir.path()).mkpath(QStringLiteral("empty/inner"));
    QCOMPARE(sorted(scanSiteFolder(dir.path())),
             QStringList({"css/site.css", "index.html", "js/lib/app.js"}));
    // A trailing slash changes nothing.
    QCOMPARE(sorted(scanSiteFolder(dir.path() + u'/')), sorted(scanSiteFolder(dir.path())));
}

void tst_SiteScan::linksToFoldersAreNotFollowed()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a/page.html")));
    // A loop: a/up leads back to the top.
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("a/up"))));
    // A link to a file is listed under the link's own name; the link to the missing gone.html is
    // not listed.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a/page.html")), dir.filePath(QStringLiteral("alias.html"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.html")), dir.filePath(QStringLiteral("dangling.html"))));
    // The scan ends despite the a/up loop, and nothing is listed through it.
    QCOMPARE(sorted(scanSiteFolder(dir.path())), QStringList({"a/page.html", "alias.html"}));
}

void tst_SiteScan::cancelEndsTheScan()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a/b.html")));
    // The flag is set before the call, so the scan returns empty even though a file exists.
    const std::atomic_bool cancelled{true};
    QCOMPARE(scanSiteFolder(dir.path(), &cancelled), QStringList());
    QCOMPARE(scanSiteFolder(dir.filePath(QStringLiteral("missing"))), QStringList());
}

void tst_SiteScan::listedByName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("listed");
    QTest::newRow("file at the top") << "index.html" << false << true;
    QTest::newRow("file in folders") << "js/lib/app.js" << false << true;
    QTest::newRow("folder") << "js/lib" << true << true;
    QTest::newRow("hidden file") << ".htaccess" << false << false;
    QTest::newRow("in a hidden folder") << "css/.cache/x.css" << false << false;
    QTest::newRow("hidden folder") << "css/.cache" << true << false;
    QTest::newRow("in node_modules") << "js/node_modules/a.js" << false << false;
    QTest::newRow("node_modules folder") << "js/node_modules" << true << false;
    // The node_modules rule applies to folders only; a file of that name is listed.
    QTest::newRow("a file named node_modules") << "js/node_modules" << false << true;
    // An empty path with the folder flag means the site folder itself, which is not listed.
    QTest::newRow("the folder itself") << "" << true << false;
}

void tst_SiteScan::listedByName()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(bool, listed);
    QCOMPARE(siteListsPath(path, folder), listed);
}

QTEST_GUILESS_MAIN(tst_SiteScan)
#include "tst_sitescan.moc"

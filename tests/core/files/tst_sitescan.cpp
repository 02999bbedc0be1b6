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
};

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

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
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a/page.html")), dir.filePath(QStringLiteral("alias.html"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.html")), dir.filePath(QStringLiteral("dangling.html"))));
    QCOMPARE(sorted(scanSiteFolder(dir.path())), QStringList({"a/page.html", "alias.html"}));
}

void tst_SiteScan::cancelEndsTheScan()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a/b.html")));
    const std::atomic_bool cancelled{true};
    QCOMPARE(scanSiteFolder(dir.path(), &cancelled), QStringList());
    QCOMPARE(scanSiteFolder(dir.filePath(QStringLiteral("missing"))), QStringList());
}

QTEST_GUILESS_MAIN(tst_SiteScan)
#include "tst_sitescan.moc"

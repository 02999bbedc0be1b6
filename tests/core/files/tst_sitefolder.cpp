/*
 * Tests the pure helpers behind the site folder view. filterPattern turns typed text into a
 * case-insensitive wildcard. entryNameRefusal returns a message for a name that may not be
 * created, and an empty string otherwise. movedPath rebases a path that lies at or under a renamed
 * entry. The recent-folder list is capped, most recent first and free of duplicates, and it is
 * written to and read back from a SettingsStore in a temporary ini file.
 */
#include "core/files/SettingsStore.h"
#include "core/files/SiteFolder.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_SiteFolder : public QObject
{
    Q_OBJECT

private slots:
    void nameRefusal_data();
    void nameRefusal();
    void moved_data();
    void moved();
    void recentFolders();
    void filter_data();
    void filter();
};

void tst_SiteFolder::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    // Text that is blank after trimming gives an empty pattern.
    QTest::newRow("nothing") << "  " << "";
    // Each letter becomes a bracket of both cases, and the whole is wrapped in stars; digits and
    // dots stay as typed.
    QTest::newRow("letters, either case") << "Ab" << "*[aA][bB]*";
    QTest::newRow("digits and dots as typed") << "a.1" << "*[aA].1*";
    QTest::newRow("trimmed") << " x " << "*[xX]*";
    // Text that already holds * or ? is taken as the pattern, unchanged and unwrapped.
    QTest::newRow("a wildcard already") << "*.CSS" << "*.CSS";
    QTest::newRow("a question mark") << "a?.js" << "a?.js";
}

void tst_SiteFolder::filter()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(filterPattern(typed), pattern);
}

void tst_SiteFolder::nameRefusal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "index.html" << false;
    QTest::newRow("hidden") << ".htaccess" << false;
    QTest::newRow("blank inside") << "my page.html" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("NUL") << QStringLiteral("a%1b").arg(QChar(0)) << true;
}

void tst_SiteFolder::nameRefusal()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    // A refusal is a message to show; an empty message means the name is accepted.
    QCOMPARE(!entryNameRefusal(name).isEmpty(), refused);
}

void tst_SiteFolder::moved_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the renamed file") << "/s/css" << "/s/style";
    QTest::newRow("under the folder") << "/s/css/a.css" << "/s/style/a.css";
    QTest::newRow("deeper") << "/s/css/x/y.css" << "/s/style/x/y.css";
    // Only a whole path segment matches, so /s/css2 is not under /s/css.
    QTest::newRow("same prefix, other name") << "/s/css2/a.css" << "";
    QTest::newRow("elsewhere") << "/t/css/a.css" << "";
    // A path that is neither the old path nor under it yields an empty string.
    QTest::newRow("the parent") << "/s" << "";
}

void tst_SiteFolder::moved()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(movedPath(path, QStringLiteral("/s/css"), QStringLiteral("/s/style")), expected);
}

void tst_SiteFolder::recentFolders()
{
    QStringList folders;
    // Pushes /f1 up to /f(kRecentFolderCount+2); the newest is first, so the check that /f7 comes
    // first implies a cap of 5, leaving /f7, /f6, /f5, /f4, /f3.
    for (int n = 1; n <= kRecentFolderCount + 2; ++n)
        folders = pushRecentFolder(folders, QStringLiteral("/f%1").arg(n));
    QCOMPARE(folders.size(), kRecentFolderCount);
    QCOMPARE(folders.first(), QStringLiteral("/f7"));
    // Pushing an entry already in the list moves it to the front instead of adding it again,
    // giving /f5, /f7, /f6, /f4, /f3.
    folders = pushRecentFolder(folders, QStringLiteral("/f5"));
    QCOMPARE(folders.mid(0, 3), (QStringList{"/f5", "/f7", "/f6"}));
    QCOMPARE(folders.count(QStringLiteral("/f5")), 1);

    // The directory and the ini file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    QVERIFY(writeRecentFolders(store, folders));
    QCOMPARE(readRecentFolders(store), folders);
    // A shorter list leaves none of the longer one's entries behind.
    QVERIFY(writeRecentFolders(store, {QStringLiteral("/only")}));
    QCOMPARE(readRecentFolders(store), QStringList{QStringLiteral("/only")});
}

QTEST_APPLESS_MAIN(tst_SiteFolder)
#include "tst_sitefolder.moc"

/*
 * Checks how backupPath builds the backup path for /w/page.html from the extension and the folder
 * option, through one data-driven test. A leading letter or digit, ASCII or not, gets a dot in
 * front. Other first characters such as ~, _ or - are appended as given. An extension holding a
 * slash is refused.
 */
#include "core/convert/Backup.h"

#include <QtTest>

// Where a backup goes, as the settings dialog and `quillet convert` name it.
class tst_Backup : public QObject
{
    Q_OBJECT

private slots:
    void backupPath_data();
    void backupPath();
};

void tst_Backup::backupPath_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<QString>("backup"); // empty: refused
    QTest::newRow("dot given") << QStringLiteral(".bak") << false << QStringLiteral("/w/page.html.bak");
    QTest::newRow("a letter gets a dot") << QStringLiteral("bak") << false << QStringLiteral("/w/page.html.bak");
    QTest::newRow("a digit gets a dot") << QStringLiteral("1") << false << QStringLiteral("/w/page.html.1");
    QTest::newRow("a non-ASCII letter gets a dot") << QStringLiteral("\u00e4lter") << false
                                                   << QStringLiteral("/w/page.html.\u00e4lter");
    // The tilde, underscore and dash rows show that only a letter or digit as first character gets
    // a dot; anything else is glued to the name as it stands.
    QTest::newRow("tilde as cp --suffix") << QStringLiteral("~") << false << QStringLiteral("/w/page.html~");
    QTest::newRow("underscore as given") << QStringLiteral("_old") << false << QStringLiteral("/w/page.html_old");
    QTest::newRow("dash as given") << QStringLiteral("-2024") << false << QStringLiteral("/w/page.html-2024");
    // With BackupToFolder the same name rule holds, and the file goes into backup below the page's
    // folder.
    QTest::newRow("in the folder too") << QStringLiteral("~") << true << QStringLiteral("/w/backup/page.html~");
    QTest::newRow("a slash is refused") << QStringLiteral("/x") << false << QString();
}

void tst_Backup::backupPath()
{
    QFETCH(QString, extension);
    QFETCH(bool, toFolder);
    QFETCH(QString, backup);
    ConversionOptions options;
    options.Backup = true;
    options.BackupExt = extension;
    options.BackupToFolder = toFolder;
    const BackupResult result = ::backupPath(QStringLiteral("/w/page.html"), options);
    // A refused extension must give ok false. The path is compared only when ok is true, because a
    // refused result has no path to check.
    QCOMPARE(result.ok, !backup.isEmpty());
    if (result.ok)
        QCOMPARE(result.path, backup);
}

QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"

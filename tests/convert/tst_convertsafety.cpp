/*
 * Runs quillet convert on special files and on backups whose name is already taken by a symbolic
 * link, each test function in a fresh temporary folder. neverOpensSpecialFiles expects exit 2, the
 * exact one-line error and no output for a character device or a FIFO, whether read or rewritten
 * in place. backupReplacesALinkAtItsName expects a regular backup file to take the link's place,
 * while the link's target, present or missing, is left as it was.
 */
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// What `quillet convert` refuses to read or rewrite, so that no file is
// damaged and nothing beside it is touched.
class tst_ConvertSafety : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void neverOpensSpecialFiles_data();
    void neverOpensSpecialFiles();
    void backupReplacesALinkAtItsName_data();
    void backupReplacesALinkAtItsName();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

namespace {

QuilletRun convert(const QStringList &arguments)
{
    return runQuillet(QStringLiteral("convert"), arguments);
}

} // namespace

void tst_ConvertSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_ConvertSafety::neverOpensSpecialFiles_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QByteArray>("error");
    // Read until memory runs out, before.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << false
                               << QByteArray("/dev/zero: cannot read: it is a character device, not a regular file");
    QTest::newRow("/dev/zero in place")
        << QStringLiteral("/dev/zero") << true
        << QByteArray("/dev/zero: it is a character device, not a regular file; it is left untouched");
    // Opening it waited for a writer.
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo") << false
                                           << QByteArray("fifo: cannot read: it is a FIFO, not a regular file");
}

void tst_ConvertSafety::neverOpensSpecialFiles()
{
    QFETCH(QString, node);
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, error);
    // The FIFO is made in the temporary folder and the current folder is moved there, so the
    // relative name fifo both creates it and appears unchanged in the expected message.
    if (node == u"fifo") {
        QDir::setCurrent(m_dir->path());
        QCOMPARE(mkfifo("fifo", 0644), 0);
    }
    // The same node is given either alone or after --in-place; the two forms expect different
    // messages, cannot read versus left untouched.
    const QuilletRun run = convert(inPlace ? QStringList{QStringLiteral("--in-place"), node} : QStringList{node});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "quillet convert: " + error + '\n');
    QCOMPARE(run.out, QByteArray());
}

void tst_ConvertSafety::backupReplacesALinkAtItsName_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("linkTarget"); // relative to the backup's folder
    QTest::newRow("link to a file beside it") << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak")}
                                              << QStringLiteral("index.html.bak") << QStringLiteral("t.txt");
    QTest::newRow("link to a missing file") << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak")}
                                            << QStringLiteral("index.html.bak") << QStringLiteral("new.txt");
    // With BackupToFolder=1 the backup goes to backup/index.html, so the link sits in that
    // subfolder and points up one level at t.txt.
    QTest::newRow("link in the backup folder")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1")}
        << QStringLiteral("backup/index.html") << QStringLiteral("../t.txt");
}

void tst_ConvertSafety::backupReplacesALinkAtItsName()
{
    QFETCH(QStringList, options);
    QFETCH(QString, backup);
    QFETCH(QString, linkTarget);
    const QByteArray page = "  <p>old</p>  \n";
    const QString file = writeFile(path(QStringLiteral("index.html")), page);
    writeFile(path(QStringLiteral("t.txt")), "someone else's text");
    // The backup folder is made for every row, though only the last row puts its link there.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("backup")));
    // The link target is relative, resolved from the folder of the backup's name; for new.txt the
    // link points at nothing.
    QVERIFY(QFile::link(linkTarget, path(backup)));
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + options + QStringList{file});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("t.txt"))), QByteArray("someone else's text"));
    QVERIFY(!QFile::exists(path(QStringLiteral("new.txt"))));
    QVERIFY(!QFileInfo(path(backup)).isSymLink());
    QCOMPARE(fileBytes(path(backup)), page);
    // The page itself is still converted, 15 bytes to 11: the leading spaces and the LF go and the
    // trailing spaces become one.
    QCOMPARE(fileBytes(file), QByteArray("<p>old</p> "));
}

QTEST_GUILESS_MAIN(tst_ConvertSafety)
#include "tst_convertsafety.moc"

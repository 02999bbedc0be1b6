/*
 * Runs the quillet convert command as a child process on files placed in a fresh temporary folder,
 * then checks its exit code, its error and output streams and the bytes left on disk. Each test
 * builds its input with writeFile, links or mkfifo, calls convert, then reads the results back
 * with fileBytes and QFileInfo. Qt Test calls init before every test function and every data row,
 * so each case starts in an empty folder held by m_dir. Each data function supplies rows that its
 * test function fetches by column name.
 */
#include "support/FileSizeLimit.h"
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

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
    void failedWriteLeavesNoBackup_data();
    void failedWriteLeavesNoBackup();
    void binaryFilesAreSkipped();
    void forcedWindows1252RefusesUtf16_data();
    void forcedWindows1252RefusesUtf16();
    void brokenUtf16IsRefused();

private:
    // Replaced by init before each case; replacing it destroys the previous QTemporaryDir, which
    // by default removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gives a path inside the current case's folder, so it is only usable after init has run.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

namespace {

// Forwards to runQuillet with the convert subcommand; the child setup callable is passed through
// unchanged, and only failedWriteLeavesNoBackup supplies one.
QuilletRun convert(const QStringList &arguments, const std::function<void()> &childSetup = {})
{
    return runQuillet(QStringLiteral("convert"), arguments, QByteArray(), QString(), childSetup);
}

} // namespace

void tst_ConvertSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If the folder cannot be created, the case fails here before its test function runs.
    QVERIFY(m_dir->isValid());
}

void tst_ConvertSafety::neverOpensSpecialFiles_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("inPlace");
    // The message after the "quillet convert: " prefix, without the newline that the test appends.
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
    // The FIFO gets a relative name, so the current directory moves into the case's folder first
    // and the same name appears in the message; the change outlasts this test, and later tests use
    // absolute paths.
    if (node == u"fifo") {
        QDir::setCurrent(m_dir->path());
        // The FIFO has no writer, so a program that opened it for reading would block.
        QCOMPARE(mkfifo("fifo", 0644), 0);
    }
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
    // With BackupToFolder=1 the backup lands at backup/index.html, and ../t.txt points from there
    // back at t.txt in the case's folder.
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
    // Made in every row, though only the BackupToFolder row writes into it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("backup")));
    // A symbolic link sits where the backup will go; its relative target resolves from the link's
    // own folder, and new.txt never exists beforehand, so that row's link dangles.
    QVERIFY(QFile::link(linkTarget, path(backup)));
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + options + QStringList{file});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Had the backup followed the link, t.txt would hold the page or new.txt would exist.
    QCOMPARE(fileBytes(path(QStringLiteral("t.txt"))), QByteArray("someone else's text"));
    QVERIFY(!QFile::exists(path(QStringLiteral("new.txt"))));
    QVERIFY(!QFileInfo(path(backup)).isSymLink());
    QCOMPARE(fileBytes(path(backup)), page);
    // The page was converted too: "  <p>old</p>  \n" loses its leading spaces, and its trailing
    // spaces and newline end as one space.
    QCOMPARE(fileBytes(file), QByteArray("<p>old</p> "));
}

void tst_ConvertSafety::failedWriteLeavesNoBackup_data()
{
    QTest::addColumn<QByteArray>("older"); // the older backup, if any
    QTest::addColumn<bool>("hardLink");    // the page has a second name, so it is written in place
    QTest::newRow("no older backup") << QByteArray() << false;
    QTest::newRow("an older backup stays") << QByteArray("an older backup") << false;
    QTest::newRow("written in place") << QByteArray("an older backup") << true;
}

void tst_ConvertSafety::failedWriteLeavesNoBackup()
{
    QFETCH(QByteArray, older);
    QFETCH(bool, hardLink);
    // "\xe4" becomes "&auml;": its backup fits into three bytes, the page no longer does.
    const QString file = writeFile(path(QStringLiteral("ro.html")), "\xe4");
    // Every entry that must remain; a new ro.html.bak or a leftover temporary file would make the
    // listing differ.
    QStringList names{QStringLiteral("ro.html")};
    if (!older.isEmpty()) {
        writeFile(path(QStringLiteral("ro.html.bak")), older);
        names << QStringLiteral("ro.html.bak");
    }
    if (hardLink) {
        // link() from unistd.h makes a hard link, giving the page a second name for the same
        // contents.
        QCOMPARE(link(QFile::encodeName(file).constData(), QFile::encodeName(path(QStringLiteral("second.html"))).constData()), 0);
        names << QStringLiteral("second.html");
    }
    // Sorted so the list follows the name order of the listing below.
    names.sort();
    const QuilletRun run = convert({QStringLiteral("--set"), QStringLiteral("Umlaute=ToHTML"), QStringLiteral("--in-place"),
                                    QStringLiteral("--backup"), QStringLiteral(".bak"), file},
                                   [] { limitFileSize(3); });
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(": cannot write: File too large; the file is unchanged"), run.err.constData());
    QCOMPARE(fileBytes(file), QByteArray("\xe4"));
    // System and Hidden also list FIFOs, sockets and dot-files, so no stray entry escapes the
    // comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), names);
    if (!older.isEmpty())
        QCOMPARE(fileBytes(path(QStringLiteral("ro.html.bak"))), older);
}

void tst_ConvertSafety::binaryFilesAreSkipped()
{
    // A GIF header followed by NUL, CR and LF bytes; the length 15 is given so that the NULs are
    // kept.
    const QByteArray image("GIF89a\0\1\r\n  \0\n\rx", 15);
    const QString binary = writeFile(path(QStringLiteral("img.html")), image);
    // UTF-16 is full of NUL bytes, yet text: its mark says so.
    const QString utf16 = writeFile(path(QStringLiteral("utf16.html")), QByteArray("\xff\xfe \0x\0 \0", 8));
    const QString page = writeFile(path(QStringLiteral("page.html")), " a ");
    // All three files go in one run, so skipping one must not stop the others.
    const QuilletRun run = convert({QStringLiteral("--in-place"), binary, utf16, page});
    // The skip alone makes the exit code 2, although the other two files are converted.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(QString::fromLocal8Bit(run.err),
             QStringLiteral("quillet convert: %1: skipped, a binary file; it is left untouched\n").arg(binary));
    QCOMPARE(fileBytes(binary), image);
    // The UTF-16 file keeps its mark and encoding: " x " loses its spaces and becomes FF FE 78 00.
    QCOMPARE(fileBytes(utf16), QByteArray("\xff\xfex\0", 4));
    QCOMPARE(fileBytes(page), QByteArray("a"));
    // Exactly two lines on stdout, while three files were given.
    QCOMPARE(run.out.count('\n'), 2);
}

void tst_ConvertSafety::forcedWindows1252RefusesUtf16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("inPlaceReason");
    const QString mark = QStringLiteral("has a UTF-16 byte-order mark");
    const QString nul = QStringLiteral("holds NUL bytes");
    // A CR LF read as two characters of Windows-1252 gave one more 0D byte.
    QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe" "a\0\r\0\n\0b\0", 10) << mark << mark;
    QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\0a\0\n", 6) << mark << mark;
    // In place, a file like this is binary before anything else.
    QTest::newRow("UTF-16 without a mark") << QByteArray("a\0\n\0b\0", 6) << nul
                                           << QStringLiteral("skipped, a binary file");
    // The NUL sits at offset 10000; in place this row still reports NUL bytes rather than a binary
    // skip, unlike the unmarked row, whose NUL is at offset 1.
    QTest::newRow("a NUL far into the file") << QByteArray(10000, 'a') + QByteArray("\0\n", 2) << nul << nul;
}

void tst_ConvertSafety::forcedWindows1252RefusesUtf16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, inPlaceReason);
    const QString file = writeFile(path(QStringLiteral("utf16.html")), bytes);
    // Both modes run on the same file, which works only because each must leave it byte for byte
    // as written.
    for (const bool inPlace : {true, false}) {
        const QStringList options{QStringLiteral("--encoding"), QStringLiteral("windows-1252")};
        const QuilletRun run = convert(options + (inPlace ? QStringList{QStringLiteral("--in-place"), file} : QStringList{file}));
        QCOMPARE(run.exitCode, 2);
        const QString error = QString::fromLocal8Bit(run.err);
        // Only the start is compared, since the rest of the message is not fixed by this test.
        QVERIFY2(error.startsWith(QStringLiteral("quillet convert: %1: %2").arg(file, inPlace ? inPlaceReason : reason)),
                 qPrintable(error));
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(fileBytes(file), bytes);
    }
}

void tst_ConvertSafety::brokenUtf16IsRefused()
{
    const QByteArray bytes("\xff\xfe" "a\0 \0\n\0\x00\xd8", 10);
    const QString file = writeFile(path(QStringLiteral("broken.html")), bytes);
    const QuilletRun run = convert({QStringLiteral("--in-place"), file});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(QString::fromLocal8Bit(run.err),
             QStringLiteral("quillet convert: %1: holds a lone surrogate, U+D800 in line 2, which UTF-16 LE cannot "
                            "store; the file is unchanged\n")
                 .arg(file));
    QCOMPARE(fileBytes(file), bytes);
}

// Builds main around a QCoreApplication, as no GUI is needed; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ConvertSafety)
#include "tst_convertsafety.moc"

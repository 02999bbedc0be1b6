/*
 * Runs the built program's convert command as a child process and checks its standard output,
 * standard error and exit status. Cases cover conversion to standard output from a file or
 * standard input, keeping the input's encoding, refusals with exit 2, in-place rewriting with
 * reports and terminal progress, and backups by extension or folder. They also cover failures: a
 * file size limit of zero, a full disk, /dev/full as standard output, nodes that are not regular
 * files and undecodable names. init gives every test function a fresh temporary folder, so the
 * listings at the end of a test see only that test's files.
 */
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// QUILLET_TEST_DATA is a string literal joined with /convert/ at compile time, so name is relative
// to the fixture folder.
QString fixture(const QString &name)
{
    return QStringLiteral(QUILLET_TEST_DATA "/convert/") + name;
}

// Puts the convert subcommand in front. input goes to the child's standard input, and outputFile
// and childSetup are handed on to runQuillet.
QuilletRun convert(const QStringList &arguments, const QByteArray &input = QByteArray(),
                   const QString &outputFile = QString(), const std::function<void()> &childSetup = {})
{
    return runQuillet(QStringLiteral("convert"), arguments, input, outputFile, childSetup);
}

// True only for a text that ends in its single LF with something before it: x followed by LF
// passes, a lone LF and two lines fail.
bool isOneLine(const QByteArray &text)
{
    return text.endsWith('\n') && text.count('\n') == 1 && text.size() > 1;
}

} // namespace

class TestConvertCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void convertsFileToStandardOutput_data();
    void convertsFileToStandardOutput();
    void everyByteValueSurvives();
    void readsStandardInput();
    void keepsTheInputsEncoding_data();
    void keepsTheInputsEncoding();
    void refusesWithExitTwo_data();
    void refusesWithExitTwo();
    void rewritesInPlace();
    void keepsBackup();
    void backupGoesWhereTheOptionsSay_data();
    void backupGoesWhereTheOptionsSay();
    void unwritableBackupLeavesTheFile_data();
    void unwritableBackupLeavesTheFile();
    void tellsWhenNoCharsetCouldBeInserted();
    void goesOnAfterAFileThatFails();
    void showsProgressOnATerminalOnly();
    void failedWriteLeavesTheFile();
    void fullDiskLeavesTheFile_data();
    void fullDiskLeavesTheFile();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void reportsAFullStandardOutput_data();
    void reportsAFullStandardOutput();
    void refusesUndecodableFileName();
    void writesAFileInAFolderThatTakesNoNewFile();

private:
    // Replaced in init before every test function, and the QTemporaryDir being replaced removes
    // its folder with all the files the previous test left.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestConvertCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestConvertCommandLine::convertsFileToStandardOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("label");

    QTest::newRow("defaults") << QStringList() << QStringLiteral("indented.html") << QStringLiteral("indented.expected.html")
                              << QByteArray("Bytes: before 291 | after 236\n");
    QTest::newRow("settings file")
        << QStringList{QStringLiteral("--settings"), fixture(QStringLiteral("tohtml-unix.settings"))}
        << QStringLiteral("indented.html") << QStringLiteral("indented.tohtml-unix.expected.html")
        << QByteArray("Bytes: before 291 | after 245\n");
    // The three --set pairs name the same options as the settings file, so output and label must
    // match the row before.
    QTest::newRow("--set gives the same as the settings file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Umlaute=ToHTML"),
                       QStringLiteral("--set"), QStringLiteral("LineEnd=CRLinux"),
                       QStringLiteral("--set"), QStringLiteral("RemoveEmptyLines=0")}
        << QStringLiteral("indented.html") << QStringLiteral("indented.tohtml-unix.expected.html")
        << QByteArray("Bytes: before 291 | after 245\n");
    // The row name says --set overrides the settings file, and here even a --set given before
    // --settings wins. The later --set values bring the defaults back, so the result equals the
    // defaults row.
    QTest::newRow("--set overrides the settings file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Umlaute=Ignore"),
                       QStringLiteral("--settings"), fixture(QStringLiteral("tohtml-unix.settings")),
                       QStringLiteral("--set"), QStringLiteral("RemoveEmptyLines=1"),
                       QStringLiteral("--set"), QStringLiteral("LineEnd=CRWin")}
        << QStringLiteral("indented.html") << QStringLiteral("indented.expected.html")
        << QByteArray("Bytes: before 291 | after 236\n");
    // The markup options, as the dialog's check boxes set them.
    QTest::newRow("markup options by --set")
        << QStringList{QStringLiteral("--set"), QStringLiteral("RemoveHtmlComments=1"), QStringLiteral("--set"),
                       QStringLiteral("LowercaseTags=1"), QStringLiteral("--set"), QStringLiteral("QuoteAttributeValues=1")}
        << QStringLiteral("sample.html") << QStringLiteral("sample.comments-lower-quotes.expected.html") << QByteArray("Bytes: before 983 | after 890\n");
    // The settings file holds the same three markup options, so output and label equal the --set
    // row.
    QTest::newRow("markup options by settings file")
        << QStringList{QStringLiteral("--settings"), fixture(QStringLiteral("comments-lower-quotes.settings"))}
        << QStringLiteral("sample.html") << QStringLiteral("sample.comments-lower-quotes.expected.html") << QByteArray("Bytes: before 983 | after 890\n");
}

void TestConvertCommandLine::convertsFileToStandardOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QByteArray, label);
    const QuilletRun run = convert(options + QStringList{fixture(input)});
    // The label goes to standard error and only the converted text to standard output.
    QCOMPARE(run.err, label);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, fileBytes(fixture(expected)));
}

void TestConvertCommandLine::everyByteValueSurvives()
{
    // Every byte value between letters; only the line ends around LF change.
    QByteArray bytes;
    // Three bytes per value give 768. The single LF between two x becomes CR LF, so the label
    // reads 769 after.
    for (int value = 0; value < 256; ++value)
        bytes += QByteArray("x") + char(value) + 'x';
    writeFile(path(QStringLiteral("bytes.txt")), bytes);
    QByteArray expected = bytes;
    expected.replace("x\nx", "x\r\nx");
    // With RemoveAllMultipleSpaces off, only that line end changes, as the expected bytes show.
    const QuilletRun run = convert({QStringLiteral("--set"), QStringLiteral("RemoveAllMultipleSpaces=0"),
                                    path(QStringLiteral("bytes.txt"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QByteArray("Bytes: before 768 | after 769\n"));
}

void TestConvertCommandLine::readsStandardInput()
{
    // A lone - names standard input; result and label match the file case.
    const QuilletRun run = convert({QStringLiteral("-")}, fileBytes(fixture(QStringLiteral("indented.html"))));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    QCOMPARE(run.err, QByteArray("Bytes: before 291 | after 236\n"));

    // Empty standard input still succeeds and reports 0 before and 0 after.
    const QuilletRun empty = convert({QStringLiteral("-")});
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.out, QByteArray());
    QCOMPARE(empty.err, QByteArray("Bytes: before 0 | after 0\n"));
}

void TestConvertCommandLine::keepsTheInputsEncoding_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("label");

    const QStringList toHtml{QStringLiteral("--set"), QStringLiteral("Umlaute=ToHTML")};
    const QStringList toAscii{QStringLiteral("--set"), QStringLiteral("Umlaute=ToASCII")};
    // The label counts units of the decoded text, not bytes: 9 before and 20 after. The characters
    // outside Latin-1 come back in UTF-8 as they were.
    QTest::newRow("UTF-8 umlauts to entities")
        << toHtml << QByteArray("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80")
        << QByteArray("Gr&uuml;&szlig; \xE2\x82\xAC \xF0\x9F\x98\x80") << QByteArray("Bytes: before 9 | after 20\n");
    // The BOM is kept in the output but not counted: &auml; and one more character make 7 before
    // and 2 after.
    QTest::newRow("UTF-8 with BOM keeps it")
        << toAscii << QByteArray("\xEF\xBB\xBF&auml;\xE2\x82\xAC") << QByteArray("\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC")
        << QByteArray("Bytes: before 7 | after 2\n");
    // The length 14 is given because the bytes hold NULs. &ouml; (6 characters) becomes one and is
    // written back as UTF-16 LE after the same BOM.
    QTest::newRow("UTF-16 LE stays UTF-16 LE")
        << toAscii << QByteArray("\xFF\xFE&\0o\0u\0m\0l\0;\0", 14) << QByteArray("\xFF\xFE\xF6\0", 4)
        << QByteArray("Bytes: before 6 | after 1\n");
    // 6 bytes are 6 characters. The two entities make it 2 + 6 + 7 + 1 + 1 = 17, and the last byte
    // stays as it was.
    QTest::newRow("Windows-1252 as today") << toHtml << QByteArray("Gr\xFC\xDF \x80") << QByteArray("Gr&uuml;&szlig; \x80")
                                           << QByteArray("Bytes: before 6 | after 17\n");
    // Pure ASCII is written back as UTF-8 when a meta charset says utf-8, and as Windows-1252 when
    // nothing is declared. This decides how the converted umlaut is stored.
    QTest::newRow("ASCII declaring UTF-8 becomes UTF-8")
        << toAscii << QByteArray("<meta charset=\"utf-8\">&auml;") << QByteArray("<meta charset=\"utf-8\">\xC3\xA4")
        << QByteArray("Bytes: before 28 | after 23\n");
    QTest::newRow("ASCII declaring nothing becomes Windows-1252")
        << toAscii << QByteArray("<p>&auml;") << QByteArray("<p>\xE4") << QByteArray("Bytes: before 9 | after 4\n");
    // As Windows-1252, C3 BC is "Ã¼": no umlaut.
    QTest::newRow("forced Windows-1252 reads UTF-8 bytes as such")
        << QStringList{QStringLiteral("--encoding"), QStringLiteral("windows-1252")} + toHtml
        << QByteArray("\xC3\xBC") << QByteArray("\xC3\xBC") << QByteArray("Bytes: before 2 | after 2\n");
    // A charset a PHP block writes is not iso-8859-1: the page keeps its encoding.
    QTest::newRow("charset written by PHP")
        << QStringList{QStringLiteral("--set"), QStringLiteral("IncludeCharset=1")}
        << QByteArray("<head><meta charset=\"<?= $cs ?>\"></head>\xC5\x91")
        << QByteArray("<head><meta charset=\"<?= $cs ?>\"></head>\xC5\x91") << QByteArray("Bytes: before 41 | after 41\n");
    // --encoding utf-8 makes the undeclared ASCII page come back as UTF-8 instead of Windows-1252.
    QTest::newRow("forced UTF-8 on ASCII declaring nothing")
        << QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-8")} + toAscii << QByteArray("&auml;")
        << QByteArray("\xC3\xA4") << QByteArray("Bytes: before 6 | after 1\n");
}

void TestConvertCommandLine::keepsTheInputsEncoding()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, label);
    // Options come first and - last, so the same rows serve standard input and the in-place run
    // below.
    const QuilletRun run = convert(options + QStringList{QStringLiteral("-")}, input);
    QCOMPARE(run.err, label);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);

    // In place, the same bytes.
    const QString file = writeFile(path(QStringLiteral("page.html")), input);
    const QuilletRun inPlace = convert(options + QStringList{QStringLiteral("--in-place"), file});
    QCOMPARE(inPlace.exitCode, 0);
    QCOMPARE(fileBytes(file), output);
}

void TestConvertCommandLine::refusesWithExitTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString input = fixture(QStringLiteral("indented.html"));
    const QString missing = QStringLiteral("/nonexistent-folder/page.html");
    // A path that uses a regular file as if it were a folder, so it cannot be opened.
    const QString throughFile = input + QStringLiteral("/page.html");
    QTest::newRow("no input") << QStringList() << QStringLiteral("exactly one FILE");
    QTest::newRow("two inputs without --in-place") << QStringList{input, input}
                                                   << QStringLiteral("exactly one FILE");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast"), input}
                                    << QStringLiteral("unknown option \"--fast\"");
    QTest::newRow("--set without value") << QStringList{input, QStringLiteral("--set")}
                                         << QStringLiteral("--set needs a value");
    QTest::newRow("unknown key") << QStringList{QStringLiteral("--set"), QStringLiteral("Colour=1"), input}
                                 << QStringLiteral("unknown key \"Colour\"");
    QTest::newRow("unknown value")
        << QStringList{QStringLiteral("--set"), QStringLiteral("LineEnd=Mac"), input}
        << QStringLiteral("\"Mac\" is not a value of LineEnd");
    QTest::newRow("--set without =") << QStringList{QStringLiteral("--set"), QStringLiteral("LineEnd"), input}
                                     << QStringLiteral("expected KEY=VALUE");
    QTest::newRow("settings file with a bad line")
        << QStringList{QStringLiteral("--settings"), fixture(QStringLiteral("bad-line.settings")), input}
        << QStringLiteral("bad-line.settings: line 2 (\"Colour=blue\"): unknown key \"Colour\"");
    // The missing path doubles as a settings file that cannot be read.
    QTest::newRow("missing settings file")
        << QStringList{QStringLiteral("--settings"), missing, input}
        << QStringLiteral("/nonexistent-folder/page.html: cannot read the settings");
    QTest::newRow("--backup without --in-place")
        << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak"), input}
        << QStringLiteral("--backup works only with --in-place");
    QTest::newRow("backup extension with a slash")
        << QStringList{QStringLiteral("--in-place"), QStringLiteral("--backup"), QStringLiteral("/backup"), input}
        << QStringLiteral("--backup /backup: the backup extension \"/backup\" holds \"/\"");
    // CssFile=1 is refused with the program's German message.
    QTest::newRow("CSS file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("CssFile=1"), input}
        << QStringLiteral("Nicht verfügbar: Convert ändert nur dieses Dokument");
    // A WrapColumn below 10 is refused, and the message gives the allowed range.
    QTest::newRow("wrap column")
        << QStringList{QStringLiteral("--set"), QStringLiteral("WrapColumn=5"), input}
        << QStringLiteral("\"5\" is not a value of WrapColumn (10-9999)");
    // QString() passes an empty argument, which must be refused as an extension.
    QTest::newRow("empty backup extension")
        << QStringList{QStringLiteral("--in-place"), QStringLiteral("--backup"), QString(), input}
        << QStringLiteral("--backup needs a non-empty extension");
    QTest::newRow("--in-place with standard input")
        << QStringList{QStringLiteral("--in-place"), QStringLiteral("-")}
        << QStringLiteral("cannot rewrite standard input");
    QTest::newRow("--in-place without files") << QStringList{QStringLiteral("--in-place")}
                                              << QStringLiteral("needs at least one FILE");
    QTest::newRow("unknown encoding") << QStringList{QStringLiteral("--encoding"), QStringLiteral("latin9"), input}
                                      << QStringLiteral("--encoding takes auto, utf-8 or windows-1252");
    const QString latin = fixture(QStringLiteral("windows-1252.html"));
    // windows-1252.html is not valid UTF-8, so forcing utf-8 fails and the message points to the
    // other encoding.
    QTest::newRow("forced UTF-8 on Windows-1252") << QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-8"), latin}
                                                  << latin + QStringLiteral(": is not valid UTF-8; try --encoding windows-1252");
    const QString beyond = fixture(QStringLiteral("beyond-windows-1252.html"));
    // With IncludeCharset the result would declare iso-8859-1. A character Windows-1252 cannot
    // hold is refused, and the message gives its code point and line.
    QTest::newRow("charset iso-8859-1 for a character it lacks")
        << QStringList{QStringLiteral("--set"), QStringLiteral("IncludeCharset=1"), beyond}
        << beyond + QStringLiteral(": the result declares iso-8859-1 but holds characters Windows-1252 cannot store, "
                                  "the first one U+0151 in line 1");
    QTest::newRow("missing input") << QStringList{missing} << missing + QStringLiteral(": cannot read");
    QTest::newRow("input through a regular file")
        << QStringList{throughFile} << throughFile + QStringLiteral(": cannot read");
    QTest::newRow("missing input in place") << QStringList{QStringLiteral("--in-place"), missing}
                                            << missing + QStringLiteral(": cannot read");
}

void TestConvertCommandLine::refusesWithExitTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QuilletRun run = convert(arguments);
    // Every refusal exits with 2, writes exactly one line starting with quillet convert: to
    // standard error, and writes nothing to standard output.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY2(run.err.startsWith("quillet convert: "), run.err.constData());
    // Decoded with fromLocal8Bit because messages may hold paths and the program's German text.
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

void TestConvertCommandLine::rewritesInPlace()
{
    const QByteArray original = fileBytes(fixture(QStringLiteral("indented.html")));
    writeFile(path(QStringLiteral("a.html")), original);
    writeFile(path(QStringLiteral("b.html")), "x  \r\n\r\n");
    // Two files in one run. Each report goes to standard output with the file's path in front, and
    // standard error stays empty.
    const QuilletRun run = convert({QStringLiteral("--in-place"), path(QStringLiteral("a.html")),
                                    path(QStringLiteral("b.html"))});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromLocal8Bit(run.out),
             path(QStringLiteral("a.html")) + QStringLiteral(": Bytes: before 291 | after 236\n")
                 + path(QStringLiteral("b.html")) + QStringLiteral(": Bytes: before 7 | after 2\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    // b.html goes from 7 bytes to 2: the final line ends go and the two blanks become one.
    QCOMPARE(fileBytes(path(QStringLiteral("b.html"))), QByteArray("x "));
    // Only the two files remain, so no backup and no temporary file is left. QDir::Hidden makes
    // names starting with a dot count too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
}

void TestConvertCommandLine::keepsBackup()
{
    const QByteArray original = fileBytes(fixture(QStringLiteral("indented.html")));
    writeFile(path(QStringLiteral("a.html")), original);
    // An existing a.html.orig must be replaced by the original bytes.
    writeFile(path(QStringLiteral("a.html.orig")), "an older backup");
    // A private file gets a private backup, whatever the older backup had.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("a.html")), QFile::ReadOwner | QFile::WriteOwner));
    const QuilletRun run = convert({QStringLiteral("--in-place"), QStringLiteral("--backup"),
                                    QStringLiteral(".orig"), path(QStringLiteral("a.html"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html.orig"))), original);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(path(QStringLiteral("a.html.orig"))).constData(), &status), 0);
    // Masking with 07777 drops the file type bits, so only the permissions are compared.
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
}

void TestConvertCommandLine::backupGoesWhereTheOptionsSay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("backups");

    QTest::newRow("--backup EXT") << QStringList{QStringLiteral("--backup"), QStringLiteral(".orig")}
                                  << QStringList{QStringLiteral("w/index.html.orig")};
    QTest::newRow("a missing dot is added") << QStringList{QStringLiteral("--backup"), QStringLiteral("bak")}
                                            << QStringList{QStringLiteral("w/index.html.bak")};
    QTest::newRow("a tilde is appended as given") << QStringList{QStringLiteral("--backup"), QStringLiteral("~")}
                                                  << QStringList{QStringLiteral("w/index.html~")};
    // Backup=1 without --backup uses the BackupExt setting, which gives .bak here.
    QTest::newRow("Backup=1 takes BackupExt")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Backup=1")} << QStringList{QStringLiteral("w/index.html.bak")};
    // BackupToFolder alone keeps the file's name and puts it into w/backup, which is created
    // because it is missing.
    QTest::newRow("into a folder, made when missing")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1")}
        << QStringList{QStringLiteral("w/backup/index.html")};
    QTest::newRow("folder and extension")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1"), QStringLiteral("--backup"),
                       QStringLiteral(".bak")}
        << QStringList{QStringLiteral("w/backup/index.html.bak")};
    // BackupFolder is taken relative to the file's folder: ../old/2024 from w lands at old/2024,
    // and both folders are made.
    QTest::newRow("nested missing folders")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1"), QStringLiteral("--set"),
                       QStringLiteral("BackupFolder=../old/2024")}
        << QStringList{QStringLiteral("old/2024/index.html")};
}

void TestConvertCommandLine::backupGoesWhereTheOptionsSay()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, backups);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("w")));
    // Leading blanks and the final line end go and the tail blanks shrink to one, so the file
    // becomes <p>x</p> followed by one blank.
    const QByteArray original = "  <p>x</p>  \r\n";
    writeFile(path(QStringLiteral("w/index.html")), original);
    // An older .bak is always there. It must be replaced where a row writes .bak, and left alone
    // where it does not.
    writeFile(path(QStringLiteral("w/index.html.bak")), "an older backup");
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + options
                                   + QStringList{path(QStringLiteral("w/index.html"))});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("w/index.html"))), QByteArray("<p>x</p> "));
    QStringList tree;
    // Every file below the temporary folder, relative to it and sorted, so a misplaced or stray
    // backup shows up.
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        tree << QDir(m_dir->path()).relativeFilePath(it.next());
    tree.sort();
    QStringList expected = backups + QStringList{QStringLiteral("w/index.html")};
    // The check keeps w/index.html.bak from being listed twice in rows whose backup is that very
    // file.
    if (!expected.contains(QStringLiteral("w/index.html.bak")))
        expected << QStringLiteral("w/index.html.bak");
    expected.sort();
    QCOMPARE(tree, expected);
    // Each backup holds the original bytes, replacing an older one.
    for (const QString &backup : backups)
        QCOMPARE(fileBytes(path(backup)), original);
}

void TestConvertCommandLine::unwritableBackupLeavesTheFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");

    // plain.txt is a regular file, so no folder can be made below it.
    QTest::newRow("folder path through a file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1"), QStringLiteral("--set"),
                       QStringLiteral("BackupFolder=plain.txt/backup")}
        << false << QStringLiteral("cannot create the folder");
    // BackupFolder=. with no extension names a.html itself as its backup.
    QTest::newRow("backup would be the file itself")
        << QStringList{QStringLiteral("--set"), QStringLiteral("BackupToFolder=1"), QStringLiteral("--set"),
                       QStringLiteral("BackupFolder=.")}
        << false << QStringLiteral("would be the file itself");
    // A file size limit of zero makes the backup's first write fail with the system's reason.
    QTest::newRow("disk full") << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak")} << true
                               << QStringLiteral("File too large");
}

void TestConvertCommandLine::unwritableBackupLeavesTheFile()
{
    QFETCH(QStringList, options);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    writeFile(path(QStringLiteral("a.html")), "  x  \r\n");
    writeFile(path(QStringLiteral("plain.txt")), "keep");
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + options
                                       + QStringList{path(QStringLiteral("a.html"))},
                                   QByteArray(), QString(), [fullDisk] {
                                       // Only the disk full row sets the limit; the other rows run
                                       // without a setup.
                                       if (fullDisk)
                                           limitFileSize(0);
                                   });
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    const QString error = QString::fromLocal8Bit(run.err);
    // The one error line must name the backup failure, the row's reason and that the file is
    // unchanged.
    QVERIFY2(error.contains(QStringLiteral("cannot write the backup")) && error.contains(reason)
                 && error.contains(QStringLiteral("the file is unchanged")),
             qPrintable(error));
    // Both files keep their bytes and no other entry exists: no backup folder and no partial
    // backup.
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), QByteArray("  x  \r\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("plain.txt"))), QByteArray("keep"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("a.html"), QStringLiteral("plain.txt")}));
}

void TestConvertCommandLine::tellsWhenNoCharsetCouldBeInserted()
{
    // <p>x</p> has no head, html or doctype, so the page comes back unchanged with exit 0. The
    // notice comes before the label on standard error.
    const QuilletRun run = convert({QStringLiteral("--set"), QStringLiteral("IncludeCharset=1"), QStringLiteral("-")},
                                   "<p>x</p>");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("<p>x</p>"));
    QCOMPARE(run.err, QByteArray("quillet convert: No charset was inserted: the text has no <head>, <html> or doctype "
                                 "to put it after.\nBytes: before 8 | after 8\n"));
}

void TestConvertCommandLine::goesOnAfterAFileThatFails()
{
    writeFile(path(QStringLiteral("b.html")), "\tb\r\n");
    const QString missing = path(QStringLiteral("missing/a.html"));
    // The missing file comes first, yet b.html must still be converted, and the run still ends
    // with 2.
    const QuilletRun run = convert({QStringLiteral("--in-place"), missing, path(QStringLiteral("b.html"))});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY(QString::fromLocal8Bit(run.err).contains(missing));
    // Only b.html's report reaches standard output: 4 bytes to 1.
    QCOMPARE(QString::fromLocal8Bit(run.out),
             path(QStringLiteral("b.html")) + QStringLiteral(": Bytes: before 4 | after 1\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("b.html"))), QByteArray("b"));
}

void TestConvertCommandLine::showsProgressOnATerminalOnly()
{
    const QStringList files{writeFile(path(QStringLiteral("a.html")), " a "),
                            writeFile(path(QStringLiteral("b.html")), " b ")};
    // openpty returns two descriptors: terminal is the side the test reads, and terminalEnd is the
    // side duplicated onto the child's standard error, so the program sees a terminal there.
    int terminal = -1;
    int terminalEnd = -1;
    QCOMPARE(openpty(&terminal, &terminalEnd, nullptr, nullptr, nullptr), 0);
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + files, QByteArray(), QString(),
                                   [terminalEnd] { dup2(terminalEnd, STDERR_FILENO); });
    // The test's own copy of terminalEnd is closed before reading. One read of up to 4096 bytes
    // takes what is buffered, and a failed read of -1 leaves it empty.
    close(terminalEnd);
    QByteArray shown(4096, '\0');
    shown.truncate(std::max<qsizetype>(read(terminal, shown.data(), shown.size()), 0));
    close(terminal);
    QCOMPARE(run.exitCode, 0);
    // Each file's line is rewritten in place and the last is cleared.
    QCOMPARE(shown, "\r\x1b[K[1/2] " + files[0].toLocal8Bit() + "\r\x1b[K"
                        + "\r\x1b[K[2/2] " + files[1].toLocal8Bit() + "\r\x1b[K");
    // Standard output still holds one report line per file.
    QCOMPARE(run.out.count('\n'), 2);

    // Not a terminal: nothing but the results.
    const QuilletRun logged = convert(QStringList{QStringLiteral("--in-place")} + files);
    QCOMPARE(logged.exitCode, 0);
    QCOMPARE(logged.err, QByteArray());
}

void TestConvertCommandLine::fullDiskLeavesTheFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("failure");
    // The in-place row has no %1, while in the backup row %1 is filled with the file path.
    QTest::newRow("in place") << QStringList() << QStringLiteral(": cannot write: No space left on device");
    QTest::newRow("backup") << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak")}
                            << QStringLiteral(": cannot write the backup: cannot write %1.bak: No space left on device");
}

void TestConvertCommandLine::fullDiskLeavesTheFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, failure);
    FullDisk disk(path(QStringLiteral("disk")));
    // mount returns a reason when it fails, and the test is skipped with it.
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString file = writeFile(path(QStringLiteral("disk/s.html")), " a \n");
    // fill leaves no room on the disk; the final listing expects its file named fill.
    QVERIFY(disk.fill());
    const QuilletRun run = convert(QStringList{QStringLiteral("--in-place")} + options + QStringList{file});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    // The error must name the file, the system's reason and that the file is unchanged, in that
    // order.
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(file + failure.arg(file) + QStringLiteral("; the file is unchanged")),
             run.err.constData());
    QCOMPARE(fileBytes(file), QByteArray(" a \n"));
    // Besides fill and s.html nothing remains: no backup and no temporary file.
    QCOMPARE(QDir(path(QStringLiteral("disk"))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("fill"), QStringLiteral("s.html")}));
}

void TestConvertCommandLine::failedWriteLeavesTheFile()
{
    // A disk that takes nothing more: the old text stays, byte for byte,
    // and the reason is the system's own.
    writeFile(path(QStringLiteral("a.html")), " a \n");
    // A file size limit of zero makes the write fail, and the system's File too large must reach
    // the message.
    const QuilletRun run = convert({QStringLiteral("--in-place"), path(QStringLiteral("a.html"))}, QByteArray(),
                                   QString(), [] { limitFileSize(0); });
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("File too large"), run.err.constData());
    QVERIFY(run.err.contains("the file is unchanged"));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), QByteArray(" a \n"));
    // Only a.html remains, so no temporary file stays behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.html")});
}

void TestConvertCommandLine::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("character device") << QStringLiteral("device");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestConvertCommandLine::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    const QString node = path(QStringLiteral("node"));
    const QByteArray name = QFile::encodeName(node);
    // mkfifo and mkdir must succeed. mknod for a character device needs root, so without root the
    // test is skipped.
    if (kind == u"fifo")
        QVERIFY(mkfifo(name.constData(), 0644) == 0);
    else if (kind == u"device" && mknod(name.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        QSKIP("making a device node needs root");
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(node));
    writeFile(path(QStringLiteral("b.html")), "\tb\r\n");
    // The node comes first, and b.html after it must still be converted.
    const QuilletRun run = convert({QStringLiteral("--in-place"), node, path(QStringLiteral("b.html"))});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("not a regular file"), run.err.constData());
    struct stat status;
    // lstat shows the node still exists with its type, so the program neither removed nor replaced
    // it.
    QCOMPARE(lstat(name.constData(), &status), 0);
    const mode_t type = status.st_mode & S_IFMT;
    QCOMPARE(type, kind == u"fifo" ? S_IFIFO : kind == u"device" ? S_IFCHR : S_IFDIR);
    // The other files are still converted.
    QCOMPARE(fileBytes(path(QStringLiteral("b.html"))), QByteArray("b"));
}

void TestConvertCommandLine::reportsAFullStandardOutput_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // /dev/full fails every write for lack of space; the run must notice it and exit 2.
    QTest::newRow("convert to standard output")
        << QStringLiteral("convert") << QStringList{fixture(QStringLiteral("indented.html"))}
        << QByteArray("quillet convert: cannot write to standard output\n");
    // a.html is relative, which is why the current folder is set to the temporary folder before
    // the run.
    QTest::newRow("convert in place") << QStringLiteral("convert")
                                      << QStringList{QStringLiteral("--in-place"), QStringLiteral("a.html")}
                                      << QByteArray("quillet convert: a.html: converted, but cannot write "
                                                    "to standard output\n");
    // --help and --version also exit 2 on a full standard output, but write nothing to standard
    // error.
    QTest::newRow("help") << QStringLiteral("--help") << QStringList() << QByteArray();
    QTest::newRow("version") << QStringLiteral("--version") << QStringList() << QByteArray();
}

void TestConvertCommandLine::reportsAFullStandardOutput()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    writeFile(path(QStringLiteral("a.html")), " a ");
    QDir::setCurrent(m_dir->path());
    // mode is the first argument, so --help and --version run without convert. /dev/full is passed
    // as the output file.
    const QuilletRun run = runQuillet(mode, arguments, QByteArray(), QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, message);
}

void TestConvertCommandLine::refusesUndecodableFileName()
{
    // "gr\xfc\xdfe.html" is Latin-1, not UTF-8: no QString names it, so
    // the shell makes and removes it.
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // $0 is the program path given after the script. The exit status of convert is saved before
    // rm, so the file is removed either way and the status still reaches the test.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("f=$(printf 'gr\\374\\337e.html'); printf x > \"$f\"; \"$0\" convert \"$f\"; status=$?; rm -f \"$f\"; exit $status"),
                   QStringLiteral(QUILLET_BINARY)});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    // The error must be about the name's encoding, not about a file that cannot be found.
    QVERIFY2(error.contains(QStringLiteral("is not valid in the system's encoding")), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("No such file")));
}

void TestConvertCommandLine::writesAFileInAFolderThatTakesNoNewFile()
{
    // A user may write the file but not its folder, so no temporary file
    // can stand beside it: the file is written over in place.
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as another user needs root and setpriv");
    // Folder: the owner has full rights and others may only read and enter, so the other user
    // cannot create a file in it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther));
    const QString file = writeFile(path(QStringLiteral("a.html")), "\tb\r\n");
    // File: others may read and write, so the other user can write over it.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    QProcess process;
    // setpriv runs the program under user and group 65534 with no supplementary groups.
    process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                              QStringLiteral("--clear-groups"), QStringLiteral(QUILLET_BINARY),
                                              QStringLiteral("convert"), QStringLiteral("--in-place"), file});
    QVERIFY(process.waitForFinished(60000));
    // If the other user cannot run the program at all, the test is skipped instead of failing.
    if (process.exitCode() != 0 && process.readAllStandardError().contains("Permission denied"))
        QSKIP("the program cannot be run as another user here");
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(fileBytes(file), QByteArray("b"));
    // No temporary file is left beside a.html.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.html")});
}

QTEST_GUILESS_MAIN(TestConvertCommandLine)
#include "tst_convertcommandline.moc"

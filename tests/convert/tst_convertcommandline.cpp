/*
 * Runs the quillet convert subcommand as a separate process through runQuillet and checks its exit
 * code, standard output and standard error byte for byte against fixtures under
 * QUILLET_TEST_DATA/convert. Before each test function, init creates a fresh temporary folder,
 * where tests that rewrite files or need a broken path write their own inputs. When the result
 * goes to standard output, a successful run reports a one-line byte count on standard error. With
 * --in-place, each file's count goes to standard output prefixed with its path. Every refusal
 * exits with 2 and prints a single line on standard error.
 */
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the absolute path of a fixture by appending name to the compile-time data folder; nothing
// here checks that the file exists.
QString fixture(const QString &name)
{
    return QStringLiteral(QUILLET_TEST_DATA "/convert/") + name;
}

// input becomes the run's standard input and outputFile names where its standard output is
// written, as reportsAFullStandardOutput uses it; with input left empty the run gets zero bytes,
// which readsStandardInput relies on for its before 0 | after 0 case.
QuilletRun convert(const QStringList &arguments, const QByteArray &input = QByteArray(),
                   const QString &outputFile = QString())
{
    return runQuillet(QStringLiteral("convert"), arguments, input, outputFile);
}

// True only for text with exactly one newline, placed last, and at least one byte before it: "x\n"
// passes, while "\n", "x" and "x\ny\n" fail; the refusal tests use it to demand a single-line
// message.
bool isOneLine(const QByteArray &text)
{
    return text.endsWith('\n') && text.count('\n') == 1 && text.size() > 1;
}

} // namespace

// Each _data slot supplies the rows that its same-named slot is run once for, with the row's
// values taken by QFETCH.
class TestConvertCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void convertsFileToStandardOutput_data();
    void convertsFileToStandardOutput();
    void everyByteValueSurvives();
    void readsStandardInput();
    void refusesWithExitTwo_data();
    void refusesWithExitTwo();
    void rewritesInPlace();
    void keepsBackup();
    void unwritableBackupLeavesTheFile();
    void goesOnAfterAFileThatFails();
    void reportsAFullStandardOutput();

private:
    // Replaced before every test function so files written by one test never reach the next;
    // destroying the previous QTemporaryDir removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of name inside the current test's folder; valid only once init has created m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestConvertCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made fails the test here, before any path points into it.
    QVERIFY(m_dir->isValid());
}

void TestConvertCommandLine::convertsFileToStandardOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("label");

    // label is the whole standard error of a run writing to standard output, the byte counts of
    // the 291-byte fixture before and after conversion.
    QTest::newRow("defaults") << QStringList() << QStringLiteral("indented.expected.html")
                              << QByteArray("Bytes: before 291 | after 236\n");
    QTest::newRow("settings file")
        << QStringList{QStringLiteral("--settings"), fixture(QStringLiteral("tohtml-unix.settings"))}
        << QStringLiteral("indented.tohtml-unix.expected.html")
        << QByteArray("Bytes: before 291 | after 245\n");
    // The three --set pairs give byte for byte the same output and count as the settings file, so
    // they match its effect.
    QTest::newRow("--set gives the same as the settings file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Umlaute=ToHTML"),
                       QStringLiteral("--set"), QStringLiteral("LineEnd=CRLinux"),
                       QStringLiteral("--set"), QStringLiteral("RemoveEmptyLines=0")}
        << QStringLiteral("indented.tohtml-unix.expected.html")
        << QByteArray("Bytes: before 291 | after 245\n");
    // --set wins over the settings file wherever it stands: Umlaute=Ignore comes before --settings
    // yet still applies, and the result equals the defaults row, 236 bytes.
    QTest::newRow("--set overrides the settings file")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Umlaute=Ignore"),
                       QStringLiteral("--settings"), fixture(QStringLiteral("tohtml-unix.settings")),
                       QStringLiteral("--set"), QStringLiteral("RemoveEmptyLines=1"),
                       QStringLiteral("--set"), QStringLiteral("LineEnd=CRWin")}
        << QStringLiteral("indented.expected.html")
        << QByteArray("Bytes: before 291 | after 236\n");
}

void TestConvertCommandLine::convertsFileToStandardOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    QFETCH(QByteArray, label);
    const QuilletRun run = convert(options + QStringList{fixture(QStringLiteral("indented.html"))});
    // Standard error is compared before the exit code, so a failing run shows its message in the
    // test log.
    QCOMPARE(run.err, label);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, fileBytes(fixture(expected)));
}

void TestConvertCommandLine::everyByteValueSurvives()
{
    // Every byte value between letters; only the line ends around LF change.
    QByteArray bytes;
    // 256 triples of three bytes make a 768-byte file; only the triple holding byte 10 becomes x
    // CR LF x, one byte longer, so the count ends at 769, while the CR and NUL triples stay as
    // they are.
    for (int value = 0; value < 256; ++value)
        bytes += QByteArray("x") + char(value) + 'x';
    writeFile(path(QStringLiteral("bytes.txt")), bytes);
    QByteArray expected = bytes;
    expected.replace("x\nx", "x\r\nx");
    const QuilletRun run = convert({QStringLiteral("--set"), QStringLiteral("RemoveAllMultipleSpaces=0"),
                                    path(QStringLiteral("bytes.txt"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QByteArray("Bytes: before 768 | after 769\n"));
}

void TestConvertCommandLine::readsStandardInput()
{
    // A lone - reads from standard input; feeding the fixture through it gives the same output and
    // counts as naming the file.
    const QuilletRun run = convert({QStringLiteral("-")}, fileBytes(fixture(QStringLiteral("indented.html"))));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    QCOMPARE(run.err, QByteArray("Bytes: before 291 | after 236\n"));

    // With no bytes on standard input the run still succeeds, prints nothing on standard output
    // and reports 0 for both counts.
    const QuilletRun empty = convert({QStringLiteral("-")});
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.out, QByteArray());
    QCOMPARE(empty.err, QByteArray("Bytes: before 0 | after 0\n"));
}

void TestConvertCommandLine::refusesWithExitTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString input = fixture(QStringLiteral("indented.html"));
    // Serves both as a missing input and as a missing settings file; in each case the message
    // starts with this path.
    const QString missing = QStringLiteral("/nonexistent-folder/page.html");
    // Treats the regular fixture file as a folder, so the path cannot be opened even though its
    // first part exists.
    const QString throughFile = input + QStringLiteral("/page.html");
    QTest::newRow("no input") << QStringList() << QStringLiteral("exactly one FILE");
    QTest::newRow("two inputs without --in-place") << QStringList{input, input}
                                                   << QStringLiteral("exactly one FILE");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast"), input}
                                    << QStringLiteral("unknown option \"--fast\"");
    // --set is placed last, with nothing after it to take as its value.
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
    QTest::newRow("missing settings file")
        << QStringList{QStringLiteral("--settings"), missing, input}
        << QStringLiteral("/nonexistent-folder/page.html: cannot read the settings");
    QTest::newRow("--backup without --in-place")
        << QStringList{QStringLiteral("--backup"), QStringLiteral(".bak"), input}
        << QStringLiteral("--backup works only with --in-place");
    // QString() passes an empty argument rather than leaving one out, so --backup does get a
    // value, an empty one.
    QTest::newRow("empty backup extension")
        << QStringList{QStringLiteral("--in-place"), QStringLiteral("--backup"), QString(), input}
        << QStringLiteral("--backup needs a non-empty extension");
    QTest::newRow("--in-place with standard input")
        << QStringList{QStringLiteral("--in-place"), QStringLiteral("-")}
        << QStringLiteral("cannot rewrite standard input");
    QTest::newRow("--in-place without files") << QStringList{QStringLiteral("--in-place")}
                                              << QStringLiteral("needs at least one FILE");
    // An unreadable input is reported as its path followed by cannot read, with or without
    // --in-place.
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
    // Every row must exit with 2, print one line that starts with the subcommand prefix and holds
    // the row's message, and write nothing to standard output.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY2(run.err.startsWith("quillet convert: "), run.err.constData());
    // The message is matched as a substring, so text around it, such as a reason from the system,
    // does not fail the row.
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

void TestConvertCommandLine::rewritesInPlace()
{
    const QByteArray original = fileBytes(fixture(QStringLiteral("indented.html")));
    writeFile(path(QStringLiteral("a.html")), original);
    // Seven bytes, x, two spaces and CR LF twice, that shrink to the two bytes x and space, as the
    // before 7 | after 2 report states.
    writeFile(path(QStringLiteral("b.html")), "x  \r\n\r\n");
    const QuilletRun run = convert({QStringLiteral("--in-place"), path(QStringLiteral("a.html")),
                                    path(QStringLiteral("b.html"))});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // In place, the counts go to standard output in argument order, one line per file prefixed
    // with its path.
    QCOMPARE(QString::fromLocal8Bit(run.out),
             path(QStringLiteral("a.html")) + QStringLiteral(": Bytes: before 291 | after 236\n")
                 + path(QStringLiteral("b.html")) + QStringLiteral(": Bytes: before 7 | after 2\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    QCOMPARE(fileBytes(path(QStringLiteral("b.html"))), QByteArray("x "));
    // The folder must hold exactly the two inputs, hidden files included, so no temporary or
    // backup file is left beside them.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
}

void TestConvertCommandLine::keepsBackup()
{
    const QByteArray original = fileBytes(fixture(QStringLiteral("indented.html")));
    writeFile(path(QStringLiteral("a.html")), original);
    // A backup already at that name is overwritten with the file's original bytes.
    writeFile(path(QStringLiteral("a.html.orig")), "an older backup");
    const QuilletRun run = convert({QStringLiteral("--in-place"), QStringLiteral("--backup"),
                                    QStringLiteral(".orig"), path(QStringLiteral("a.html"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), fileBytes(fixture(QStringLiteral("indented.expected.html"))));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html.orig"))), original);
}

void TestConvertCommandLine::unwritableBackupLeavesTheFile()
{
    // The backup's path runs through the regular file a.html itself.
    writeFile(path(QStringLiteral("a.html")), "  x  \r\n");
    const QuilletRun run = convert({QStringLiteral("--in-place"), QStringLiteral("--backup"),
                                    QStringLiteral("/backup"), path(QStringLiteral("a.html"))});
    // Because the backup cannot be written, the conversion of a.html is given up: exit 2, one line
    // naming both facts, and the original bytes kept.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY(run.err.contains("cannot write the backup"));
    QVERIFY(run.err.contains("the file is unchanged"));
    QCOMPARE(fileBytes(path(QStringLiteral("a.html"))), QByteArray("  x  \r\n"));
}

void TestConvertCommandLine::goesOnAfterAFileThatFails()
{
    writeFile(path(QStringLiteral("b.html")), "\tb\r\n");
    // Lies under a folder that does not exist, so the first file fails while b.html still follows
    // it.
    const QString missing = path(QStringLiteral("missing/a.html"));
    const QuilletRun run = convert({QStringLiteral("--in-place"), missing, path(QStringLiteral("b.html"))});
    // One failed file makes the exit code 2 even though b.html is converted: tab, b, CR LF, 4
    // bytes, becomes the single byte b.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY(QString::fromLocal8Bit(run.err).contains(missing));
    QCOMPARE(QString::fromLocal8Bit(run.out),
             path(QStringLiteral("b.html")) + QStringLiteral(": Bytes: before 4 | after 1\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("b.html"))), QByteArray("b"));
}

void TestConvertCommandLine::reportsAFullStandardOutput()
{
    // Writes to /dev/full fail with no space left, which makes standard output unwritable;
    // platforms without the device skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    const QuilletRun run = convert({fixture(QStringLiteral("indented.html"))}, QByteArray(),
                                   QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 2);
    // The error is the whole of standard error, one line, with the same exit code 2 as the
    // refusals.
    QCOMPARE(run.err, QByteArray("quillet convert: cannot write to standard output\n"));
}

QTEST_GUILESS_MAIN(TestConvertCommandLine)
#include "tst_convertcommandline.moc"

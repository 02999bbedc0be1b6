/*
 * Runs the quillet xml-diff command as a child process and checks its standard output, standard
 * error and exit code for each kind of call. initTestCase writes small XML files into one
 * temporary folder, and the data functions name those files by path. Each data function feeds the
 * test slot of the same name, which runs the command once per row through runCommand. The rows
 * expect exit code 0 with no output when nothing is reported, and 1 when a CR LF log is written.
 * On failure they expect exit code 2, a one-line message on standard error and nothing on standard
 * output. Other tests compare the output with the library's own log, read the files through named
 * pipes, and write to a device that refuses writes.
 */
#include "core/files/CodePage.h"
#include "core/xmldiff/NodeExistence.h"
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

// Folder of the checked-in test documents, built from the QUILLET_TEST_DATA prefix; the trailing
// slash lets rows append a file name directly.
const QString kData = QStringLiteral(QUILLET_TEST_DATA "/xmldiff/");

// Runs the xml-diff subcommand with the given arguments and empty standard input. outputFile is
// handed on to runQuillet; outputThatCannotBeWritten passes /dev/full through it.
QuilletRun runCommand(const QStringList &arguments, const QString &outputFile = QString())
{
    return runQuillet(QStringLiteral("xml-diff"), arguments, QByteArray(), outputFile);
}

} // namespace

class TestXmlDiffCommand : public QObject
{
    Q_OBJECT

private:
    // Holds every file written by initTestCase for the whole test case; QTemporaryDir removes the
    // folder when the test object is destroyed.
    QTemporaryDir m_dir;

    // Writes content under name inside m_dir and returns what writeFile returns, which the slots
    // use as the file's path.
    QString write(const QString &name, const QByteArray &content)
    {
        return writeFile(m_dir.filePath(name), content);
    }

private slots:
    void initTestCase()
    {
        // Three children, b, c and a comment, separated by whitespace-only text; the expected logs
        // number them 0 to 2, so that whitespace takes no index.
        write(QStringLiteral("old.xml"), "<r>\n  <b id='1' name='n'/>\n  <c x='1'/>\n  <!-- c -->\n</r>\n");
        // Holds the same children as old.xml in another order, with other comment text and another
        // id on b. The rows expect none of this reported by default, but b's id is reported once
        // the ignore list is emptied.
        write(QStringLiteral("same.xml"), "<r><!-- other --><c x='1'/><b id='2' name='n'/></r>");
        // Changes b's id and name and c's x, and has no comment, so every child of old.xml shows
        // in the log against it.
        write(QStringLiteral("new.xml"), "<r><b id='2' name='m'/><c x='2'/></r>");
        // A file name that starts with a dash; the "-- ends the options" row passes it after "--"
        // as file 1 against old.xml.
        write(QStringLiteral("-dash.xml"), "<r><b id='9' name='n'/></r>");
        write(QStringLiteral("broken.xml"), "<r>\n  <b>\n</r>\n");
        // größe, λόγος and U+1D400 (outside the BMP: one "?", not two)
        write(QStringLiteral("names.xml"),
              "<r><gr\xc3\xb6\xc3\x9f" "e/><\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82/><\xf0\x9d\x90\x80/></r>");
        // Holds only größe, whose characters all fit Windows-1252.
        write(QStringLiteral("latin.xml"), "<r><gr\xc3\xb6\xc3\x9f" "e/></r>");
        // A root without children; compared as file 2, it makes every child of the first file
        // appear in the log.
        write(QStringLiteral("empty.xml"), "<r/>");
    }

    // Rows give the arguments, the exit code and the exact bytes of standard output; results also
    // requires standard error to be empty.
    void results_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");

        const QString old = m_dir.filePath(QStringLiteral("old.xml"));
        const QString same = m_dir.filePath(QStringLiteral("same.xml"));
        const QString changed = m_dir.filePath(QStringLiteral("new.xml"));
        const QString dash = m_dir.filePath(QStringLiteral("-dash.xml"));
        // Log of old.xml against new.xml: for each reported node, a "child N" line with its index
        // among the root's children, then its name, every line ending in CR LF.
        const QByteArray all = "child 0\r\nb\r\nchild 1\r\nc\r\nchild 2\r\n#comment\r\n";

        QTest::newRow("nothing reported") << QStringList{old, same} << 0 << QByteArray();
        QTest::newRow("reports, CR LF") << QStringList{old, changed} << 1 << all;
        // With id, name and x ignored (the names are separated by semicolons), b and c of old.xml
        // match those of new.xml, leaving only the comment that new.xml lacks.
        QTest::newRow("--ignore NAMES")
            << QStringList{QStringLiteral("--ignore"), QStringLiteral("id;name;x"), old, changed} << 1
            << QByteArray("child 2\r\n#comment\r\n");
        QTest::newRow("--ignore=NAMES")
            << QStringList{QStringLiteral("--ignore=id;name;x"), old, changed} << 1
            << QByteArray("child 2\r\n#comment\r\n");
        // Options may follow the files. An empty value after --ignore empties the list, so b's
        // differing id is reported, as in the next row.
        QTest::newRow("--ignore after the files") << QStringList{old, same, QStringLiteral("--ignore"), QString()} << 1
                                                  << QByteArray("child 0\r\nb\r\n");
        QTest::newRow("empty ignore list compares ids")
            << QStringList{QStringLiteral("--ignore="), old, same} << 1 << QByteArray("child 0\r\nb\r\n");
        // After "--" a leading dash no longer marks an option, so -dash.xml is read as file 1.
        QTest::newRow("-- ends the options")
            << QStringList{QStringLiteral("--"), dash, old} << 0 << QByteArray();
        // The two checked-in files hold the same element with differing attribute values, so child
        // 0 is reported. Its name is written in Windows-1252 whatever encoding each input file
        // uses.
        QTest::newRow("Windows-1252 bytes")
            << QStringList{kData + "enc-utf8.xml", kData + "enc-latin1.xml"} << 1
            << QByteArray("child 0\r\ngr\xf6\xdf" "e\r\n");
    }

    // Standard error is compared first, so a run that fails shows its message rather than only an
    // output mismatch.
    void results()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        const QuilletRun run = runCommand(arguments);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, exitCode);
    }

    // Windows-1252 while every character fits; else UTF-8 with a note, so
    // that names it cannot hold do not all read "?".
    void logEncoding_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        const QString names = m_dir.filePath(QStringLiteral("names.xml"));
        const QString latin = m_dir.filePath(QStringLiteral("latin.xml"));
        const QString empty = m_dir.filePath(QStringLiteral("empty.xml"));
        // Log of names.xml against empty.xml in UTF-8: three children, the third a four-byte
        // sequence for the character outside the BMP.
        const QByteArray utf8 = "child 0\r\ngr\xc3\xb6\xc3\x9f" "e\r\n"
                                "child 1\r\n\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82\r\n"
                                "child 2\r\n\xf0\x9d\x90\x80\r\n";

        // Every name of latin.xml fits Windows-1252, so the log uses it and standard error stays
        // empty.
        QTest::newRow("fits: Windows-1252, no note")
            << QStringList{latin, empty} << QByteArray("child 0\r\ngr\xf6\xdf" "e\r\n") << QByteArray();
        // The note names the first character that does not fit, λ of λόγος, and the run still
        // exits with 1 because a log was written.
        QTest::newRow("does not fit: UTF-8 with a note")
            << QStringList{names, empty} << utf8
            << QByteArray("quillet xml-diff: the log is written in UTF-8: Windows-1252 cannot hold U+03BB and other "
                          "characters of its node names\n");
        // An explicit --encoding utf-8 wins even where Windows-1252 could hold every name, and no
        // note is written.
        QTest::newRow("--encoding utf-8 where Windows-1252 would do")
            << QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-8"), latin, empty}
            << QByteArray("child 0\r\ngr\xc3\xb6\xc3\x9f" "e\r\n") << QByteArray();
        // The option's value is matched without regard to case, and asking for UTF-8 brings no
        // note.
        QTest::newRow("--encoding=UTF-8, any case") << QStringList{QStringLiteral("--encoding=UTF-8"), names, empty}
                                                    << utf8 << QByteArray();
        // Windows-1252 is forced, so each character it cannot hold becomes one "?". That gives
        // five for λόγος and one for U+1D400, although that character takes two UTF-16 units;
        // standard error carries a warning.
        QTest::newRow("--encoding windows-1252 where it does not fit: one ? a character")
            << QStringList{QStringLiteral("--encoding=windows-1252"), names, empty}
            << QByteArray("child 0\r\ngr\xf6\xdf" "e\r\nchild 1\r\n?????\r\nchild 2\r\n?\r\n")
            << QByteArray("quillet xml-diff: Windows-1252 cannot hold U+03BB and other characters of the log's node "
                          "names; they are written as \"?\"\n");
    }

    // Every row compares a file that has children with empty.xml, so exit code 1 is expected
    // throughout.
    void logEncoding()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const QuilletRun run = runCommand(arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, 1);
    }

    // The command prints the bytes the DiffLog.txt editor would save.
    void sameBytesAsTheEditor()
    {
        const QString path1 = m_dir.filePath(QStringLiteral("old.xml"));
        const QString path2 = m_dir.filePath(QStringLiteral("new.xml"));
        const QuilletRun run = runCommand({path1, path2});
        // The expected bytes come from running compareNodeExistence in-process on the same paths
        // and encoding its log as Windows-1252, so the command and the library must agree byte for
        // byte.
        QCOMPARE(run.out, encodeWindows1252(compareNodeExistence(path1, path2).logText()));
    }

    // Each row gives the arguments and the exact standard error; failures expects exit code 2 and
    // no output for all of them.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("err");

        const QString old = m_dir.filePath(QStringLiteral("old.xml"));
        const QString broken = m_dir.filePath(QStringLiteral("broken.xml"));
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        // One line, as every message.
        const QByteArray usage = "; usage: quillet xml-diff [--ignore NAMES] [--encoding windows-1252|utf-8] FILE1 FILE2\n";

        // The message gives the path in local 8-bit encoding, then line:column, then the parser's
        // reason.
        QTest::newRow("file 2 not well-formed")
            << QStringList{old, broken}
            << QByteArray("quillet xml-diff: " + broken.toLocal8Bit()
                          + ":3:5: The file is not well-formed XML: Opening and ending tag mismatch: b line 2 and r.\n");
        // An open failure has no position, so the path is followed directly by the reason.
        QTest::newRow("file 1 missing")
            << QStringList{missing, old}
            << QByteArray("quillet xml-diff: " + missing.toLocal8Bit()
                          + ": The file cannot be opened: No such file or directory.\n");
        // Argument errors end with the usage line, whose text starts with "; " so that message and
        // usage stay on one line.
        QTest::newRow("no files") << QStringList{}
                                  << QByteArray("quillet xml-diff: two files are needed, 0 given") + usage;
        QTest::newRow("one file") << QStringList{old}
                                  << QByteArray("quillet xml-diff: two files are needed, 1 given") + usage;
        QTest::newRow("three files") << QStringList{old, old, old}
                                     << QByteArray("quillet xml-diff: two files are needed, 3 given") + usage;
        // --ignored is not taken as an abbreviation of --ignore: options match only in full.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--ignored"), old, old}
                                        << QByteArray("quillet xml-diff: unknown option --ignored") + usage;
        // --ignore as the last argument has no value and is refused, while an empty value
        // following it is accepted, as a results row shows.
        QTest::newRow("--ignore without a value") << QStringList{old, old, QStringLiteral("--ignore")}
                                                  << QByteArray("quillet xml-diff: --ignore needs a value") + usage;
        // Only the two encodings named in the usage line are accepted; latin1 is refused rather
        // than mapped to one of them.
        QTest::newRow("unknown encoding")
            << QStringList{QStringLiteral("--encoding=latin1"), old, old}
            << QByteArray("quillet xml-diff: unknown encoding latin1, expected windows-1252 or utf-8") + usage;
    }

    // Every failure must leave standard output empty and exit with 2.
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, err);
        const QuilletRun run = runCommand(arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exitCode, 2);
    }

    // Each file is opened once and read front to back, so a named pipe or a
    // shell's <(...) works as either file, also when file 2 fails and file 1
    // must still be read to see whether its failure comes first.
    void namedPipes_data()
    {
        QTest::addColumn<QByteArray>("file1");
        QTest::addColumn<QByteArray>("file2");
        QTest::addColumn<bool>("pipe1");
        QTest::addColumn<bool>("pipe2");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("failing"); // the file whose error is told, or 0

        // Reordering the root's children is not reported, but b's x changes from 1 to 2, so only
        // child 0, b, is expected in the log.
        const QByteArray old = "<r><b x='1'/><c/></r>";
        const QByteArray changed = "<r><c/><b x='2'/></r>";
        const QByteArray broken = "<r>\n<b>\n</r>";
        const QByteArray reported = "child 0\r\nb\r\n";
        QTest::newRow("file 1") << old << changed << true << false << 1 << reported << 0;
        QTest::newRow("file 2") << old << changed << false << true << 1 << reported << 0;
        QTest::newRow("both files") << old << changed << true << true << 1 << reported << 0;
        // File 2 is a broken regular file and file 1 a pipe with a good document; only file 2's
        // error is expected, since file 1 parses.
        QTest::newRow("file 1 read after file 2 fails")
            << old << broken << true << false << 2 << QByteArray() << 2;
        // Both files are broken and file 1 is a pipe; file 1's error is the one told, so errors
        // follow the file order and not the order in which reading ends.
        QTest::newRow("file 1 fails after file 2 fails")
            << broken << broken << true << false << 2 << QByteArray() << 1;
    }

    void namedPipes()
    {
        QFETCH(QByteArray, file1);
        QFETCH(QByteArray, file2);
        QFETCH(bool, pipe1);
        QFETCH(bool, pipe2);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(int, failing);

        // A writer blocks until the program opens its pipe, and is killed
        // should the program never do so.
        QTemporaryDir dir;
        // One sh process per pipe; each is kept until the command has run, because its write
        // blocks until the command opens the pipe for reading.
        std::vector<std::unique_ptr<QProcess>> writers;
        // A regular file is written at once. For a pipe, a FIFO is made with owner-only
        // permissions and a shell printf feeds it. The content goes in as $1 and the path as $2,
        // and the fixed '%s' format keeps the shell from reading either as code or conversions.
        const auto source = [&](const QString &name, const QByteArray &content, bool pipe) {
            const QString path = dir.filePath(name);
            if (!pipe)
                return writeFile(path, content);
            // qFatal aborts the whole test run if the FIFO cannot be made.
            if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                qFatal("cannot make the named pipe %s", qPrintable(path));
            const QStringList script{QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                                     QStringLiteral("sh"), QString::fromUtf8(content), path};
            writers.push_back(std::make_unique<QProcess>());
            // Started without waiting: the shell's redirection opens the FIFO for writing, which
            // blocks until a reader opens it.
            writers.back()->start(QStringLiteral("sh"), script);
            return path;
        };
        const QString path1 = source(QStringLiteral("1.xml"), file1, pipe1);
        const QString path2 = source(QStringLiteral("2.xml"), file2, pipe2);
        // The command runs while the writers are blocked on their pipes, and it unblocks them by
        // opening the files.
        const QuilletRun run = runCommand({path1, path2});
        // Each writer gets five seconds to end, then is killed, so a writer whose pipe was never
        // opened does not outlive the test.
        for (const auto &writer : writers) {
            if (!writer->waitForFinished(5000))
                writer->kill();
        }

        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        const QString failingPath = failing == 1 ? path1 : path2;
        if (failing == 0)
            QCOMPARE(run.err, QByteArray());
        else
            QVERIFY2(run.err.startsWith("quillet xml-diff: " + failingPath.toLocal8Bit() + ":3:"), run.err.constData());
    }

    // Writes to /dev/full fail for lack of space; the command must notice the failed write, say so
    // on standard error and exit with 2.
    void outputThatCannotBeWritten()
    {
        const QuilletRun run = runCommand(
            {m_dir.filePath(QStringLiteral("old.xml")), m_dir.filePath(QStringLiteral("new.xml"))},
            QStringLiteral("/dev/full"));
        QCOMPARE(run.err, QByteArray("quillet xml-diff: cannot write to standard output\n"));
        QCOMPARE(run.exitCode, 2);
    }
};

// Builds a main function that runs the test object with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestXmlDiffCommand)
#include "tst_xmldiffcommand.moc"

/*
 * Runs the quillet xml-format command as a child process and checks its exit code, standard output
 * and standard error byte for byte, plus the bytes that a --in-place run leaves in the file. The
 * data functions write their input files into one temporary directory while building rows, so
 * every path in a row exists before the test function runs. In these rows, exit code 0 means
 * success, 1 means a document that is not well-formed, and 2 covers the option, file and output
 * faults.
 */
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// `quillet xml-format` as a script runs it.
class TestXmlFormatCommand : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function and removed with its contents when the test object is
    // destroyed; writing the same name twice overwrites the file.
    QTemporaryDir m_dir;

    // Returns the path that writeFile reports, which the rows pass as the FILE argument.
    QString write(const QString &name, const QByteArray &content)
    {
        return writeFile(m_dir.filePath(name), content);
    }

private slots:
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        const QString good = write(QStringLiteral("good.xml"), "<r><a/></r>\n");
        const QString broken = write(QStringLiteral("broken.xml"), "<r>\n  <a>\n</r>\n");
        QTest::newRow("pretty") << QStringList{good} << QByteArray() << 0 << QByteArray("<r>\n  <a/>\n</r>\n")
                                << QByteArray();
        QTest::newRow("indent 4") << QStringList{QStringLiteral("--indent=4"), good} << QByteArray() << 0
                                  << QByteArray("<r>\n    <a/>\n</r>\n") << QByteArray();
        // A lone "-" names standard input, which is fed from the input column.
        QTest::newRow("linearize standard input")
            << QStringList{QStringLiteral("--linearize"), QStringLiteral("-")} << QByteArray("<r>\n <a/>\n</r>") << 0
            << QByteArray("<r><a/></r>") << QByteArray();
        QTest::newRow("not well-formed") << QStringList{broken} << QByteArray() << 1 << QByteArray()
                                         << (broken + QStringLiteral(":3:5: not well-formed")).toUtf8();
        // Only the command-name prefix is matched, so any reason text after it passes.
        QTest::newRow("missing file") << QStringList{m_dir.filePath(QStringLiteral("none.xml"))} << QByteArray()
                                      << 2 << QByteArray() << QByteArray("quillet xml-format: ");
        // --indent also takes its number as the next argument, and combining it with --tabs is a
        // usage error.
        QTest::newRow("indent and tabs") << QStringList{QStringLiteral("--tabs"), QStringLiteral("--indent"),
                                                        QStringLiteral("2"), good}
                                         << QByteArray() << 2 << QByteArray() << QByteArray("exclude each other");
        QTest::newRow("indent not a number") << QStringList{QStringLiteral("--indent=x"), good} << QByteArray() << 2
                                             << QByteArray() << QByteArray("--indent takes a number");
        QTest::newRow("in place on standard input")
            << QStringList{QStringLiteral("--in-place"), QStringLiteral("-")} << QByteArray() << 2 << QByteArray()
            << QByteArray("cannot rewrite standard input");
        QTest::newRow("two files") << QStringList{good, good} << QByteArray() << 2 << QByteArray()
                                   << QByteArray("exactly one FILE");
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);

        const QuilletRun run = runQuillet(QStringLiteral("xml-format"), arguments, input);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // An empty expected err is contained in any output, so the newline count below is what
        // proves that standard error stayed silent.
        QVERIFY2(run.err.contains(err), run.err.constData());
        // Each failing row prints exactly one line of standard error, and each passing row prints
        // none.
        QCOMPARE(run.err.count('\n'), err.isEmpty() ? 0 : 1);
    }

    void fullOutputIsAFailure()
    {
        const QString good = write(QStringLiteral("full.xml"), "<r><a/></r>\n");
        // Standard output goes to /dev/full, where every write fails for lack of space on Linux,
        // so formatting succeeds but writing its result cannot.
        const QuilletRun run = runQuillet(QStringLiteral("xml-format"), {good}, QByteArray(), QStringLiteral("/dev/full"));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QByteArray("quillet xml-format: cannot write to standard output\n"));
    }

    // The file is rewritten in its own encoding; a broken one stays as it was.
    void inPlace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("after");

        // The declaration stays, and the single non-ASCII byte after caf stays one byte, so the
        // file is written back in Windows-1252.
        QTest::newRow("Windows-1252")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><a>caf\xE9</a></r>") << 0
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\n  <a>caf\xE9</a>\n</r>");
        // The sizes are explicit because the bytes hold zeros: 24 is the byte-order mark plus 11
        // code units, and the 8 extra bytes after formatting are a newline, two spaces and a
        // newline.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE<\0r\0>\0<\0a\0/\0>\0<\0/\0r\0>\0", 24) << 0
                                   << QByteArray("\xFF\xFE<\0r\0>\0\n\0 \0 \0<\0a\0/\0>\0\n\0<\0/\0r\0>\0", 32);
        QTest::newRow("not well-formed") << QByteArray("<r><a></r>") << 1 << QByteArray("<r><a></r>");
    }

    void inPlace()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, after);

        const QString file = write(QStringLiteral("inplace.xml"), before);
        // Every row reuses inplace.xml, which write overwrites before the run.
        const QuilletRun run = runQuillet(QStringLiteral("xml-format"), {QStringLiteral("--in-place"), file});
        QCOMPARE(run.exitCode, exitCode);
        // In-place mode prints nothing to standard output, whether it succeeds or fails.
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(fileBytes(file), after);
    }
};

// Runs under a QCoreApplication with no GUI; the .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestXmlFormatCommand)
#include "tst_xmlformatcommand.moc"

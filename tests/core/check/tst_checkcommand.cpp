/*
 * Runs quillet check on files written once into a temporary folder shared by every row, then
 * compares the exit code, the full standard output and the start of standard error. Each problem
 * is printed on standard output as path:line:column: severity: message, with files taken in
 * argument order. The exit code is 0 for no problems or warnings only and 1 when an error is
 * found. It is 2 when a file cannot be read or the arguments are wrong, and then one line goes to
 * standard error.
 */
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

class TestCheckCommand : public QObject
{
    Q_OBJECT

private:
    // Made once for the whole test object rather than per test function, because initTestCase
    // writes the files that every row reads.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        writeFile(path(QStringLiteral("good.xml")), "<r/>\n");
        writeFile(path(QStringLiteral("bad.xml")), "<r>\n  <a>\xc3\xa9</b>\n</r>\n");
        // Windows-1252 as the editor reads it: the é is one character.
        writeFile(path(QStringLiteral("latin.html")),
                  "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n\t\xe9<p>x</foo>\n</body></html>\n");
        writeFile(path(QStringLiteral("style.css")), "p { color: \n");
    }

    void run_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        const QByteArray bad = path(QStringLiteral("bad.xml")).toUtf8();
        const QByteArray latin = path(QStringLiteral("latin.html")).toUtf8();
        const QByteArray missing = path(QStringLiteral("missing.xml")).toUtf8();
        QTest::newRow("no problem") << QStringList{QStringLiteral("good.xml")} << 0 << QByteArray() << QByteArray();
        QTest::newRow("an error") << QStringList{QStringLiteral("bad.xml")} << 1
                                  << bad + ":2:11: error: Opening and ending tag mismatch: a line 2 and b\n" << QByteArray();
        // In latin.html </foo> starts at column 7: the tab, é, the three characters of <p> and x
        // take columns 1 to 6.
        QTest::newRow("warnings only") << QStringList{QStringLiteral("latin.html")} << 0
                                       << latin + ":4:7: warning: discarding unexpected </foo>\n" << QByteArray();
        QTest::newRow("language without a checker") << QStringList{QStringLiteral("style.css")} << 0 << QByteArray() << QByteArray();
        QTest::newRow("several files, in order") << QStringList{QStringLiteral("latin.html"), QStringLiteral("bad.xml")} << 1
                                                 << latin + ":4:7: warning: discarding unexpected </foo>\n" + bad
                                                        + ":2:11: error: Opening and ending tag mismatch: a line 2 and b\n"
                                                 << QByteArray();
        // The missing file is reported on standard error while bad.xml after it is still checked,
        // and the exit code is 2 rather than the error's 1.
        QTest::newRow("unreadable file, the others still checked")
            << QStringList{QStringLiteral("missing.xml"), QStringLiteral("bad.xml")} << 2
            << bad + ":2:11: error: Opening and ending tag mismatch: a line 2 and b\n" << "quillet check: Can't open file: " + missing;
        QTest::newRow("no file") << QStringList() << 2 << QByteArray() << QByteArray("quillet check: no file given; usage:");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast")} << 2 << QByteArray()
                                        << QByteArray("quillet check: unknown option --fast");
    }

    void run()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QStringList arguments;
        for (const QString &file : files)
            arguments << (file.startsWith(u'-') ? file : path(file));
        const QuilletRun run = runQuillet(QStringLiteral("check"), arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // Standard error is matched by its start only, since a message may go on with usage or a
        // system reason; it must hold one line when a message is expected and none otherwise.
        QVERIFY2(run.err.startsWith(err), run.err.constData());
        QCOMPARE(run.err.count('\n'), err.isEmpty() ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"

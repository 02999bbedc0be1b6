/*
 * Runs the xml-diff command with --full as a separate process and checks its exit status, standard
 * output and standard error. initTestCase writes three fixtures into a temporary directory that
 * lives as long as the test object. Two documents differ in an attribute value, in the order of
 * their two x elements and in a comment, and the third is not well-formed. The data-driven
 * exitStatus rows cover equal and differing files, option parsing and load failures. json parses
 * the JSON report and checks its shape, then checks its first entries.
 */
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestFullDiffCommand : public QObject
{
    Q_OBJECT

private:
    // Holds the fixtures for the whole run; the _data functions read the paths below, which works
    // because QtTest calls initTestCase before any test's data function.
    QTemporaryDir m_dir;
    QString m_old;
    QString m_new;
    QString m_broken;

private slots:
    void initTestCase()
    {
        m_old = writeFile(m_dir.filePath(QStringLiteral("old.xml")),
                          "<r>\n<x id='1' t='a'/>\n<x id='2'/>\n<!--c-->\n</r>\n");
        m_new = writeFile(m_dir.filePath(QStringLiteral("new.xml")), "<r>\n<x id='2'/>\n<x t='b' id='1'/>\n</r>\n");
        m_broken = writeFile(m_dir.filePath(QStringLiteral("broken.xml")), "<r>\n<x>\n</r>\n");
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("errPart");

        const QString full = QStringLiteral("--full");
        // Equal files give exit 0 with nothing on either stream.
        QTest::newRow("equal") << QStringList{full, m_old, m_old} << 0 << QByteArray() << QString();
        QTest::newRow("different, text")
            << QStringList{full, QStringLiteral("--key"), QStringLiteral("id"), QStringLiteral("--ignore-comments"),
                           m_old, m_new}
            << 1
            << QByteArray("moved element /r/x[@id='1']:2 /r/x[@id='1']:3\n"
                          "changed attribute /r/x[@id='1']/@t:2 /r/x[@id='1']/@t:3 \"a\" -> \"b\"\n")
            << QString();
        // Options are accepted after the files and in --name=value form; --ignore=t drops the t
        // change, so only the move is left.
        QTest::newRow("--full after the files, ignores")
            << QStringList{m_old, m_new, QStringLiteral("--ignore=t"), QStringLiteral("--key=id"),
                           QStringLiteral("--ignore-comments"), full}
            << 1 << QByteArray("moved element /r/x[@id='1']:2 /r/x[@id='1']:3\n") << QString();
        // Failures exit with 2 and print nothing on standard output; the message starts with the
        // program and command names and gives the path and line.
        QTest::newRow("not well-formed")
            << QStringList{full, m_old, m_broken} << 2 << QByteArray()
            << QStringLiteral("quillet xml-diff: %1:3:").arg(m_broken);
        QTest::newRow("missing file") << QStringList{full, m_old, m_dir.filePath(QStringLiteral("no.xml"))} << 2
                                      << QByteArray() << QStringLiteral("no.xml");
        QTest::newRow("one file") << QStringList{full, m_old} << 2 << QByteArray()
                                  << QStringLiteral("two files are needed, 1 given");
        QTest::newRow("unknown format")
            << QStringList{full, QStringLiteral("--format"), QStringLiteral("xml"), m_old, m_new} << 2 << QByteArray()
            << QStringLiteral("unknown format xml");
        // --keys is rejected and is not taken as --key.
        QTest::newRow("unknown option") << QStringList{full, QStringLiteral("--keys"), m_old, m_new} << 2
                                        << QByteArray() << QStringLiteral("unknown option --keys");
        // --encoding is rejected as unknown under --full.
        QTest::newRow("option of the other mode")
            << QStringList{full, QStringLiteral("--encoding=utf-8"), m_old, m_new} << 2 << QByteArray()
            << QStringLiteral("unknown option --encoding");
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QString, errPart);

        const QuilletRun run = runQuillet(QStringLiteral("xml-diff"), arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // An empty errPart means standard error must be empty; otherwise it must contain the part
        // and be a single line.
        if (errPart.isEmpty()) {
            QCOMPARE(run.err, QByteArray());
        } else {
            QVERIFY2(QString::fromUtf8(run.err).contains(errPart), run.err.constData());
            QCOMPARE(run.err.count('\n'), 1);
        }
    }

    void json()
    {
        const QuilletRun run = runQuillet(
            QStringLiteral("xml-diff"),
            {QStringLiteral("--full"), QStringLiteral("--format"), QStringLiteral("json"), m_old, m_new});
        QCOMPARE(run.exitCode, 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject report = document.object();
        QCOMPARE(report.value(QStringLiteral("file1")).toString(), m_old);
        QCOMPARE(report.value(QStringLiteral("file2")).toString(), m_new);
        // The default of true makes a missing "equal" key fail this check.
        QCOMPARE(report.value(QStringLiteral("equal")).toBool(true), false);
        const QJsonArray differences = report.value(QStringLiteral("differences")).toArray();
        QVERIFY(!differences.isEmpty());
        const QStringList kinds{"added", "removed", "changed", "moved"};
        const QStringList nodes{"element", "attribute", "text", "comment", "processing-instruction"};
        for (const QJsonValue &value : differences) {
            const QJsonObject d = value.toObject();
            QVERIFY(kinds.contains(d.value(QStringLiteral("kind")).toString()));
            QVERIFY(nodes.contains(d.value(QStringLiteral("node")).toString()));
            // Every entry carries both paths and both lines, even for a node that exists on one
            // side only.
            for (const char *field : {"name", "path1", "path2"})
                QVERIFY2(d.value(QLatin1String(field)).isString(), field);
            for (const char *field : {"line1", "line2"})
                QVERIFY2(d.value(QLatin1String(field)).toInt() > 0, field);
        }
        // Without keys order counts: the equal x id='2' is kept, the x
        // before it removed and the one after it added; the comment went.
        QCOMPARE(differences.size(), 3);
        // Without keys the removed x id='1' is named by position, /r/x[1]; its path2 is the parent
        // /r in file 2, and an element carries no "old" value.
        const QJsonObject removed = differences.at(0).toObject();
        QCOMPARE(removed.value(QStringLiteral("kind")).toString(), QStringLiteral("removed"));
        QCOMPARE(removed.value(QStringLiteral("path1")).toString(), QStringLiteral("/r/x[1]"));
        QCOMPARE(removed.value(QStringLiteral("path2")).toString(), QStringLiteral("/r"));
        QVERIFY(!removed.contains(QStringLiteral("old")));
        // A removed comment carries its text "c" as "old" and has no "new".
        const QJsonObject comment = differences.at(1).toObject();
        QCOMPARE(comment.value(QStringLiteral("node")).toString(), QStringLiteral("comment"));
        QCOMPARE(comment.value(QStringLiteral("old")).toString(), QStringLiteral("c"));
        QVERIFY(!comment.contains(QStringLiteral("new")));

        const QuilletRun equal = runQuillet(
            QStringLiteral("xml-diff"), {QStringLiteral("--full"), QStringLiteral("--format=json"), m_old, m_old});
        QCOMPARE(equal.exitCode, 0);
        const QJsonObject none = QJsonDocument::fromJson(equal.out).object();
        // The default of false makes a missing "equal" key fail this check.
        QCOMPARE(none.value(QStringLiteral("equal")).toBool(false), true);
        QVERIFY(none.value(QStringLiteral("differences")).toArray().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFullDiffCommand)
#include "tst_fulldiffcommand.moc"

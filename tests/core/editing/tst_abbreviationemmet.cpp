/*
 * Checks expandAbbreviation against the emmet package, row by row, over the table read from
 * abbreviations.tsv. The rows are written to a temporary list, and node runs emmet-expand.js over
 * that list once per layout, printing one JSON line per row. Each line carries either "text" or
 * "error". Each line is then set beside our own expansion of the same row and judged by that row's
 * verdict. At most twenty problems are kept, and all of them are shown in one failure.
 */
#include "core/editing/Abbreviation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The expander against the npm package emmet 2.4.11, the reference for the
// grammar, on the table in abbreviations.tsv: each row says whether the two
// give the same text (or both refuse), or how they differ on purpose. A row
// whose mark no longer holds fails, so the README's list of differences
// stays true. Run with two layouts: tabs at the margin, and four spaces
// under a line indented by two.

namespace {

// One table line: the abbreviation, its verdict ("same", "refused" or "differs"), and the reason
// for any verdict other than "same".
struct Row
{
    QString abbreviation;
    QString verdict;
    QString why;
};

// Returns an empty list when the file cannot be opened, which the 200-row check in the test then
// reports.
QList<Row> tableRows()
{
    QFile file(QStringLiteral(QUILLET_EDITING_TESTS "/abbreviations.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Row> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Empty lines and lines starting with '%' are not rows.
        if (line.isEmpty() || line.startsWith('%'))
            continue;
        // value() gives an empty string for a missing column, so a line with no tab gets an empty
        // verdict and is reported as "has no verdict".
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        rows.append({fields.value(0), fields.value(1), fields.value(2)});
    }
    return rows;
}

} // namespace

class TestAbbreviationEmmet : public QObject
{
    Q_OBJECT

private slots:
    void sameAsEmmet_data();
    void sameAsEmmet();
};

void TestAbbreviationEmmet::sameAsEmmet_data()
{
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("lineIndent");
    // Tabs with no indentation before the line, then four spaces under a line indented by two;
    // each layout goes both to the script and to AbbreviationOptions.
    QTest::newRow("tabs") << QStringLiteral("\t") << QString();
    QTest::newRow("four spaces, line indented") << QStringLiteral("    ") << QStringLiteral("  ");
}

void TestAbbreviationEmmet::sameAsEmmet()
{
    QFETCH(QString, indent);
    QFETCH(QString, lineIndent);
    // Tries "node" first, then "nodejs".
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    QVERIFY2(!node.isEmpty(), "node is missing: scripts/install-deps.sh installs nodejs");
    // NODE_PATH set to this node_modules directory lets the script's require find emmet without a
    // local install.
    const QString peers = QStringLiteral(QUILLET_PEERS "/node_modules");
    QVERIFY2(QFile::exists(peers + QStringLiteral("/emmet/package.json")),
             "emmet is missing: scripts/install-deps.sh installs it into tests/peers");
    const QList<Row> rows = tableRows();
    QVERIFY2(rows.size() >= 200, "abbreviations.tsv is missing or short");

    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("abbreviations.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    for (const Row &row : rows)
        list.write((row.verdict == u"refused" ? "r\t" : "-\t") + row.abbreviation.toUtf8() + '\n');
    list.close();
    QProcess emmet;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), peers);
    emmet.setProcessEnvironment(environment);
    emmet.start(node, {QStringLiteral(QUILLET_EDITING_TESTS "/emmet-expand.js"), indent, lineIndent, list.fileName()});
    // Fails if the script has not finished within 120000 ms, two minutes.
    QVERIFY(emmet.waitForFinished(120000));
    QVERIFY2(emmet.exitCode() == 0, emmet.readAllStandardError().constData());
    const QList<QByteArray> lines = emmet.readAllStandardOutput().split('\n');
    // ">=" because splitting output that ends in '\n' leaves one trailing empty element; 200 rows
    // give 201 pieces.
    QVERIFY(lines.size() >= rows.size());

    AbbreviationOptions options;
    options.indent = indent;
    options.lineIndent = lineIndent;
    QStringList problems;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        // Line i answers row i; a line that is not JSON gives an empty object, read as neither
        // refused nor with text.
        const QJsonObject theirs = QJsonDocument::fromJson(lines[i]).object();
        const AbbreviationExpansion ours = expandAbbreviation(row.abbreviation, options);
        const bool theyRefuse = theirs.contains(u"error");
        const QString theirText = theirs[u"text"].toString();
        QString problem;
        if (row.verdict == u"same") {
            // Fails when exactly one side refuses (ours ok while emmet errs, or ours refused while
            // emmet gives text), or when both expand to different text.
            if (ours.ok() == theyRefuse || (ours.ok() && ours.text != theirText))
                problem = QStringLiteral("differs");
        } else if (row.verdict == u"refused") {
            // A "refused" row needs our refusal and emmet's success.
            if (ours.ok() || theyRefuse)
                problem = ours.ok() ? QStringLiteral("is not refused here") : QStringLiteral("is refused by emmet too");
        } else if (row.verdict == u"differs") {
            // A "differs" row needs both sides to produce text, and the texts to differ.
            if (!ours.ok() || theyRefuse || ours.text == theirText)
                problem = QStringLiteral("does not differ as marked");
        } else {
            problem = QStringLiteral("has no verdict");
        }
        // Overrides any earlier problem, so a marked row without a reason is reported even when
        // its verdict holds.
        if (row.verdict != u"same" && row.why.isEmpty())
            problem = QStringLiteral("does not say why it differs");
        // Past twenty problems, further rows are not listed, but the test still fails on the ones
        // kept.
        if (!problem.isEmpty() && problems.size() < 20) {
            problems << QStringLiteral("\"%1\" %2:\n  ours:  %3\n  emmet: %4")
                            .arg(row.abbreviation.left(80), problem,
                                 (ours.ok() ? ours.text : ours.error).left(300),
                                 (theyRefuse ? theirs[u"error"].toString() : theirText).left(300));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestAbbreviationEmmet)
#include "tst_abbreviationemmet.moc"

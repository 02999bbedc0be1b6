/*
 * Checks three helpers. One turns a filter string of "description|patterns" pairs, with ';'
 * between patterns, into Qt file-dialog name filters. One rewrites patterns so they match any
 * letter case, and one adds a default extension to a typed file name. Each test is data-driven,
 * and the matching test runs the rewritten patterns through Qt's wildcard conversion in place of
 * the dialog.
 */
#include "ui/FileFilter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_FileFilter : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void caseBlindMatching_data();
    void caseBlindMatching();
    void defaultExtension_data();
    void defaultExtension();
};

void tst_FileFilter::translation_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty filter lists every file") << QString() << QStringList();
    // "*.*" becomes "*", so names with no dot are listed as well.
    QTest::newRow("all files lists names without a dot too")
        << QStringLiteral("All Files (*.*)|*.*") << QStringList{QStringLiteral("All Files (*.*) (*)")};
    // The description stays as written, and only the pattern is rewritten, with each letter as a
    // bracket of its lower and upper case.
    QTest::newRow("description differs from pattern")
        << QStringLiteral("PHP Files (*.php*)|*.php")
        << QStringList{QStringLiteral("PHP Files (*.php*) (*.[pP][hH][pP])")};
    QTest::newRow("pairs keep their order, first is selected")
        << QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*")
        << QStringList{QStringLiteral("Text Files (*.txt) (*.[tT][xX][tT])"),
                       QStringLiteral("All Files (*.*) (*)")};
    // Patterns split at ';' end up space-separated inside one pair of parentheses.
    QTest::newRow("several patterns in one pair")
        << QStringLiteral("Web|*.htm;*.xml")
        << QStringList{QStringLiteral("Web (*.[hH][tT][mM] *.[xX][mM][lL])")};
}

void tst_FileFilter::translation()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter), expected);
}

void tst_FileFilter::caseBlindMatching_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("matches");

    QTest::newRow("upper-case extension") << QStringLiteral("*.htm*") << QStringLiteral("INDEX.HTML") << true;
    QTest::newRow("mixed case") << QStringLiteral("*.xml") << QStringLiteral("Data.Xml") << true;
    QTest::newRow("other extension") << QStringLiteral("*.xml") << QStringLiteral("data.xsl") << false;
    QTest::newRow("all files, no dot") << QStringLiteral("*.*") << QStringLiteral("Makefile") << true;
}

void tst_FileFilter::caseBlindMatching()
{
    QFETCH(QString, patterns);
    QFETCH(QString, fileName);
    QFETCH(bool, matches);
    // Qt's file dialog matches name filters as wildcards, case-sensitively on Linux.
    bool any = false;
    // caseBlindPatterns returns space-separated patterns, and a name matches if any one of them
    // does.
    for (const QString &pattern : caseBlindPatterns(patterns).split(u' ')) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        any = any || re.match(fileName).hasMatch();
    }
    QCOMPARE(any, matches);
}

void tst_FileFilter::defaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    // The default extension is passed as TXT but is added in lower case.
    QTest::newRow("a new name gets it, in lower case") << QStringLiteral("notes") << QStringLiteral("notes.txt");
    QTest::newRow("a name with an extension keeps it") << QStringLiteral("page.HTML") << QStringLiteral("page.HTML");
    // README exists in the directory, since it is created below, so it gets no extension.
    QTest::newRow("an existing file stays as typed") << QStringLiteral("README") << QStringLiteral("README");
}

void tst_FileFilter::defaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QFile readme(dir.filePath(QStringLiteral("README")));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.close();
    // Both sides include the temporary directory, so the whole path is compared.
    QCOMPARE(withDefaultExtension(dir.filePath(typed), QStringLiteral("TXT")), dir.filePath(chosen));
}

QTEST_GUILESS_MAIN(tst_FileFilter)
#include "tst_filefilter.moc"

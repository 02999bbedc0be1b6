/*
 * Tests evaluateXPath on an in-memory document and the quillet xml-query command run as a child
 * process. evaluates and namesTheFault check the result kind, the value or node lines, and the
 * fault message. Two single tests check line numbers in a long document and that no outside DTD or
 * entity is read. commandLine checks exit codes, standard output and standard error, where 1 marks
 * an empty result and 2 a fault. Node results are compared as "LINE: text" strings built by lines.
 */
#include "core/xml/XmlQuery.h"
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kFeed = "<?xml version='1.0'?>\n"
                         "<feed xmlns='urn:atom' xmlns:m='urn:media' xmlns:d='urn:other'>\n"
                         "  <entry id='1'><title>One</title></entry>\n"
                         "  <!-- second -->\n"
                         "  <entry id='2'>\n"
                         "    <title>Two\n and more</title>\n"
                         "    <m:thumb url='a.png'/>\n"
                         "    <d:x/><m:y xmlns:m='urn:late'/>\n"
                         "  </entry>\n"
                         "  <?pi data?>\n"
                         "</feed>\n";

// Each node as the command line prints it: "LINE: text".
QStringList lines(const XPathResult &result)
{
    QStringList out;
    for (const XPathNode &node : result.nodes)
        out << QStringLiteral("%1: %2").arg(node.line).arg(node.text);
    return out;
}

} // namespace

// XPath 1.0 on a document, and `quillet xml-query`.
class TestXmlQuery : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void namesTheFault_data();
    void namesTheFault();
    void linesPastLibxml2sShortCount();
    void readsNothingOutsideTheDocument();
    void commandLine_data();
    void commandLine();

private:
    // Holds the files written by commandLine_data and readsNothingOutsideTheDocument, and is
    // removed with the test object.
    QTemporaryDir m_dir;
};

void TestXmlQuery::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("kind");
    // For node sets each entry is one "LINE: text" string; for other kinds only the first entry,
    // the expected value, is read.
    QTest::addColumn<QStringList>("expected"); // node lines, or the value

    // The prefix column is the name given to the document's default namespace, so d:entry finds
    // the unprefixed entry elements.
    QTest::newRow("default namespace bound to d") << "//d:entry/@id" << "d" << int(XPathResult::NodeSet)
                                                  << QStringList{"3: @id=\"1\"", "5: @id=\"2\""};
    QTest::newRow("default namespace under another prefix")
        << "//a:title" << "a" << int(XPathResult::NodeSet) << QStringList{"3: <title> One", "6: <title> Two and more"};
    QTest::newRow("document's own prefix") << "//m:thumb/@url" << "d" << int(XPathResult::NodeSet)
                                           << QStringList{"8: @url=\"a.png\""};
    // The document's d names urn:other; the prefix chosen for the default
    // namespace takes it over, and the document's other prefixes stay.
    QTest::newRow("chosen prefix over the document's") << "count(//d:x)" << "d" << int(XPathResult::Number)
                                                       << QStringList{"0"};
    // Only m:thumb matches: m keeps urn:media from its first declaration on feed, so m:y, whose m
    // is redeclared as urn:late, is left out.
    QTest::newRow("first declaration of a prefix wins") << "//m:*" << "d" << int(XPathResult::NodeSet)
                                                        << QStringList{"8: <m:thumb>"};
    // With no prefix, the default namespace has no name in the expression, and an unprefixed name
    // in XPath 1.0 means no namespace, so nothing matches.
    QTest::newRow("no prefix: default namespace unreachable")
        << "//entry" << "" << int(XPathResult::NodeSet) << QStringList{};
    QTest::newRow("comment and PI") << "//comment() | //processing-instruction()" << "d" << int(XPathResult::NodeSet)
                                    << QStringList{"4: <!-- second -->", "11: <?pi data?>"};
    QTest::newRow("text where it starts") << "//d:title/text()" << "d" << int(XPathResult::NodeSet)
                                          << QStringList{"3: One", "6: Two and more"};
    QTest::newRow("number") << "count(//*) div 16" << "d" << int(XPathResult::Number) << QStringList{"0.5"};
    QTest::newRow("not a number") << "number('x')" << "d" << int(XPathResult::Number) << QStringList{"NaN"};
    QTest::newRow("string") << "string(//d:entry[@id='2']/d:title)" << "d" << int(XPathResult::String)
                            << QStringList{"Two\n and more"};
    QTest::newRow("boolean") << "boolean(//m:thumb)" << "d" << int(XPathResult::Boolean) << QStringList{"true"};
}

void TestXmlQuery::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QString, prefix);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);

    // The second argument is false here and true in the other calls; the prefix comes from the
    // row.
    const XPathResult result = evaluateXPath(kFeed, false, expression, prefix);
    QVERIFY2(result.ok, qPrintable(result.message()));
    QCOMPARE(int(result.kind), kind);
    if (kind == XPathResult::NodeSet) {
        QCOMPARE(lines(result), expected);
        QCOMPARE(result.count(), expected.size());
    } else {
        // For each non-node row the result carries a single value, so count() is 1 even for false
        // or NaN.
        QCOMPARE(result.value, expected.value(0));
        QCOMPARE(result.count(), 1);
    }
}

void TestXmlQuery::namesTheFault_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    // Positions count characters from 1, and each of these faults is reported one past the last
    // character, so a 14-character expression gives 15.
    QTest::newRow("unclosed predicate") << kFeed << "//d:entry[@id="
                                        << "The expression is not valid at character 15: the expression is not "
                                           "complete or not valid here.";
    QTest::newRow("unknown function") << kFeed << "lower-case('A')"
                                      << "The expression is not valid at character 16: there is no function of that "
                                         "name.";
    QTest::newRow("unbound prefix") << kFeed << "//x:a"
                                    << "The expression is not valid at character 6: the prefix is not bound to a "
                                       "namespace.";
    QTest::newRow("unclosed string") << kFeed << "//d:entry[@id='1"
                                     << "The expression is not valid at character 17: a string is not closed.";
    // Characters, not bytes, before the fault: "é" is two bytes in UTF-8.
    QTest::newRow("position in characters") << kFeed << "'\u00e9' = foo()"
                                            << "The expression is not valid at character 12: there is no function "
                                               "of that name.";
    // An expression of only spaces counts as empty, and its message carries no character position.
    QTest::newRow("empty") << kFeed << " " << "The query failed: the expression is empty.";
    // A document fault carries the line, the column and the parser's own message.
    QTest::newRow("document not well-formed")
        << QByteArray("<r>\n<a></b>\n</r>") << "/r"
        << "The document is not well-formed XML at line 2, column 8: Opening and ending tag mismatch: a line 2 and b.";
}

void TestXmlQuery::namesTheFault()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expression);
    QFETCH(QString, message);

    // Called without the prefix argument, unlike evaluates.
    const XPathResult result = evaluateXPath(document, true, expression);
    QVERIFY(!result.ok);
    QCOMPARE(result.message(), message);
}

// libxml2 keeps 65535 for every later line unless asked for more.
void TestXmlQuery::linesPastLibxml2sShortCount()
{
    const QByteArray document = "<r>" + QByteArray(70000, '\n') + "<a/></r>";
    const XPathResult result = evaluateXPath(document, true, QStringLiteral("//a"));
    QVERIFY(result.ok);
    QCOMPARE(lines(result), QStringList{QStringLiteral("70001: <a>")});
}

// An external entity or DTD on the local disk is never read.
void TestXmlQuery::readsNothingOutsideTheDocument()
{
    const QString secret = writeFile(m_dir.filePath(QStringLiteral("secret.txt")), "secret");
    const QString dtd = writeFile(m_dir.filePath(QStringLiteral("outside.dtd")), "<!ENTITY d 'from the DTD'>");
    // The internal subset declares e from the secret file and the outside DTD declares d; the test
    // passes only if both expand to nothing and parsing still succeeds.
    const QByteArray document = "<!DOCTYPE r SYSTEM '" + dtd.toUtf8() + "' [<!ENTITY e SYSTEM '" + secret.toUtf8()
        + "'>]><r>&e;|&d;</r>";
    const XPathResult result = evaluateXPath(document, true, QStringLiteral("string(/r)"));
    QVERIFY2(result.ok, qPrintable(result.message()));
    // Only the literal | between the two references is left.
    QCOMPARE(result.value, QStringLiteral("|"));
}

void TestXmlQuery::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QString feed = writeFile(m_dir.filePath(QStringLiteral("feed.xml")), kFeed);
    const QString broken = writeFile(m_dir.filePath(QStringLiteral("broken.xml")), "<r>\n<a>\n</r>");
    // With no --default-prefix, the command binds the default namespace to d.
    QTest::newRow("nodes") << QStringList{"//d:entry/@id", feed} << 0 << QByteArray("3: @id=\"1\"\n5: @id=\"2\"\n")
                           << QByteArray();
    QTest::newRow("default prefix chosen") << QStringList{"--default-prefix=atom", "//atom:title/text()", feed} << 0
                                           << QByteArray("3: One\n6: Two and more\n") << QByteArray();
    QTest::newRow("value") << QStringList{"count(//d:entry)", feed} << 0 << QByteArray("2\n") << QByteArray();
    // A false boolean is still a result and exits 0, while the empty node set and empty string
    // rows below exit 1.
    QTest::newRow("false is a result") << QStringList{"1 = 2", feed} << 0 << QByteArray("false\n") << QByteArray();
    QTest::newRow("no node") << QStringList{"//d:none", feed} << 1 << QByteArray() << QByteArray();
    // The empty string still prints its newline, even though the command exits 1.
    QTest::newRow("empty string") << QStringList{"string(//d:none)", feed} << 1 << QByteArray("\n") << QByteArray();
    // //d:entry[ has 10 characters, so the fault is at character 11, after the "quillet xml-query:
    // " prefix.
    QTest::newRow("invalid expression") << QStringList{"//d:entry[", feed} << 2 << QByteArray()
                                        << QByteArray("quillet xml-query: The expression is not valid at character 11");
    // xml-format exits 1 for this input, but xml-query treats a document that is not well-formed
    // as a fault and exits 2.
    QTest::newRow("not well-formed") << QStringList{"/r", broken} << 2 << QByteArray()
                                     << (broken + QStringLiteral(":3:5: not well-formed")).toUtf8();
    QTest::newRow("missing file") << QStringList{"/r", m_dir.filePath(QStringLiteral("none.xml"))} << 2
                                  << QByteArray() << QByteArray("quillet xml-query: ");
    // Given only an expression, the command prints a usage line.
    QTest::newRow("no file") << QStringList{"/r"} << 2 << QByteArray() << QByteArray("usage: quillet xml-query");
}

void TestXmlQuery::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // No standard input is passed, so every row reads its FILE argument.
    const QuilletRun run = runQuillet(QStringLiteral("xml-query"), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    QVERIFY2(run.err.contains(err), run.err.constData());
    // Each failing row prints one line of standard error, and each other row prints none.
    QCOMPARE(run.err.count('\n'), err.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestXmlQuery)
#include "tst_xmlquery.moc"

#include "core/check/DocumentChecks.h"
#include "core/check/HtmlChecker.h"
#include "core/check/XmlChecker.h"

#include <QTcpServer>
#include <QtTest>

#include <future>
#include <vector>

namespace {

const QString kData = QStringLiteral(QUILLET_TEST_DATA "/check/");

// "LINE:COLUMN severity source", the place and kind of each problem.
QStringList places(const QList<Problem> &problems)
{
    QStringList list;
    for (const Problem &problem : problems)
        list << QStringLiteral("%1:%2 %3 %4").arg(problem.line).arg(problem.column).arg(severityName(problem.severity), problem.source);
    return list;
}

QString messages(const QList<Problem> &problems)
{
    QStringList list;
    for (const Problem &problem : problems)
        list << problem.message;
    return list.join(u'\n');
}

} // namespace

class TestCheckers : public QObject
{
    Q_OBJECT

private slots:
    void xml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // in the fixture folder; empty: Untitled
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message"); // a part of the messages

        const QString doc = QStringLiteral("doc.xml");
        QTest::newRow("well-formed, nothing to validate against") << QStringLiteral("<r><a/></r>") << doc << QStringList() << QString();
        // \t, é and U+1D400 (two UTF-16 units) stand before the end tag:
        // libxml2 counts characters, the editor UTF-16 units.
        QTest::newRow("mismatched end tag after tab and non-ASCII")
            << QStringLiteral("<r>\n\t<a>\u00e9\U0001D400x</b>\n</r>\n") << doc << QStringList{"2:13 error xml"}
            << QStringLiteral("Opening and ending tag mismatch: a line 2 and b");
        QTest::newRow("only the first fault of well-formedness")
            << QStringLiteral("<r>\n<a>\n<b>\n</r>\n") << doc << QStringList{"4:5 error xml"} << QString();
        QTest::newRow("CR LF lines") << QStringLiteral("<r>\r\n<a>x</a>\r\n<b></r>\r\n") << doc
                                     << QStringList{"3:8 error xml"} << QString();
        QTest::newRow("lone CR lines") << QStringLiteral("<r>\r<a>x</a>\r<b></r>\r") << doc
                                       << QStringList{"3:8 error xml"} << QString();
        QTest::newRow("encoding declared otherwise: the editor's text is read")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\u00e9\u20ac</r>") << doc << QStringList() << QString();
        QTest::newRow("internal DTD broken")
            << QStringLiteral("<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>\n<r>\n<a/>\n<b/>\n</r>\n") << doc
            << QStringList{"4:5 error dtd", "5:5 error dtd"} << QStringLiteral("No declaration for element b");
        QTest::newRow("DTD file next to the document")
            << QStringLiteral("<!DOCTYPE note SYSTEM \"note.dtd\">\n<note>\n<to>a</to>\n</note>\n") << doc
            << QStringList{"4:8 error dtd"} << QStringLiteral("Element note content does not follow the DTD");
        QTest::newRow("DTD file kept") << QStringLiteral("<!DOCTYPE note SYSTEM \"note.dtd\">\n<note><to>a</to><body/></note>")
                                       << doc << QStringList() << QString();
        QTest::newRow("XSD without namespace")
            << QStringLiteral("<note xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                              "      xsi:noNamespaceSchemaLocation=\"note.xsd\">\n<to>a</to>\n<title/>\n</note>")
            << doc << QStringList{"4:1 error xsd"} << QStringLiteral("Element 'title': This element is not expected");
        QTest::newRow("XSD named after a '>' in a quoted value, a comment and a PI")
            << QStringLiteral("<?xml version=\"1.0\"?>\n<!-- <root> -->\n<?pi > ?>\n<note a='x>y' xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:noNamespaceSchemaLocation=\"note.xsd\"><to>a</to><title/></note>")
            << doc << QStringList{"4:1 error xsd", "4:1 error xsd"} << QStringLiteral("Element 'title'");
        QTest::newRow("XSD for the root's namespace")
            << QStringLiteral("<note xmlns=\"urn:note\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                              "      xsi:schemaLocation=\"urn:other x.xsd urn:note note-ns.xsd\">\n"
                              "<to>a</to>\n<count>many</count>\n</note>")
            << doc << QStringList{"4:1 error xsd"} << QStringLiteral("'many' is not a valid value");
        QTest::newRow("RELAX NG from xml-model")
            << QStringLiteral("<?xml-model href=\"note.rng\" schematypens=\"http://relaxng.org/ns/structure/1.0\"?>\n"
                              "<note>\n<body/>\n</note>")
            << doc << QStringList{"3:1 error relax-ng"} << QStringLiteral("body");
        QTest::newRow("RELAX NG kept, schematypens left out")
            << QStringLiteral("<?xml-model href='note.rng'?>\n<note><to/><body/></note>") << doc << QStringList() << QString();
        QTest::newRow("XSD from xml-model")
            << QStringLiteral("<?xml-model href=\"note.xsd\" schematypens=\"http://www.w3.org/2001/XMLSchema\"?>\n<note><to/></note>")
            << doc << QStringList{"2:1 error xsd"} << QStringLiteral("Missing child element(s)");
        QTest::newRow("missing schema")
            << QStringLiteral("<?xml-model href=\"gone.rng\"?>\n<note/>") << doc << QStringList{"1:1 warning relax-ng"}
            << QStringLiteral("The schema gone.rng cannot be read (it is missing or not a valid schema)");
        QTest::newRow("broken schema is told at the reference")
            << QStringLiteral("<note xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                              "      xsi:noNamespaceSchemaLocation=\"broken.xsd\"/>")
            << doc << QStringList{"2:1 warning xsd"} << QStringLiteral("The schema broken.xsd cannot be read");
        QTest::newRow("compact RELAX NG") << QStringLiteral("<?xml-model href=\"note.rnc\"?>\n<note/>") << doc
                                          << QStringList{"1:1 info xml"} << QStringLiteral("compact syntax");
        QTest::newRow("Untitled: relative schema has no folder")
            << QStringLiteral("<?xml-model href=\"note.rng\"?>\n<note/>") << QString() << QStringList{"1:1 info xml"}
            << QStringLiteral("once the document is saved");
        QTest::newRow("no schema problems when not well-formed")
            << QStringLiteral("<?xml-model href=\"note.rng\"?>\n<note><to></note>") << doc << QStringList{"2:18 error xml"} << QString();
    }

    void xml()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        const QString path = name.isEmpty() ? QString() : kData + name;
        const QList<Problem> problems = checkXml(text, path);
        QCOMPARE(places(problems), expected);
        QVERIFY2(messages(problems).contains(message), qPrintable(messages(problems)));
        for (const Problem &problem : problems)
            QCOMPARE(problem.file, path);
    }

    // A DTD, entity or schema on another machine is never fetched: a
    // listening port sees no connection, and the check says what it left out.
    void remoteNamesNotFetched_data()
    {
        QTest::addColumn<QString>("text"); // %1: the listening URL
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("DTD") << QStringLiteral("<!DOCTYPE r SYSTEM \"%1/r.dtd\">\n<r>\n<a/>\n</r>\n")
                             << QStringList{"1:1 info xml"};
        QTest::newRow("external entity")
            << QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1/e.xml\">]>\n<r>&e;</r>\n") << QStringList{"1:1 info xml"};
        QTest::newRow("XSD") << QStringLiteral("<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xsi:noNamespaceSchemaLocation=\"%1/r.xsd\"/>")
                             << QStringList{"1:1 warning xsd"};
        QTest::newRow("RELAX NG") << QStringLiteral("<?xml-model href=\"%1/r.rng\"?>\n<r/>") << QStringList{"1:1 warning relax-ng"};
        QTest::newRow("XSD importing a remote one")
            << QStringLiteral("<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:noNamespaceSchemaLocation=\"%2\"/>")
            << QStringList{"1:1 warning xsd"};
    }

    void remoteNamesNotFetched()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
        QTemporaryDir dir;
        const QString importing = dir.filePath(QStringLiteral("import.xsd"));
        QFile schema(importing);
        QVERIFY(schema.open(QIODevice::WriteOnly));
        schema.write(QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                    "<xs:include schemaLocation=\"%1/other.xsd\"/></xs:schema>").arg(url).toUtf8());
        schema.close();
        const QList<Problem> problems = checkXml(QString(text).replace(QStringLiteral("%1"), url).replace(QStringLiteral("%2"), importing), dir.filePath(QStringLiteral("doc.xml")));
        QCOMPARE(places(problems), expected);
        QVERIFY2(messages(problems).contains(QStringLiteral("only files on this computer")), qPrintable(messages(problems)));
        QVERIFY(!server.waitForNewConnection(50));
    }

    void html_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");

        const QString head = QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n");
        const QString tail = QStringLiteral("\n</body></html>\n");
        QTest::newRow("clean page") << head + QStringLiteral("<p>x</p>") + tail << QStringList() << QString();
        // libtidy counts a tab as up to eight columns and é, U+1D400 as one
        // each; the editor counts one, one and two.
        QTest::newRow("after tabs and non-ASCII")
            << head + QStringLiteral("\t\t\u00e9\U0001D400 <p>x</foo>") + tail << QStringList{"4:11 warning html"}
            << QStringLiteral("discarding unexpected </foo>");
        QTest::newRow("unclosed element") << head + QStringLiteral("<div><p>x</span>") + tail
                                          << QStringList{"4:10 warning html", "4:1 warning html"} << QStringLiteral("missing </div>");
        QTest::newRow("lone CR lines") << QStringLiteral("<!DOCTYPE html>\r<html><head><title>t</title></head>\r<body>\r<p>x</foo>\r</body></html>\r")
                                       << QStringList{"4:5 warning html"} << QString();
        QTest::newRow("PHP blocks give no false problem")
            << QStringLiteral("<!DOCTYPE html>\n<html><head><title><?php echo $title ?></title></head>\n<body>\n"
                              "<?php if ($a < 3) { echo '</div><p>'; ?>\n<p class=\"<?= $c ?>\" <?php echo $attrs ?>>x</p>\n"
                              "<?php } ?><% Response.Write(\"</table>\") %>\n</body></html>\n")
            << QStringList() << QString();
        QTest::newRow("told once, not for each character")
            << head + QStringLiteral("<p><a href=\"a   b\">x</a></p>") + tail
            << QStringList{"4:4 warning html", "4:4 warning html", "4:4 warning html"}
            << QStringLiteral("<a> discarding whitespace in URI reference\n<a> escaping malformed URI reference\n"
                              "<a> illegal characters found in URI");
        QTest::newRow("PHP in a link")
            << head + QStringLiteral("<p><a href=\"<?= $link ?>\">x</a> <a href='<?php echo url(\"a b\") ?>'>y</a></p>") + tail
            << QStringList() << QString();
        QTest::newRow("problem after a PHP block keeps its place")
            << head + QStringLiteral("<p><?php echo \"\u00e9\" ?></foo></p>") + tail << QStringList{"4:21 warning html"} << QString();
        QTest::newRow("unclosed PHP block runs to the end")
            << head + QStringLiteral("<p>x</p><?php echo '</foo>';") << QStringList() << QString();
        QTest::newRow("PHP code alone") << QStringLiteral("<?php\nrequire 'head.php';\necho page();\n") << QStringList() << QString();
        QTest::newRow("PHP fragment without its head") << QStringLiteral("<?php include 'head.php'; ?>\n<p>x</foo>\n")
                                                       << QStringList{"2:5 warning html"} << QStringLiteral("discarding unexpected </foo>");
        QTest::newRow("plain page without title or DOCTYPE") << QStringLiteral("<p>x</p>\n") << QStringList{"1:1 warning html", "1:1 warning html", "1:1 warning html"}
                                                             << QStringLiteral("missing <!DOCTYPE> declaration\ninserting implicit <body>\n"
                                                                               "inserting missing 'title' element");
        QTest::newRow("PHP filling elements") << head + QStringLiteral("<p><?= $a ?></p><ul><?php foreach ($l as $i) { ?><li>x</li><?php } ?></ul>\n"
                                                                       "<table><?php rows() ?></table><p><??></p>") + tail
                                              << QStringList{"5:31 warning html"} << QStringLiteral("trimming empty <p>");
    }

    void html()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        const QList<Problem> problems = checkHtml(text, QStringLiteral("/site/page.php"));
        QCOMPARE(places(problems), expected);
        QVERIFY2(messages(problems).contains(message), qPrintable(messages(problems)));
    }

    void blankIslands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("blanked");
        QTest::newRow("in a quoted value") << QStringLiteral("<a href=\"<?= $u ?>\">") << QStringLiteral("<a href=\"xxxxxxxxx\">");
        QTest::newRow("in a value after a quoted one")
            << QStringLiteral("<a title='x\"' href='/<?=\n$u ?>'>") << QStringLiteral("<a title='x\"' href='/xxx\nxxxxx'>");
        QTest::newRow("in a tag") << QStringLiteral("<p <?php echo $a ?>>") << QStringLiteral("<p                 >");
        QTest::newRow("line ends stay") << QStringLiteral("<p>a<?php\r\n$x;\r ?>b") << QStringLiteral("<p>a<!-- \r\n   \r-->b");
        QTest::newRow("line end too close to the start") << QStringLiteral("<?\n$x; ?>") << QStringLiteral("  \n      ");
        QTest::newRow("ASP") << QStringLiteral("<%= x %>y") << QStringLiteral("<!-- -->y");
        QTest::newRow("too short for a comment") << QStringLiteral("<p><??></p>") << QStringLiteral("<p>    </p>");
        QTest::newRow("?> in a PHP string") << QStringLiteral("<?php $s = '?>'; ?>z") << QStringLiteral("<!--            -->z");
    }

    void blankIslands()
    {
        QFETCH(QString, text);
        QFETCH(QString, blanked);
        QCOMPARE(::blankIslands(text), blanked);
    }

    void byLanguage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::newRow("xhtml is XML") << QStringLiteral("/s/a.xhtml") << QStringLiteral("<html><p></html>") << QStringLiteral("xml");
        QTest::newRow("svg is XML") << QStringLiteral("/s/a.svg") << QStringLiteral("<svg><g></svg>") << QStringLiteral("xml");
        QTest::newRow("php is HTML") << QStringLiteral("/s/a.php") << QStringLiteral("<p>x</foo>") << QStringLiteral("html");
        QTest::newRow("Untitled starting as XML") << QString() << QStringLiteral("<?xml version=\"1.0\"?><r>") << QStringLiteral("xml");
        QTest::newRow("CSS is not checked") << QStringLiteral("/s/a.css") << QStringLiteral("p { color: ") << QString();
        QTest::newRow("JavaScript is not checked") << QStringLiteral("/s/a.js") << QStringLiteral("f(") << QString();
    }

    void byLanguage()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, source);
        const QList<Problem> problems = checkDocument(path, text);
        QCOMPARE(problems.isEmpty() ? QString() : problems.first().source, source);
        QCOMPARE(isCheckable(path, text), !source.isEmpty());
    }

    // Checks run on worker threads side by side: each keeps its own problems.
    void threads()
    {
        const QString broken = QStringLiteral("<r>\n<a></b>\n</r>");
        const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n<p>x</foo>\n</body></html>\n");
        std::vector<std::future<QList<Problem>>> runs;
        for (int i = 0; i < 16; ++i) {
            runs.push_back(std::async(std::launch::async, [=] {
                return i % 2 ? checkXml(broken, kData + QStringLiteral("doc.xml")) : checkHtml(page, QString());
            }));
        }
        for (int i = 0; i < int(runs.size()); ++i)
            QCOMPARE(places(runs[i].get()), i % 2 ? QStringList{"2:8 error xml"} : QStringList{"4:5 warning html"});
    }
};

QTEST_GUILESS_MAIN(TestCheckers)
#include "tst_checkers.moc"

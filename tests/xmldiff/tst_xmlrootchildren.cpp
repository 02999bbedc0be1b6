/*
 * Tests readRootChildren, which streams each direct child of an XML file's root element to a
 * callback and returns an XmlReadResult with an ok flag and an XmlLoadError. readFile flattens the
 * visited children into one " | "-joined string. Each slot compares that string, or the error's
 * path, reason, line and column, against rows from its _data function. write() gives each inline
 * row a fresh numbered file in one temporary directory that lives as long as the test object.
 * Fixture files under kData cover encodings, damaged input and external references.
 */
#include "support/TestFiles.h"
#include "xmldiff/XmlRootChildren.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The trailing slash lets fixture names be appended directly, and the "folder" row passes kData
// unchanged as a directory path.
const QString kData = QStringLiteral(QUILLET_TEST_DATA "/xmldiff/");

// Pairs the reader's result with the flattened children so that a slot can check both, including
// children visited before a failure.
struct Read
{
    XmlReadResult result;
    QString children; // "name(base=value,...) | name | ..."
};

// The callback renders an element with attributes as its name plus comma-joined base=value pairs
// in the order given, so e with a="1" becomes "e(a=1)". The join after readRootChildren returns
// only sees children that the callback added while the reader ran.
Read readFile(const QString &path)
{
    QStringList children;
    Read read;
    read.result = readRootChildren(path, [&children](const XmlChildView &child) {
        // Names and values arrive as UTF-8 bytes whatever the file's encoding, as the encodings
        // rows expect decoded text from UTF-16 and single-byte files alike.
        QString text = QString::fromUtf8(child.name);
        if (!child.attributes.empty()) {
            QStringList attributes;
            for (const XmlAttributeView &attribute : child.attributes)
                attributes << QString::fromUtf8(attribute.baseName) + u'=' + QString::fromUtf8(attribute.value);
            // A child without attributes gets no parentheses, so "c" and "c()" stay distinct in
            // expectations.
            text += u'(' + attributes.join(u',') + u')';
        }
        children << text;
    });
    // With no children the join gives an empty string, which the "empty root" row expects.
    read.children = children.join(QStringLiteral(" | "));
    return read;
}

} // namespace

class TestXmlRootChildren : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Pre-incremented in write(), so the first file is file1.xml and no two rows share a file.
    int m_files = 0;

    QString write(const QByteArray &content)
    {
        // The returned path is what readFile opens, and failures() compares it against error.path.
        return writeFile(m_dir.filePath(QStringLiteral("file%1.xml").arg(++m_files)), content);
    }

private slots:
    void children_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        // Non-element children are named by kind with a leading '#', except a processing
        // instruction, which is named by its target ("render").
        QTest::newRow("every kind of child")
            << QByteArray("<r><!--c--><?render mode?><![CDATA[x]]>text<e a=\"1\"/></r>")
            << "#comment | render | #cdata-section | #text | e(a=1)";
        QTest::newRow("whitespace-only text takes no index")
            << QByteArray("<r>\r\n  <a/>\n\t<b/>  </r>") << "a | b";
        QTest::newRow("comment before the first element")
            << QByteArray("<r>\n  <!-- note -->\n  <a/>\n</r>") << "#comment | a";
        // The trailing "  y " counts as a child because it is not whitespace only, unlike the gaps
        // in the row above.
        QTest::newRow("text around an element")
            << QByteArray("<r>x<a/>  y </r>") << "#text | a | #text";
        QTest::newRow("no-break space is text, not whitespace")
            << QByteArray("<r>\xc2\xa0<a/></r>") << "#text | a";
        QTest::newRow("comment splits text in two")
            << QByteArray("<r>a<!--c-->b</r>") << "#text | #comment | #text";
        QTest::newRow("adjacent CDATA sections stay two")
            << QByteArray("<r><![CDATA[a]]><![CDATA[b]]></r>") << "#cdata-section | #cdata-section";
        // Only direct children are reported; everything inside a, including its element, text,
        // comment and instruction, is skipped.
        QTest::newRow("only the first level")
            << QByteArray("<r><a><b c=\"1\"/>text<!--x--><?p?></a></r>") << "a";
        // The declaration and the comments and instructions before or after the root are not root
        // children.
        QTest::newRow("nodes outside the root")
            << QByteArray("<?xml version=\"1.0\"?><!--before--><?pi?><r><a/></r><!--after--><?pi?>") << "a";
        QTest::newRow("empty root") << QByteArray("<r/>") << "";
        // Element names keep their prefix as written, while attributes give only their base name,
        // so u:id="7" is reported as id=7.
        QTest::newRow("qualified names as written, base names of attributes")
            << QByteArray("<r xmlns:u=\"urn:u\" xmlns:v=\"urn:v\"><u:b u:id=\"7\" v:x=\"2\" y=\"3\"/></r>")
            << "u:b(id=7,x=2,y=3)";
        // xmlns and xmlns:p are dropped, so b keeps only a=1 and c, left with nothing, prints
        // bare.
        QTest::newRow("namespace declarations are not attributes")
            << QByteArray("<r><b xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:a=\"1\"/><c xmlns=\"urn:e\"/></r>")
            << "b(a=1) | c";
        QTest::newRow("attributes in document order")
            << QByteArray("<r><a z=\"1\" b=\"2\" m=\"3\"/></r>") << "a(z=1,b=2,m=3)";
        // &#65; and &#x42; are character references for A and B; the entities decode to the
        // characters they name.
        QTest::newRow("predefined entities and character references")
            << QByteArray("<r><a x=\"&lt;&amp;&#65;&#x42;&quot;\"/></r>") << "a(x=<&AB\")";
        // Literal newline and tab in a value become spaces under XML attribute normalisation, but
        // the referenced &#10; stays a newline.
        QTest::newRow("attribute values normalised, character references kept")
            << QByteArray("<r><a x=\"a&#10;b\" y=\"c\nd\te\"/></r>") << "a(x=a\nb,y=c d e)";
        // The text "a &t; b" remains a single #text child even though an entity sits inside it.
        QTest::newRow("internal entity in text and attribute")
            << QByteArray("<!DOCTYPE r [<!ENTITY t \"mid\">]><r>a &t; b<c x=\"&t;\"/></r>")
            << "#text | c(x=mid)";
        // The entity's replacement text is parsed as content, so its element and comment become
        // root children in place.
        QTest::newRow("internal entity holding elements")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"<k n='1'/><!--c-->\">]><r>&e;<z/></r>")
            << "k(n=1) | #comment | z";
        QTest::newRow("external DTD named but never read")
            << QByteArray("<!DOCTYPE r SYSTEM \"" + QUrl::fromLocalFile(kData + "external.dtd").toEncoded()
                          + "\"><r><a/></r>")
            << "a";
        // The root plus 250 nested a elements is 251 levels, under the 256-level limit that the
        // failures rows hit.
        QTest::newRow("deep nesting within the limit")
            << QByteArray("<r>" + QByteArray("<a>").repeated(250) + QByteArray("</a>").repeated(250) + "<b/></r>")
            << "a | b";
    }

    void children()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        const Read read = readFile(write(xml));
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, expected);
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The ISO-8859-1 row expects no euro sign because that encoding has none.
        const QString withEuro = QStringLiteral("größe(wert=Grüße €)");
        QTest::newRow("UTF-8 declared") << "enc-utf8.xml" << withEuro;
        QTest::newRow("UTF-8 byte-order mark, no declaration") << "enc-utf8-bom.xml" << withEuro;
        QTest::newRow("UTF-16 little-endian") << "enc-utf16le.xml" << withEuro;
        QTest::newRow("UTF-16 big-endian") << "enc-utf16be.xml" << withEuro;
        QTest::newRow("windows-1252 (euro sign at 0x80)") << "enc-windows-1252.xml" << withEuro;
        QTest::newRow("ISO-8859-1") << "enc-latin1.xml" << QStringLiteral("größe(wert=Grüße)");
    }

    void encodings()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const Read read = readFile(kData + file);
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, expected);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");

        const QString noRoot = QStringLiteral("The file is not well-formed XML: it has no root element.");
        QTest::newRow("empty file") << QByteArray() << noRoot << 1 << 1;
        QTest::newRow("whitespace only") << QByteArray("  \n  ") << noRoot << 2 << 3;
        QTest::newRow("comment only") << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n") << noRoot << 3 << 1;
        QTest::newRow("plain text") << QByteArray("hello") << noRoot << 1 << 1;
        QTest::newRow("tag mismatch")
            << QByteArray("<r>\n  <a></b>\n</r>")
            << "The file is not well-formed XML: Opening and ending tag mismatch: a line 2 and b." << 2 << 10;
        QTest::newRow("content after the root")
            << QByteArray("<r/>\n<s/>") << "The file is not well-formed XML: Extra content at the end of the document."
            << 2 << 1;
        QTest::newRow("undeclared prefix")
            << QByteArray("<r>\n  <u:b/></r>") << "The file is not well-formed XML: Namespace prefix u on b is not defined."
            << 2 << 7;
        QTest::newRow("attribute twice")
            << QByteArray("<r><a x=\"1\" x=\"2\"/></r>") << "The file is not well-formed XML: Attribute x redefined."
            << 1 << 18;
        QTest::newRow("undefined entity")
            << QByteArray("<r>&nbsp;</r>") << "The file is not well-formed XML: Entity 'nbsp' not defined." << 1 << 10;
        QTest::newRow("malformed entity text, placed at its reference")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"<k>\">]>\n<r>\n  &e;</r>")
            << "The file is not well-formed XML: Premature end of data in tag k line 1." << 3 << 6;
        // Column 772 follows <r> (3 characters) and 256 <a> tags (768), i.e. the tag that makes
        // 257 levels, so the reader stops there instead of descending 100,000 levels.
        QTest::newRow("nesting deeper than the limit, no crash")
            << QByteArray("<r>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</r>")
            << "The file nests elements more than 256 levels deep." << 1 << 772;
    }

    void failures()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QFETCH(int, line);
        QFETCH(int, column);
        // Kept so the error's path can be checked against the exact file written.
        const QString path = write(xml);
        const Read read = readFile(path);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.path, path);
        QCOMPARE(read.result.error.reason, reason);
        QCOMPARE(read.result.error.line, line);
        QCOMPARE(read.result.error.column, column);
    }

    void fileFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << kData + "no-such-file.xml"
                                      << "The file cannot be opened: No such file or directory.";
        QTest::newRow("empty path") << QString() << "No file is chosen.";
        // A string that is no real path is still treated as a path and fails to open, unlike the
        // empty path's own message.
        QTest::newRow("label design text")
            << QStringLiteral("<= set here the file to diff against")
            << "The file cannot be opened: No such file or directory.";
        QTest::newRow("folder") << kData << "This is a folder, not a file.";
        // secret.txt is a regular file, so opening a path through it fails with the system's "Not
        // a directory" text.
        QTest::newRow("path through a regular file") << kData + "secret.txt/x.xml"
                                                     << "The file cannot be opened: Not a directory.";
    }

    void fileFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const Read read = readFile(path);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason, reason);
        QCOMPARE(read.result.error.line, 0);
        QCOMPARE(read.result.error.oneLine(), path + QStringLiteral(": ") + reason);
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QString>("file");
        // The whole reason; or, where libxml2's own wording follows (it differs
        // between its versions), only our start of it.
        QTest::addColumn<QString>("reason");
        // When true, the reason column holds only the expected prefix, and the parser's own
        // wording must follow it.
        QTest::addColumn<bool>("parserWordsFollow");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("truncated") << "truncated.xml" << "The file is not well-formed XML: " << true << 4 << 18;
        QTest::newRow("binary") << "binary.xml" << "The file is not well-formed XML: it has no root element." << false
                                << 1 << 1;
    }

    void damagedFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QFETCH(bool, parserWordsFollow);
        QFETCH(int, line);
        QFETCH(int, column);
        const Read read = readFile(kData + file);
        QVERIFY(!read.result.ok);
        const QString actual = read.result.error.reason;
        if (parserWordsFollow) {
            QVERIFY2(actual.startsWith(reason), qPrintable(actual));
            // Requires more than the prefix plus one character and a closing period, so an empty
            // parser message fails.
            QVERIFY2(actual.size() > reason.size() + 1 && actual.endsWith(u'.'), qPrintable(actual));
        } else {
            QCOMPARE(actual, reason);
        }
        QCOMPARE(read.result.error.line, line);
        QCOMPARE(read.result.error.column, column);
        // With a nonzero line, oneLine() has the form "path:line:column: reason".
        QCOMPARE(read.result.error.oneLine(),
                 QStringLiteral("%1:%2:%3: %4").arg(kData + file).arg(line).arg(column).arg(actual));
    }

    // Nothing outside the file is read, and entity expansion is bounded.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // Shared by both expansion rows; the four rows after them expect the external-entity
        // messages instead.
        const QString tooFar = QStringLiteral("The file's entities nest or expand too far; it is refused as unsafe.");
        const QString external = QStringLiteral("The file refers to the external entity \"s\", which is not read.");
        QTest::newRow("billion laughs in text") << "billion-laughs.xml" << tooFar;
        QTest::newRow("billion laughs in an attribute") << "billion-laughs-attribute.xml" << tooFar;
        QTest::newRow("external entity, relative path") << "external-entity.xml" << external;
        QTest::newRow("external entity, absolute path") << "external-entity-absolute.xml" << external;
        QTest::newRow("external entity, network") << "external-entity-network.xml" << external;
        QTest::newRow("external parameter entity")
            << "external-parameter-entity.xml"
            << "The file refers to the external parameter entity \"p\", which is not read.";
        // The entity is declared only in the external DTD: were it read, the
        // reference would resolve.
        QTest::newRow("external DTD not read")
            << "external-dtd.xml" << "The file is not well-formed XML: Entity 'e' not defined.";
    }

    void hostileFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const Read read = readFile(kData + file);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason, reason);
        QVERIFY(read.result.error.line > 0);
        // No child may contain the marker string, so no text from outside the file can have
        // reached the callback.
        QVERIFY(!read.children.contains(u"SECRET"));
    }

    void externalDtdDefaultsNotApplied()
    {
        // The external DTD gives <a> a default attribute x; it is not read.
        const Read read = readFile(kData + "external-dtd-unused.xml");
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        // Only "a", without "(x=...)", shows that the default from the external DTD was not added.
        QCOMPARE(read.children, QStringLiteral("a"));
    }

    // One 4,000-character entity used 200,000 times would expand to 800
    // million characters; the total bound stops it early.
    void quadraticExpansion_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray declaration = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>\n";
        const QByteArray references = QByteArray("&a;").repeated(200000);
        QTest::newRow("in text") << declaration + "<r>" + references + "</r>";
        QTest::newRow("in an attribute") << declaration + "<r><b v=\"" + references + "\"/></r>";
        // Parameter entities count as well (libxml2 looks each reference up
        // more than once, so they count more than once).
        const QByteArray big(6'000'000, 'x');
        // A single reference to the 6-million-character entity, with the parameter entity's text
        // counted as well, must exceed the bound.
        QTest::newRow("parameter and general entity together")
            << "<!DOCTYPE r [<!ENTITY % d \"<!ENTITY a '" + big + "'>\"> %d;]>\n<r>&a;</r>";
    }

    void quadraticExpansion()
    {
        QFETCH(QByteArray, xml);
        const Read read = readFile(write(xml));
        QVERIFY(!read.result.ok);
        // The message quotes kXmlEntityExpansionLimit itself, so the row follows the constant if
        // it changes.
        QCOMPARE(read.result.error.reason,
                 QStringLiteral("The file's entities expand to more than %1 characters; it is refused as unsafe.")
                     .arg(kXmlEntityExpansionLimit));
        QVERIFY(read.result.error.line > 0);
    }

    void expansionWithinTheBound()
    {
        // 2,000 uses of a 4,000-character entity: 8 million characters.
        const QByteArray xml = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>\n<r>"
                               + QByteArray("<b v=\"&a;\"/>").repeated(2000) + "</r>";
        const Read read = readFile(write(xml));
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        // All 2,000 expanded attributes must arrive whole; the test passes only while the
        // expansion bound admits this 8-million-character total.
        QCOMPARE(read.children.count(QStringLiteral("b(v=") + QString(4000, u'x') + u')'), 2000);
    }

    void childrenBeforeAFailureAreVisited()
    {
        // The caller is told to disregard them; the reader streams.
        const Read read = readFile(write("<r><a/><b/><c></r>"));
        QVERIFY(!read.result.ok);
        // c is opened but never closed, yet it is reported before the error, so callers must
        // discard children whenever ok is false.
        QCOMPARE(read.children, QStringLiteral("a | b | c"));
    }

    void lineAndColumnInOneLine()
    {
        XmlLoadError error{QStringLiteral("/tmp/a.xml"), QStringLiteral("Reason."), 3, 14};
        QCOMPARE(error.oneLine(), QStringLiteral("/tmp/a.xml:3:14: Reason."));
    }
};

// A Q_OBJECT class in a .cpp file needs the moc output included after it for its slots to be
// found.
QTEST_GUILESS_MAIN(TestXmlRootChildren)
#include "tst_xmlrootchildren.moc"

/*
 * Tests formatXml's two modes: pretty printing, which reindents, and linearizing, which removes
 * whitespace between elements. Each formats row checks the exact output and that formatting the
 * output again changes nothing. For whole documents it also checks that libxml2's canonical
 * reading of the output equals that of the input, using infoset as the reference. Other tests
 * cover refused input with its line and column, output streamed to a sink, and a sweep over XML
 * and SVG files found under /usr/share.
 */
#include "core/xml/XmlFormat.h"

#include <QDirIterator>
#include <QtTest>

#include <libxml/c14n.h>
#include <libxml/parser.h>

// Registers the two types so they can serve as QTest data columns.
Q_DECLARE_METATYPE(XmlFormatOptions)
Q_DECLARE_METATYPE(XmlInput)

namespace {

// Options for reindenting with the given unit, two spaces by default; all other fields keep their
// defaults.
XmlFormatOptions pretty(const QByteArray &unit = "  ")
{
    XmlFormatOptions options;
    options.indentUnit = unit;
    return options;
}

XmlFormatOptions linear()
{
    XmlFormatOptions options;
    options.linearize = true;
    return options;
}

// Empty handler installed so libxml2 prints nothing for the broken files infoset is given.
void ignoreErrors(void *, xmlErrorPtr) {}

// The document as libxml2 reads it, whitespace between elements dropped,
// in canonical form; empty when it cannot be read. Entities stay
// references, which canonical form refuses: such a tree is written out
// plainly instead, which compares as well.
QByteArray infoset(const QByteArray &bytes)
{
    xmlSetStructuredErrorFunc(nullptr, ignoreErrors);
    // NOBLANKS drops whitespace-only text between elements, so reindented output reads the same as
    // the input. NONET keeps DTD loading off the network, and HUGE lifts libxml2's size limits for
    // large files.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc)
        return QByteArray();
    xmlChar *out = nullptr;
    // Canonical form with comments kept. A negative size means it failed, as with entity
    // references, and the plain dump is used instead.
    int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 1, &out);
    if (size < 0)
        xmlDocDumpMemory(doc, &out, &size);
    QByteArray result(reinterpret_cast<const char *>(out), size);
    xmlFree(out);
    xmlFreeDoc(doc);
    return result;
}

} // namespace

// Pretty Print and Linearize: only whitespace between elements changes.
class TestXmlFormat : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void refusesBrokenText_data();
    void refusesBrokenText();
    void sinkTakesThePieces();
    void keepsTheInfosetOfRealFiles();
};

void TestXmlFormat::formats_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<XmlFormatOptions>("options");
    QTest::addColumn<XmlInput>("kind");
    QTest::addColumn<QByteArray>("expected");

    const XmlInput doc = XmlInput::Document;
    QTest::newRow("nested elements") << QByteArray("<r><a><b/></a><c/></r>") << pretty() << doc
                                     << QByteArray("<r>\n  <a>\n    <b/>\n  </a>\n  <c/>\n</r>");
    // Whitespace-only text between elements is replaced by new indentation, and the line end after
    // the root element is kept.
    QTest::newRow("old indentation replaced")
        << QByteArray("<r>\n\t\t<a>\n <b/></a>   <c/>\n\n</r>\n") << pretty() << doc
        << QByteArray("<r>\n  <a>\n    <b/>\n  </a>\n  <c/>\n</r>\n");
    // Each item before and after the root goes on its own line; the declaration, comments and
    // processing instructions are copied byte for byte.
    QTest::newRow("declaration, encoding, comments and PIs kept")
        << QByteArray("<?xml version='1.0' encoding=\"ISO-8859-1\" ?>  <!--top-->\n<?style a?><r><!-- c\n -->"
                      "<?pi  x ?><a/></r><!--end-->")
        << pretty() << doc
        << QByteArray("<?xml version='1.0' encoding=\"ISO-8859-1\" ?>\n<!--top-->\n<?style a?>\n<r>\n  <!-- c\n -->"
                      "\n  <?pi  x ?>\n  <a/>\n</r>\n<!--end-->");
    // "]>" inside an entity value, a comment or a processing instruction must not end the internal
    // subset early.
    QTest::newRow("DOCTYPE with internal subset kept")
        << QByteArray("<!DOCTYPE r [ <!ENTITY e \"]>\"> <!-- ] > --> <?p ]>?> <!ATTLIST r a CDATA '>'> ]><r><a/></r>")
        << pretty() << doc
        << QByteArray("<!DOCTYPE r [ <!ENTITY e \"]>\"> <!-- ] > --> <?p ]>?> <!ATTLIST r a CDATA '>'> ]>\n"
                      "<r>\n  <a/>\n</r>");
    // Start tags are copied as written: attribute order, quotes, inner line breaks and ">" inside
    // values all stay.
    QTest::newRow("tags as written: attribute order, quotes, breaks, > in values")
        << QByteArray("<r z='1'  a=\"&quot;>\"\n   m = '&#65;'><a b='/>' /></r>") << pretty() << doc
        << QByteArray("<r z='1'  a=\"&quot;>\"\n   m = '&#65;'>\n  <a b='/>' />\n</r>");
    // An element holding an entity or character reference keeps its content on one line,
    // untouched.
    QTest::newRow("entity and character references keep their element")
        << QByteArray("<!DOCTYPE r [<!ENTITY e '<b/>'>]><r><a> &e; </a><c>&#x20;</c><d>&lt;</d></r>")
        << pretty() << doc
        << QByteArray("<!DOCTYPE r [<!ENTITY e '<b/>'>]>\n<r>\n  <a> &e; </a>\n  <c>&#x20;</c>\n  <d>&lt;</d>\n</r>");
    QTest::newRow("CDATA is text") << QByteArray("<r><a> <![CDATA[ <x> ]]> <b/> </a><c/></r>") << pretty() << doc
                                   << QByteArray("<r>\n  <a> <![CDATA[ <x> ]]> <b/> </a>\n  <c/>\n</r>");
    // An element with non-whitespace text between its children is mixed content and is not
    // reindented inside.
    QTest::newRow("mixed content kept") << QByteArray("<r><p>Hello <b>big</b>\n <i>world</i> </p><q/></r>")
                                        << pretty() << doc
                                        << QByteArray("<r>\n  <p>Hello <b>big</b>\n <i>world</i> </p>\n  <q/>\n</r>");
    // xml:space="preserve" protects the whole subtree, while xml:space='default' lets reindenting
    // resume.
    QTest::newRow("xml:space preserve kept, its descendants too")
        << QByteArray("<r><pre xml:space=\"preserve\"> <a> <b/> </a> </pre><q xml:space='default'><c/></q></r>")
        << pretty() << doc
        << QByteArray("<r>\n  <pre xml:space=\"preserve\"> <a> <b/> </a> </pre>\n  <q xml:space='default'>\n"
                      "    <c/>\n  </q>\n</r>");
    // Elements the DTD declares as mixed or ANY keep their whitespace, since it may be content.
    QTest::newRow("element declared mixed or ANY kept")
        << QByteArray("<!DOCTYPE r [<!ELEMENT m (#PCDATA|b)*><!ELEMENT n ANY>]><r><m> <b/> </m><n> <b/> </n></r>")
        << pretty() << doc
        << QByteArray("<!DOCTYPE r [<!ELEMENT m (#PCDATA|b)*><!ELEMENT n ANY>]>\n<r>\n  <m> <b/> </m>\n"
                      "  <n> <b/> </n>\n</r>");
    QTest::newRow("element of whitespace alone kept") << QByteArray("<r><a>  </a><b></b></r>") << pretty() << doc
                                                      << QByteArray("<r>\n  <a>  </a>\n  <b></b>\n</r>");
    // New line ends copy the input's style, CR LF here and a lone CR in the next row.
    QTest::newRow("CR LF line ends followed") << QByteArray("<r>\r\n<a><b/></a></r>\r\n") << pretty() << doc
                                              << QByteArray("<r>\r\n  <a>\r\n    <b/>\r\n  </a>\r\n</r>\r\n");
    QTest::newRow("lone CR followed") << QByteArray("<r>\r<a/></r>") << pretty() << doc
                                      << QByteArray("<r>\r  <a/>\r</r>");
    QTest::newRow("tabs") << QByteArray("<r><a><b/></a></r>") << pretty("\t") << doc
                          << QByteArray("<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>");
    // The byte-order mark stays, and a final line end is written only when the input had one;
    // compare "nested elements".
    QTest::newRow("byte-order mark and final line end kept")
        << QByteArray("\xEF\xBB\xBF<r><a/></r>\n") << pretty() << doc << QByteArray("\xEF\xBB\xBF<r>\n  <a/>\n</r>\n");
    // Linearizing removes whitespace between elements and between prolog items, keeps the final
    // line end and leaves mixed content alone.
    QTest::newRow("linearize") << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<r>\n  <a>\n    <b/>\n  </a>\n"
                                             "  <p>x <i>y</i></p>\n</r>\n")
                               << linear() << doc
                               << QByteArray("<?xml version=\"1.0\"?><!-- c --><r><a><b/></a><p>x <i>y</i></p></r>\n");
    XmlFormatOptions selection = pretty();
    // baseIndent goes before every new line; the first line gets none, since the selection starts
    // mid-line.
    selection.baseIndent = "    ";
    // In a fragment, an undeclared prefix and entity are accepted, because their declarations may
    // lie outside the selection.
    QTest::newRow("selection of siblings, prefixes and entities from outside")
        << QByteArray("<x:a>&e;</x:a> <b><c/></b>\n") << selection << XmlInput::Fragment
        << QByteArray("<x:a>&e;</x:a>\n    <b>\n      <c/>\n    </b>\n");
    // A selection with text at its top level comes back unchanged.
    QTest::newRow("selection holding text kept") << QByteArray("text <b><c/></b>") << selection
                                                 << XmlInput::Fragment << QByteArray("text <b><c/></b>");
    QTest::newRow("non-ASCII UTF-8 untouched")
        << QByteArray("<r><a t='\xC3\xA9'>\xE2\x82\xAC</a><b/></r>") << pretty() << XmlInput::Utf8
        << QByteArray("<r>\n  <a t='\xC3\xA9'>\xE2\x82\xAC</a>\n  <b/>\n</r>");
}

void TestXmlFormat::formats()
{
    QFETCH(QByteArray, input);
    QFETCH(XmlFormatOptions, options);
    QFETCH(XmlInput, kind);
    QFETCH(QByteArray, expected);

    const XmlFormatResult result = formatXml(input, kind, options);
    QVERIFY2(result.ok, qPrintable(result.check.message()));
    QCOMPARE(result.text, expected);
    // Formatting formatted text changes nothing.
    QCOMPARE(formatXml(result.text, kind, options).text, expected);
    // Fragments are skipped, since libxml2 cannot read them as documents.
    if (kind != XmlInput::Fragment)
        QCOMPARE(infoset(result.text), infoset(input));
}

void TestXmlFormat::refusesBrokenText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<XmlInput>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("mismatched end tag") << QByteArray("<r>\n  <a>\n</r>\n") << XmlInput::Document << 3 << 5;
    QTest::newRow("unquoted attribute") << QByteArray("<r>\n<a b=1/></r>") << XmlInput::Document << 2 << 6;
    // XML declares no "nbsp" entity, so this is an error unless a DTD declares it.
    QTest::newRow("undeclared entity") << QByteArray("<r>&nbsp;</r>") << XmlInput::Document << 1 << 10;
    QTest::newRow("undeclared prefix") << QByteArray("<r><x:a/></r>") << XmlInput::Document << 1 << 8;
    QTest::newRow("empty text") << QByteArray() << XmlInput::Document << 1 << 1;
    QTest::newRow("selection with an open tag") << QByteArray("<a><b>\n</a>") << XmlInput::Fragment << 2 << 5;
    // The byte 0xE9 is not valid UTF-8, although the declaration says UTF-8.
    QTest::newRow("encoding declared yet not used")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?><r>\xE9</r>") << XmlInput::Document << 1 << 42;
}

void TestXmlFormat::refusesBrokenText()
{
    QFETCH(QByteArray, input);
    QFETCH(XmlInput, kind);
    QFETCH(int, line);
    QFETCH(int, column);

    const XmlFormatResult result = formatXml(input, kind, XmlFormatOptions());
    QVERIFY(!result.ok);
    // A refused text gives no partial output, only the reason, line and column.
    QVERIFY(result.text.isEmpty());
    QVERIFY(!result.check.reason.isEmpty());
    QCOMPARE(result.check.line, line);
    QCOMPARE(result.check.column, column);
}

// A sink gets the very text formatXml returns, in pieces, and can stop it.
void TestXmlFormat::sinkTakesThePieces()
{
    QByteArray big = "<r>";
    // 200000 elements give output above 4 MiB, large enough that the sink must be called more than
    // once.
    for (int i = 0; i < 200000; ++i)
        big += "<a n='" + QByteArray::number(i) + "'><b/></a>";
    big += "</r>\n";
    const QByteArray whole = formatXml(big, XmlInput::Document, pretty()).text;
    QVERIFY(whole.size() > 4 * 1024 * 1024);

    QByteArray pieced;
    int pieces = 0;
    const XmlFormatResult result = formatXml(big, XmlInput::Document, pretty(), [&](const QByteArray &piece) {
        pieced += piece;
        ++pieces;
        return true;
    });
    // With a sink, the text goes only to the sink: written is set and result.text stays empty.
    QVERIFY(result.ok && result.written);
    QVERIFY(result.text.isEmpty());
    QVERIFY(pieces > 1);
    QCOMPARE(pieced, whole);

    int refused = 0;
    const XmlFormatResult stopped = formatXml(big, XmlInput::Document, pretty(), [&](const QByteArray &) {
        ++refused;
        return false;
    });
    // A sink that returns false stops after the first piece; the result is still ok but not
    // written.
    QVERIFY(stopped.ok && !stopped.written);
    QCOMPARE(refused, 1);

    // Nothing reaches the sink from a text that is not well-formed.
    bool called = false;
    QVERIFY(!formatXml("<r><a></r>", XmlInput::Document, pretty(), [&](const QByteArray &) {
                 called = true;
                 return true;
             }).ok);
    // The whole text is checked before any piece is passed, so the sink is never called for
    // malformed input.
    QVERIFY(!called);
}

// The XML files Debian ships (icons, MIME types, catalogs, documentation):
// both ways of formatting keep what libxml2 reads, and are idempotent.
void TestXmlFormat::keepsTheInfosetOfRealFiles()
{
    int files = 0;
    for (const char *folder : {"/usr/share/xml", "/usr/share/mime/packages", "/usr/share/icons", "/usr/share/doc",
                               "/usr/share/metainfo"}) {
        QDirIterator it(QString::fromLatin1(folder), {QStringLiteral("*.xml"), QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const QByteArray original = infoset(bytes);
            for (const XmlFormatOptions &options : {pretty(), linear()}) {
                const XmlFormatResult result = formatXml(bytes, XmlInput::Document, options);
                // A format failure is accepted only when libxml2 could not read the file either.
                if (!result.ok) {
                    QVERIFY2(original.isEmpty(), qPrintable(path + QStringLiteral(": ") + result.check.message()));
                    continue;
                }
                // Both modes must keep libxml2's reading of the file and must give the same text
                // when run again.
                QVERIFY2(infoset(result.text) == original, qPrintable(path));
                QVERIFY2(formatXml(result.text, XmlInput::Document, options).text == result.text, qPrintable(path));
            }
            ++files;
        }
    }
    // Skips rather than passes when no file was found to check.
    if (files == 0)
        QSKIP("no XML files under /usr/share on this machine");
}

QTEST_GUILESS_MAIN(TestXmlFormat)
#include "tst_xmlformat.moc"

/*
 * Tests readRootChildren, which parses an XML document from a path or a QIODevice and calls a
 * visitor once for each child of the root element, in document order. It returns an XmlReadResult
 * whose error holds a path, a reason, a line and a column. readFrom turns the visits into one
 * string of "name(base=value,...)" entries joined by " | ", so each row compares a single string;
 * readFile and readBytes feed it a file or an in-memory buffer. Builder functions generate
 * documents with many attributes, deep entity chains or huge content, and GeneratedDevice streams
 * documents too large to hold in memory. The rows cover node kinds, encodings, errors, external
 * resources that must stay unread, bounds on entity expansion, nesting and attributes, errors on
 * parallel threads, and the one-line error format.
 */
#include "core/xmldiff/XmlRootChildren.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <future>

namespace {

// Folder of the checked-in test documents, with a trailing slash so rows append a file name
// directly.
const QString kData = QStringLiteral(QUILLET_TEST_DATA "/xmldiff/");

// The reader's result together with the flattened list of children it visited, kept even when the
// read fails.
struct Read
{
    XmlReadResult result;
    QString children; // "name(base=value,...) | name | ..."
};

// Calls reader with a visitor that records each child's name, followed by its attributes' base
// names and values in parentheses when it has any. Entries are joined with " | " even after a
// failure, so children visited before the error remain visible. Example: children <e a="1"/> and
// <b/> give "e(a=1) | b"; an empty root gives "".
Read readFrom(const std::function<XmlReadResult(const XmlChildVisitor &)> &reader)
{
    QStringList children;
    Read read;
    read.result = reader([&children](const XmlChildView &child) {
        // Names and values arrive as UTF-8 bytes, hence fromUtf8 on each.
        QString text = QString::fromUtf8(child.name);
        if (!child.attributes.empty()) {
            QStringList attributes;
            for (const XmlAttributeView &attribute : child.attributes)
                attributes << QString::fromUtf8(attribute.baseName) + u'=' + QString::fromUtf8(attribute.value);
            text += u'(' + attributes.join(u',') + u')';
        }
        children << text;
    });
    read.children = children.join(QStringLiteral(" | "));
    return read;
}

// Reads the document at path; the error's path is the one given.
Read readFile(const QString &path)
{
    return readFrom([&path](const XmlChildVisitor &visit) { return readRootChildren(path, visit); });
}

// The buffer is made and opened inside the reader so that it lives for the whole parse.
// "memory.xml" is the path errors will name.
Read readBytes(const QByteArray &xml)
{
    return readFrom([&xml](const XmlChildVisitor &visit) {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        return readRootChildren(buffer, QStringLiteral("memory.xml"), visit);
    });
}

// A document made on the fly, too large to write out: a head, `count`
// copies of one byte, a tail. Sequential, as a pipe.
class GeneratedDevice : public QIODevice
{
public:
    // Opens itself read-only at once, so it can be passed straight to readRootChildren.
    GeneratedDevice(QByteArray head, char fill, qint64 count, QByteArray tail)
        : m_head(std::move(head))
        , m_fill(fill)
        , m_count(count)
        , m_tail(std::move(tail))
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, the device offers no size and no seeking, so the reader learns the length
    // only as it reads, as with a pipe.
    bool isSequential() const override { return true; }

protected:
    // Copies from one of three regions chosen by m_at: the head, then m_count copies of m_fill,
    // then the tail. It loops until size bytes are given or the tail ends, and returns 0 once
    // everything is read. Example: head "<r>", count 2, tail "</r>"; reading 4 bytes at m_at 0
    // copies the 3 head bytes, then 1 fill byte, leaving m_at at 4.
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 middle = m_head.size() + m_count;
        qint64 n = 0;
        while (n < size && m_at < middle + m_tail.size()) {
            qint64 part;
            if (m_at < m_head.size()) {
                part = std::min(size - n, m_head.size() - m_at);
                std::memcpy(data + n, m_head.constData() + m_at, size_t(part));
            } else if (m_at < middle) {
                part = std::min(size - n, middle - m_at);
                std::memset(data + n, m_fill, size_t(part));
            } else {
                part = std::min(size - n, middle + m_tail.size() - m_at);
                std::memcpy(data + n, m_tail.constData() + (m_at - middle), size_t(part));
            }
            n += part;
            m_at += part;
        }
        return n;
    }
    // Writing is refused; the device only ever produces data.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    char m_fill;
    qint64 m_count;
    QByteArray m_tail;
    // Number of bytes handed out so far; being a qint64, it still counts past 2^31, as
    // columnPastTheRangeOfAnInt needs.
    qint64 m_at = 0;
};

// The names of the files in a folder that were opened while `run` ran.
QStringList filesOpenedDuring(const QString &folder, const std::function<void()> &run)
{
    // Non-blocking, so once the queued events are drained, read returns -1 and the loop below ends
    // instead of waiting.
    const int watch = inotify_init1(IN_NONBLOCK);
    // Watches the folder for files being opened or read; qFatal ends the run if the watch cannot
    // be set.
    if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) < 0)
        qFatal("cannot watch %s", qPrintable(folder));
    run();
    QStringList names;
    // Aligned for inotify_event because events are cast directly out of this buffer.
    alignas(inotify_event) char buffer[64 * 1024];
    // Each read returns whole events; the loop ends when read returns 0 or -1, with nothing left
    // queued.
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char *at = buffer; at < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Events on the watched folder itself carry no name (len 0) and are skipped.
            if (event->len > 0)
                names << QString::fromLocal8Bit(event->name);
            // Events vary in length: the fixed header, then len bytes holding the name and its
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    // A file that is opened and read raises several events; duplicates are dropped and the names
    // sorted so the list compares with a sorted expectation.
    names.removeDuplicates();
    names.sort();
    return names;
}

// Appends the sentence that marks a refusal as a limit of the program, as every limit message in
// the rows ends.
QString limitOfTheProgram(const QString &reason)
{
    return reason + QStringLiteral(" This is a limit of this program, not a fault in the file.");
}

// " a0='0' a1='1' ..." for `count` attributes named `prefix` and a number,
// from `first` on.
QByteArray attributes(int count, const QByteArray &prefix = "a", int first = 0)
{
    QByteArray text;
    // Numbers run from first, so attribute names stay distinct across calls. Example:
    // attributes(2, "a", 3) gives " a3='3' a4='4'".
    for (int i = first; i < first + count; ++i)
        text += ' ' + prefix + QByteArray::number(i) + "='" + QByteArray::number(i) + '\'';
    return text;
}

// An element of the root with `count` attributes in its start tag, with
// namespace declarations (`namespaces` of them) among them, in the file or
// in an entity's text.
QByteArray elementWithAttributes(int count, int namespaces = 0, bool inEntity = false)
{
    // The first `namespaces` attributes are xmlns:p0, xmlns:p1 and so on, and the rest are
    // numbered on from there. Example: count 3, namespaces 1 gives <e xmlns:p0='0' a1='1'
    // a2='2'/>.
    const QByteArray tag =
        "<e" + attributes(namespaces, "xmlns:p") + attributes(count - namespaces, "a", namespaces) + "/>";
    // The tag is placed in the text of entity e and referenced from the root, so the attributes
    // appear only when the entity is expanded.
    if (inEntity)
        return "<!DOCTYPE r [<!ENTITY e \"" + tag + "\">]>\n<r>&e;</r>";
    return "<r>" + tag + "</r>";
}

// An element given `count` attributes by its declaration in the DTD.
QByteArray elementWithDeclaredAttributes(int count)
{
    QByteArray declaration;
    // Each attribute is declared CDATA with default 'x', so the empty element e receives all count
    // attributes from the DTD alone.
    for (int i = 0; i < count; ++i)
        declaration += " a" + QByteArray::number(i) + " CDATA 'x'";
    return "<!DOCTYPE r [<!ATTLIST e" + declaration + ">]>\n<r><e/></r>";
}

// The message expected when entity expansion passes budget characters.
QString expansionLimit(qint64 budget)
{
    return limitOfTheProgram(QStringLiteral("The file's entities expand to more than %1 characters, the most this "
                                            "program expands for a file of its size (10 times the size, at least "
                                            "10000000).")
                                 .arg(budget));
}

} // namespace

// Each test slot is paired with a _data slot whose rows it runs in turn.
class TestXmlRootChildren : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts writes, so each write makes a new file, file1.xml, file2.xml and so on, and no row
    // overwrites another's file.
    int m_files = 0;

    // Writes content to the next numbered file in m_dir and returns its path.
    QString write(const QByteArray &content)
    {
        return writeFile(m_dir.filePath(QStringLiteral("file%1.xml").arg(++m_files)), content);
    }

private slots:
    // Rows pair a document with the expected flattened children.
    void children_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        // A processing instruction shows under its target, "render"; comments, CDATA sections and
        // text show under names starting with "#".
        QTest::newRow("every kind of child")
            << QByteArray("<r><!--c--><?render mode?><![CDATA[x]]>text<e a=\"1\"/></r>")
            << "#comment | render | #cdata-section | #text | e(a=1)";
        // Text made only of spaces, tabs, CR and LF is not visited.
        QTest::newRow("whitespace-only text takes no index")
            << QByteArray("<r>\r\n  <a/>\n\t<b/>  </r>") << "a | b";
        QTest::newRow("comment before the first element")
            << QByteArray("<r>\n  <!-- note -->\n  <a/>\n</r>") << "#comment | a";
        QTest::newRow("text around an element")
            << QByteArray("<r>x<a/>  y </r>") << "#text | a | #text";
        // U+00A0 is not XML whitespace, so that text is visited.
        QTest::newRow("no-break space is text, not whitespace")
            << QByteArray("<r>\xc2\xa0<a/></r>") << "#text | a";
        QTest::newRow("comment splits text in two")
            << QByteArray("<r>a<!--c-->b</r>") << "#text | #comment | #text";
        QTest::newRow("adjacent CDATA sections stay two")
            << QByteArray("<r><![CDATA[a]]><![CDATA[b]]></r>") << "#cdata-section | #cdata-section";
        // Only the root's direct children are visited; attributes and content inside them are
        // never reported.
        QTest::newRow("only the first level")
            << QByteArray("<r><a><b c=\"1\"/>text<!--x--><?p?></a></r>") << "a";
        QTest::newRow("nodes outside the root")
            << QByteArray("<?xml version=\"1.0\"?><!--before--><?pi?><r><a/></r><!--after--><?pi?>") << "a";
        QTest::newRow("empty root") << QByteArray("<r/>") << "";
        // The element keeps its prefix as written, while each attribute is reduced to its base
        // name.
        QTest::newRow("qualified names as written, base names of attributes")
            << QByteArray("<r xmlns:u=\"urn:u\" xmlns:v=\"urn:v\"><u:b u:id=\"7\" v:x=\"2\" y=\"3\"/></r>")
            << "u:b(id=7,x=2,y=3)";
        // xmlns and xmlns:p declarations are left out of the attributes, so c shows none.
        QTest::newRow("namespace declarations are not attributes")
            << QByteArray("<r><b xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:a=\"1\"/><c xmlns=\"urn:e\"/></r>")
            << "b(a=1) | c";
        QTest::newRow("attributes in document order")
            << QByteArray("<r><a z=\"1\" b=\"2\" m=\"3\"/></r>") << "a(z=1,b=2,m=3)";
        QTest::newRow("predefined entities and character references")
            << QByteArray("<r><a x=\"&lt;&amp;&#65;&#x42;&quot;\"/></r>") << "a(x=<&AB\")";
        // Literal newline and tab in a value become spaces by attribute-value normalisation, while
        // &#10; stays a newline.
        QTest::newRow("attribute values normalised, character references kept")
            << QByteArray("<r><a x=\"a&#10;b\" y=\"c\nd\te\"/></r>") << "a(x=a\nb,y=c d e)";
        // "a &t; b" comes out as a single text node, and the entity's text appears in the
        // attribute value.
        QTest::newRow("internal entity in text and attribute")
            << QByteArray("<!DOCTYPE r [<!ENTITY t \"mid\">]><r>a &t; b<c x=\"&t;\"/></r>")
            << "#text | c(x=mid)";
        // An entity's elements and comments become children of the root where it is referenced.
        QTest::newRow("internal entity holding elements")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"<k n='1'/><!--c-->\">]><r>&e;<z/></r>")
            << "k(n=1) | #comment | z";
        // The DTD is named by a file URL into the data folder, yet the document reads as if it
        // were absent.
        QTest::newRow("external DTD named but never read")
            << QByteArray("<!DOCTYPE r SYSTEM \"" + QUrl::fromLocalFile(kData + "external.dtd").toEncoded()
                          + "\"><r><a/></r>")
            << "a";
        QTest::newRow("deep nesting: 250 levels")
            << QByteArray("<r>" + QByteArray("<a>").repeated(250) + QByteArray("</a>").repeated(250) + "<b/></r>")
            << "a | b";
        // 100,000 levels are read without error; the limit rows refuse 1,000,001.
        QTest::newRow("deep nesting: 100,000 levels")
            << QByteArray("<r>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "<b/></r>")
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

    // Checked-in files holding the same element in each encoding; the ISO-8859-1 file has no euro
    // sign because that encoding has none.
    void encodings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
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

    // Rows pair a document with the reason and the position expected in the error.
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
        // With standalone='yes', an undeclared entity is an error even though an external DTD is
        // named; the last parameterEntityNotRead row, without standalone, accepts one.
        QTest::newRow("undeclared entity in a standalone document with an external DTD")
            << QByteArray("<?xml version='1.0' standalone='yes'?>\n<!DOCTYPE r SYSTEM 'r.dtd'>\n<r>&nbsp;</r>")
            << "The file is not well-formed XML: Entity 'nbsp' not defined." << 3 << 10;
        QTest::newRow("external entity in an attribute value")
            << QByteArray("<!DOCTYPE r [<!ENTITY e SYSTEM 'e.txt'>]>\n<r><a x='&e;'/></r>")
            << "The file is not well-formed XML: Attribute references external entity 'e'." << 2 << 13;
        QTest::newRow("reference to an unparsed entity")
            << QByteArray("<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY e SYSTEM 'e.gif' NDATA n>]>\n<r>&e;</r>")
            << "The file is not well-formed XML: Entity reference to unparsed entity e." << 2 << 7;
        // a refers to b and b back to a; the loop is reported at the reference in the root.
        QTest::newRow("entity that refers to itself, in text")
            << QByteArray("<!DOCTYPE r [<!ENTITY a 'x&b;'><!ENTITY b '<c>&a;</c>'>]>\n<r>\n&a;</r>")
            << "The file is not well-formed XML: the entity 'a' refers to itself." << 3 << 4;
        QTest::newRow("entity that refers to itself, in an attribute")
            << QByteArray("<!DOCTYPE r [<!ENTITY a 'x&b;'><!ENTITY b '&a;'>]>\n<r><c v='&a;'/></r>")
            << "The file is not well-formed XML: the entity 'a' refers to itself." << 2 << 13;
        // libxml2 gives this error on two lines; the reason arrives joined into one.
        QTest::newRow("invalid UTF-8, libxml2's two lines in one")
            << QByteArray("<r>\n<a>gr\xfc\xdf</a></r>")
            << "The file is not well-formed XML: Input is not proper UTF-8, indicate encoding ! Bytes: 0xFC 0xDF "
               "0x3C 0x2F." << 2 << 6;
    }

    // The error also names the path exactly as it was passed in.
    void failures()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QFETCH(int, line);
        QFETCH(int, column);
        const QString path = write(xml);
        const Read read = readFile(path);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.path, path);
        QCOMPARE(read.result.error.reason, reason);
        QCOMPARE(read.result.error.line, line);
        QCOMPARE(read.result.error.column, column);
    }

    // Errors before any parsing, which carry no position.
    void fileFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << kData + "no-such-file.xml"
                                      << "The file cannot be opened: No such file or directory.";
        // An empty path is refused with its own message rather than an open error.
        QTest::newRow("empty path") << QString() << "No file is chosen.";
        // Text that is not a real path is handled as a missing file.
        QTest::newRow("label design text")
            << QStringLiteral("<= set here the file to diff against")
            << "The file cannot be opened: No such file or directory.";
        // A folder is refused with its own reason rather than an open error.
        QTest::newRow("folder") << kData << "This is a folder, not a file.";
        // secret.txt is a regular file, so a path through it fails with "Not a directory", and
        // nothing of it is read.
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

    // Checked-in damaged files; the column after the reason tells which check applies.
    void damagedFiles_data()
    {
        QTest::addColumn<QString>("file");
        // The whole reason; or, where libxml2's own wording follows (it differs
        // between its versions), only our start of it.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("parserWordsFollow");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // Only our prefix of the reason is fixed; the parser's own words follow it.
        QTest::newRow("truncated") << "truncated.xml" << "The file is not well-formed XML: " << true << 4 << 18;
        QTest::newRow("binary") << "binary.xml" << "The file is not well-formed XML: it has no root element." << false
                                << 1 << 1;
    }

    // Where the parser's words follow, at least two characters must come after the prefix and the
    // reason must end with a period. The one-line form must still repeat path, line, column and
    // reason.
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
            QVERIFY2(actual.size() > reason.size() + 1 && actual.endsWith(u'.'), qPrintable(actual));
        } else {
            QCOMPARE(actual, reason);
        }
        QCOMPARE(read.result.error.line, line);
        QCOMPARE(read.result.error.column, column);
        QCOMPARE(read.result.error.oneLine(),
                 QStringLiteral("%1:%2:%3: %4").arg(kData + file).arg(line).arg(column).arg(actual));
    }

    // Nothing outside the file is read: references to what is not read
    // read as nothing, and were a file read, a child would show it (the
    // entity text and footnote.txt hold some).
    void neverRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // None of these three forms of reference is opened; the entity reads as nothing and only a
        // is left.
        QTest::newRow("external entity, relative path") << "external-entity.xml" << "a";
        QTest::newRow("external entity, absolute path") << "external-entity-absolute.xml" << "a";
        QTest::newRow("external entity, network") << "external-entity-network.xml" << "a";
        QTest::newRow("external parameter entity; its entity then undeclared")
            << "external-parameter-entity.xml" << "a";
        QTest::newRow("external DTD; its entity then undeclared") << "external-dtd.xml" << "a";
        // A default attribute declared in the unread DTD is not applied, so a shows no attributes.
        QTest::newRow("external DTD's default attribute not applied") << "external-dtd-unused.xml" << "a";
        QTest::newRow("stylesheet declaring an external entity")
            << "stylesheet-external-entity.xsl"
            << "xsl:import(href=docbook.xsl) | xsl:param(name=html.stylesheet,select='xorg.css') | "
               "xsl:template(name=user.head.content)";
        QTest::newRow("XHTML page with nbsp and an external DTD") << "xhtml-nbsp.xhtml" << "head | body(title=abc)";
        QTest::newRow("entities, notation, unparsed entity, relative namespace")
            << "canonical-entities.xml" << "entry(kind=a b,lang=en) | rel:entry | #comment";
    }

    void neverRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const Read read = readFile(kData + file);
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, expected);
    }

    // Every data file is copied into a fresh folder, so anything a document refers to there would
    // be present and would show up in the watch. Only the five documents themselves may appear as
    // opened.
    void nothingOpenedButTheFile()
    {
        const QStringList files{QStringLiteral("external-entity.xml"), QStringLiteral("external-parameter-entity.xml"),
                                QStringLiteral("external-dtd.xml"), QStringLiteral("stylesheet-external-entity.xsl"),
                                QStringLiteral("canonical-entities.xml")};
        QTemporaryDir folder;
        // QFile::copy keeps the name, so relative references in the documents resolve within the
        // copy folder.
        for (const QString &name : QDir(kData).entryList(QDir::Files))
            QVERIFY(QFile::copy(kData + name, folder.filePath(name)));
        QStringList opened = filesOpenedDuring(folder.path(), [&] {
            // A failed read is recorded against that file's name; the watch still ends normally.
            for (const QString &name : files)
                QVERIFY2(readFile(folder.filePath(name)).result.ok, qPrintable(name));
        });
        QStringList expected = files;
        expected.sort();
        QCOMPARE(opened, expected);
    }

    // XML lets a non-validating processor skip what it does not read, and
    // then the declarations after a reference to it.
    void parameterEntityNotRead_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        // A parameter entity whose text would come from ext.dtd; its reference %ext; is never
        // read.
        const QByteArray external = "<!ENTITY % ext SYSTEM 'ext.dtd'>";
        QTest::newRow("entity declared before the reference is used")
            << "<!DOCTYPE r [<!ENTITY e 'early'>" + external + "%ext;]><r><a x='&e;'/></r>" << "a(x=early)";
        // e is declared after the skipped reference, so the attribute value keeps only the
        // brackets.
        QTest::newRow("entity declared after it is skipped, in an attribute")
            << "<!DOCTYPE r [" + external + "%ext;<!ENTITY e 'late'>]><r><a x='[&e;]'/></r>" << "a(x=[])";
        QTest::newRow("entity declared after it is skipped, in text")
            << "<!DOCTYPE r [" + external + "%ext;<!ENTITY e '<late/>'>]><r>&e;<a/></r>" << "a";
        QTest::newRow("default declared before is applied")
            << "<!DOCTYPE r [<!ATTLIST a x CDATA 'one'>" + external + "%ext;]><r><a/></r>" << "a(x=one)";
        QTest::newRow("default declared after is not")
            << "<!DOCTYPE r [" + external + "%ext;<!ATTLIST a x CDATA 'one' y CDATA 'two'>]><r><a y='2'/></r>"
            << "a(y=2)";
        // Two declarations of x come after the skipped reference, and neither is applied, the
        // second because the first would have won.
        QTest::newRow("first declaration wins, also when it is skipped")
            << "<!DOCTYPE r [" + external + "%ext;<!ATTLIST a x CDATA 'one'><!ATTLIST a x CDATA 'two'>]><r><a/></r>"
            << "a";
        // Declared after the skipped reference, NMTOKENS is not applied, so the spaces in the
        // value stay as written.
        QTest::newRow("type declared after does not normalise")
            << "<!DOCTYPE r [" + external + "%ext;<!ATTLIST a x NMTOKENS #IMPLIED>]><r><a x=' p  q '/></r>"
            << "a(x= p  q )";
        QTest::newRow("type declared before normalises")
            << "<!DOCTYPE r [<!ATTLIST a x NMTOKENS #IMPLIED>" + external + "%ext;]><r><a x=' p  q '/></r>"
            << "a(x=p q)";
        // A reference to a parameter entity that was never declared stops later declarations in
        // the same way as an unread one.
        QTest::newRow("undeclared parameter entity stops them too")
            << QByteArray("<!DOCTYPE r [%undeclared;<!ATTLIST a x CDATA 'one'>]><r><a/></r>") << "a";
        // With standalone='yes', declarations after the reference are processed; the default x
        // comes after the written y.
        QTest::newRow("standalone document: declarations after are processed")
            << "<?xml version='1.0' standalone='yes'?><!DOCTYPE r [" + external
                   + "%ext;<!ENTITY e 'late'><!ATTLIST a x CDATA 'one'>]><r><a y='&e;'/></r>"
            << "a(y=late,x=one)";
        // An internal parameter entity is read, so declarations that follow it still apply.
        QTest::newRow("internal parameter entity is read")
            << QByteArray("<!DOCTYPE r [<!ENTITY % decl '<!ENTITY e \"inner\">'>%decl;<!ATTLIST a x CDATA 'one'>]>"
                          "<r><a y='&e;'/></r>")
            << "a(y=inner,x=one)";
        QTest::newRow("undeclared entity after it")
            << "<!DOCTYPE r [" + external + "%ext;]><r>&undeclared;<a/></r>" << "a";
        // Without standalone, an undeclared entity in an entity's text reads as nothing when an
        // external DTD is named.
        QTest::newRow("undeclared entity nested in a declared one, external DTD")
            << QByteArray("<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e '<b>&nbsp;</b>'>]><r>&e;</r>") << "b";
    }

    // Parsed from memory through readBytes; each row must succeed.
    void parameterEntityNotRead()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        const Read read = readBytes(xml);
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, expected);
    }

    // libxml2 refuses these by default as too big; they are well-formed.
    void largeConstructs_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        // 21,000,000 bytes, over the 20 MB the row names say.
        const QByteArray big(21'000'000, 'x');
        QTest::newRow("comment over 20 MB") << "<r><!--" + big + "--><a/></r>" << "#comment | a";
        QTest::newRow("CDATA section over 20 MB") << "<r><![CDATA[" + big + "]]><a/></r>" << "#cdata-section | a";
        QTest::newRow("processing instruction over 20 MB") << "<r><?pi " + big + "?></r>" << "pi";
        // 11,000,000 bytes, over 10 MB; the whole value must come back intact.
        const QByteArray value(11'000'000, 'v');
        QTest::newRow("attribute value over 10 MB")
            << "<r><a x='" + value + "'/></r>" << QStringLiteral("a(x=%1)").arg(QString::fromLatin1(value));
        QTest::newRow("text over 20 MB") << "<r>" + big + "<a/></r>" << "#text | a";
    }

    void largeConstructs()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        const Read read = readBytes(xml);
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, expected);
    }

    // Expansion is bounded by the file's size, at least 10,000,000
    // characters, in text and in attributes.
    void expansionBound_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<qint64>("budget"); // 0: within the bound

        // Entity a expands to 4,000 characters.
        const QByteArray big = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>\n";
        // Checked-in documents; each must be stopped at the 10,000,000 floor.
        QTest::newRow("billion laughs in text") << fileBytes(kData + "billion-laughs.xml") << qint64(10'000'000);
        QTest::newRow("billion laughs in an attribute")
            << fileBytes(kData + "billion-laughs-attribute.xml") << qint64(10'000'000);
        // 200,000 references make 800,000,000 characters from a file of about 600,000 bytes, so
        // the 10,000,000 floor is the budget.
        QTest::newRow("4,000 characters 200,000 times, in text")
            << big + "<r>" + QByteArray("&a;").repeated(200000) + "</r>" << qint64(10'000'000);
        QTest::newRow("4,000 characters 200,000 times, in an attribute")
            << big + "<r><b v=\"" + QByteArray("&a;").repeated(200000) + "\"/></r>" << qint64(10'000'000);
        // Parameter entities count as well: here 200,000 references to one
        // in an entity value, inside a parameter entity's text, where XML
        // allows them.
        const QByteArray parameter = "<!DOCTYPE r [<!ENTITY % p \"" + QByteArray(4000, 'x')
                                     + "\"><!ENTITY % decl \"<!ENTITY y '" + QByteArray("&#37;p;").repeated(200000)
                                     + "'>\">%decl;]><r/>";
        // Each "&#37;p;" is a character reference to % and becomes %p; in the declared text, so
        // 200,000 of them expand to 800,000,000 characters. The file is about 1,400,000 bytes, so
        // its budget is ten times its size, above the floor.
        QTest::newRow("parameter entity 4,000 characters 200,000 times")
            << parameter << qint64(10 * parameter.size());
        // 2,000 references to a make 8,000,000 characters, under the 10,000,000 floor, so the file
        // is read.
        QTest::newRow("4,000 characters 2,000 times: 8 million")
            << big + "<r>" + QByteArray("<b v=\"&a;\"/>").repeated(2000) + "</r>" << qint64(0);

        // 3 characters 4,000,000 times in a 16 MB file: 12 million, within
        // ten times the file's size.
        const QByteArray three = "<!DOCTYPE r [<!ENTITY ab \"xyz\">]>\n<r>" + QByteArray("<c>&ab;</c>").repeated(10);
        QTest::newRow("3 characters 4,000,000 times, in text")
            << three + QByteArray("&ab;").repeated(4'000'000) + "</r>" << qint64(0);
        // Each element holds 4 references, and 1,000,000 elements make 4,000,000 references of 3
        // characters. The file is about 25,000,000 bytes, so its budget is far above the
        // 12,000,000 characters.
        QTest::newRow("3 characters 4,000,000 times, in attributes")
            << three + QByteArray("<c v='&ab;&ab;&ab;&ab;'/>").repeated(1'000'000) + "</r>" << qint64(0);
        // Past ten times the size: 50 characters 500,000 times in 2 MB.
        const QByteArray fifty = "<!DOCTYPE r [<!ENTITY f \"" + QByteArray(50, 'f') + "\">]>\n<r>";
        // 500,000 references of 3 bytes make about 1,500,000 bytes and a budget of about
        // 15,000,000, while the expansion reaches 25,000,000 characters.
        const QByteArray over = fifty + QByteArray("&f;").repeated(500'000) + "</r>";
        QTest::newRow("past ten times the file's size") << over << qint64(10 * over.size());
    }

    // A budget of 0 means the document must be read; any other value is the exact budget the
    // message must name.
    void expansionBound()
    {
        QFETCH(QByteArray, xml);
        QFETCH(qint64, budget);
        const Read read = readBytes(xml);
        if (budget == 0) {
            QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
            return;
        }
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason, expansionLimit(budget));
        // The refusal is placed in the file, at a line of 1 or more.
        QVERIFY(read.result.error.line > 0);
    }

    // A pipe's size is known only as it is read: 15 million characters
    // early in 6 MB pass the bound of the whole file, not that of the first
    // megabyte.
    void expansionInAPipeIsBoundedByWhatWasRead()
    {
        // 300,000 references to a 50-character entity make 15,000,000 characters from about
        // 900,000 bytes.
        const QByteArray head = "<!DOCTYPE r [<!ENTITY f \"" + QByteArray(50, 'f') + "\">]>\n<r>"
                                + QByteArray("&f;").repeated(300'000);
        // The spaces after the references bring the whole document to about 6 MB, whose budget is
        // ten times that.
        const qint64 blanks = 5'000'000;
        // Read through the sequential device, only the bytes read so far set the bound. At the end
        // of the references that is about 900 KB, so the 10,000,000 floor applies and is passed.
        const Read fromPipe = readFrom([&](const XmlChildVisitor &visit) {
            GeneratedDevice pipe(head, ' ', blanks, "</r>");
            return readRootChildren(pipe, QStringLiteral("pipe"), visit);
        });
        QVERIFY(!fromPipe.result.ok);
        QVERIFY2(fromPipe.result.error.reason.startsWith(u"The file's entities expand to more than 10"),
                 qPrintable(fromPipe.result.error.reason));
        // The same bytes from a buffer, whose full size is known from the start, stay within their
        // budget and are read.
        const Read fromFile = readBytes(head + QByteArray(blanks, ' ') + "</r>");
        QVERIFY2(fromFile.result.ok, qPrintable(fromFile.result.error.oneLine()));
    }

    // Rows pair a document with the exact limit message.
    void limitsOfTheProgram_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        QByteArray chain = "<!DOCTYPE r [";
        // e0 to e44 each hold <x/> and a reference to the next, and e45 ends the chain: 46
        // entities deep, past the 40 this program follows.
        for (int i = 0; i < 45; ++i)
            chain += "<!ENTITY e" + QByteArray::number(i) + " \"<x/>&e" + QByteArray::number(i + 1) + ";\">";
        chain += "<!ENTITY e45 'end'>]>\n<r>&e0;</r>";
        QTest::newRow("entities nested 46 deep")
            << chain
            << limitOfTheProgram(QStringLiteral("The file's entities nest more than 40 levels deep, the most this "
                                                "program follows."));
        // A million nested a elements inside r make 1,000,001 levels.
        QTest::newRow("elements nested 1,000,001 deep")
            << QByteArray("<r>" + QByteArray("<a>").repeated(1'000'000) + QByteArray("</a>").repeated(1'000'000) + "</r>")
            << limitOfTheProgram(QStringLiteral("The file nests elements more than 1000000 levels deep, the most this "
                                                "program reads."));
        const QString tooManyAttributes = limitOfTheProgram(
            QStringLiteral("The file gives an element more than 10000 attributes, the most this program reads."));
        QTest::newRow("10,001 attributes") << elementWithAttributes(10'001) << tooManyAttributes;
        // Namespace declarations count toward the 10,000 while the tag is read (5,000 + 5,001),
        // although the visitor never sees them.
        QTest::newRow("5,000 namespace declarations and 5,001 attributes")
            << elementWithAttributes(10'001, 5'000) << tooManyAttributes;
        QTest::newRow("10,001 attributes in an entity's text") << elementWithAttributes(10'001, 0, true)
                                                               << tooManyAttributes;
        // Attributes from DTD defaults get their own message, which names the element.
        QTest::newRow("10,001 attributes from the DTD")
            << elementWithDeclaredAttributes(10'001)
            << limitOfTheProgram(QStringLiteral("The file declares more than 10000 attributes for the element 'e', "
                                                "the most this program reads on one element."));
    }

    // libxml2 would check each attribute against every other, over a minute
    // for 300,000, before it tells of the tag: it is stopped while it is read.
    void hugeTagStoppedWhileRead_data()
    {
        // Each tag is one line of several megabytes, to be refused long before its end.
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("300,000 attributes (4.9 MB)") << elementWithAttributes(300'000);
        QTest::newRow("300,000 namespace declarations") << elementWithAttributes(300'000, 300'000);
    }

    void hugeTagStoppedWhileRead()
    {
        QFETCH(QByteArray, xml);
        const Read read = readBytes(xml);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason,
                 limitOfTheProgram(
                     QStringLiteral("The file gives an element more than 10000 attributes, the most this program reads.")));
        QCOMPARE(read.result.error.line, 1);
        QVERIFY2(read.result.error.column < xml.size() / 10, qPrintable(read.result.error.oneLine()));
    }

    // Each row must fail with its message at a line of 1 or more.
    void limitsOfTheProgram()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        const Read read = readBytes(xml);
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason, reason);
        QVERIFY(read.result.error.line > 0);
    }

    // Rows give a document at the attribute limit and the number of attributes the visitor must
    // see.
    void attributesToTheLimit_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("attributes"); // those the differ sees: namespace declarations are not

        // Exactly 10,000 attributes are accepted; the limit rows refuse 10,001.
        QTest::newRow("10,000 attributes") << elementWithAttributes(10'000) << 10'000;
        QTest::newRow("5,000 namespace declarations and 5,000 attributes")
            << elementWithAttributes(10'000, 5'000) << 5'000;
        QTest::newRow("10,000 attributes in an entity's text") << elementWithAttributes(10'000, 0, true) << 10'000;
        QTest::newRow("10,000 attributes from the DTD") << elementWithDeclaredAttributes(10'000) << 10'000;
        QByteArray nested;
        // 20,000 nested e elements each declare one namespace. Only the outermost is a root child,
        // and it shows no attributes, though 20,000 declarations are in scope at the deepest
        // level.
        for (int i = 0; i < 20'000; ++i)
            nested += "<e" + attributes(1, "xmlns:p", i) + '>';
        QTest::newRow("20,000 namespaces declared one on each element, nested")
            << QByteArray("<r>" + nested + QByteArray("</e>").repeated(20'000) + "</r>") << 0;
    }

    // seen starts at -1, so a read that visits nothing fails the compare; otherwise it holds the
    // attribute count of the last root child visited.
    void attributesToTheLimit()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, attributes);
        QBuffer buffer(&xml);
        buffer.open(QIODevice::ReadOnly);
        int seen = -1;
        const XmlReadResult result = readRootChildren(buffer, QStringLiteral("memory.xml"), [&seen](const XmlChildView &child) {
            seen = int(child.attributes.size());
        });
        QVERIFY2(result.ok, qPrintable(result.error.oneLine()));
        QCOMPARE(seen, attributes);
    }

    // The most entity nesting that is still followed.
    void entitiesNestedToTheLimit()
    {
        QByteArray chain = "<!DOCTYPE r [";
        // e0 to e39 chain 40 entities deep, exactly the limit, and the element in the last one is
        // still reported.
        for (int i = 0; i < 39; ++i)
            chain += "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i + 1) + ";\">";
        chain += "<!ENTITY e39 '<deep/>'>]>\n<r>&e0;</r>";
        const Read read = readBytes(chain);
        QVERIFY2(read.result.ok, qPrintable(read.result.error.oneLine()));
        QCOMPARE(read.children, QStringLiteral("deep"));
    }

    // A line longer than an int counts: the column is not known, and never
    // told as negative.
    void columnPastTheRangeOfAnInt()
    {
        const Read read = readFrom([](const XmlChildVisitor &visit) {
            // Generated as read, so the 2 GiB document is never held in memory.
            GeneratedDevice huge("<r>", 'x', qint64(1) << 31, "&undeclared;</r>");
            return readRootChildren(huge, QStringLiteral("huge.xml"), visit);
        });
        QVERIFY(!read.result.ok);
        QCOMPARE(read.result.error.reason, QStringLiteral("The file is not well-formed XML: Entity 'undeclared' not defined."));
        QCOMPARE(read.result.error.line, 1);
        QCOMPARE(read.result.error.column, 0);
        QCOMPARE(read.result.error.oneLine(), QStringLiteral("huge.xml:1: ") + read.result.error.reason);
    }

    // Parses on several threads at once keep their errors apart, also those
    // libxml2 raises without a parser.
    void parallelReads()
    {
        const QString good = write("<r><a/><b/></r>");
        // An encoding libxml2 converts with iconv, whose errors come without a parser.
        const QString badEncoding = write("<?xml version='1.0' encoding='EUC-JP'?>\n<r>\xff\xfe\xfd</r>");
        const QString broken = write("<r>\n<a></r>");
        // Twenty rounds give the three parses many chances to overlap.
        for (int round = 0; round < 20; ++round) {
            auto first = std::async(std::launch::async, [&] { return readFile(badEncoding); });
            auto second = std::async(std::launch::async, [&] { return readFile(broken); });
            const Read third = readFile(good);
            const Read one = first.get();
            const Read two = second.get();
            QVERIFY(!one.result.ok);
            QCOMPARE(one.result.error.reason, QStringLiteral("The file is not well-formed XML: input conversion failed "
                                                             "due to input error, bytes 0xFF 0xFE 0xFD 0x3C."));
            QVERIFY(!two.result.ok);
            QCOMPARE(two.result.error.line, 2);
            QVERIFY2(third.result.ok, qPrintable(third.result.error.oneLine()));
            QCOMPARE(third.children, QStringLiteral("a | b"));
        }
    }

    // c is visited at its start tag, before the mismatch at </r> is found.
    void childrenBeforeAFailureAreVisited()
    {
        // The caller is told to disregard them; the reader streams.
        const Read read = readFile(write("<r><a/><b/><c></r>"));
        QVERIFY(!read.result.ok);
        QCOMPARE(read.children, QStringLiteral("a | b | c"));
    }

    // Rows give a path and position and the expected "path:line:column: reason" text.
    void oneLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        // The column is written only when it is not 0.
        QTest::newRow("line and column") << "/tmp/a.xml" << 3 << 14 << "/tmp/a.xml:3:14: Reason.";
        // Column 0 leaves only the line.
        QTest::newRow("line only") << "/tmp/a.xml" << 3 << 0 << "/tmp/a.xml:3: Reason.";
        QTest::newRow("no place") << "/tmp/a.xml" << 0 << 0 << "/tmp/a.xml: Reason.";
        // Line feed, return and tab in the path become backslash escapes, so the message stays on
        // one line.
        QTest::newRow("line feed, return and tab in the path")
            << "/tmp/a\nb\rc\td.xml" << 1 << 2 << "/tmp/a\\nb\\rc\\td.xml:1:2: Reason.";
        QTest::newRow("other controls and line separators")
            << QStringLiteral("/tmp/a\x01" "b\u2028c.xml") << 1 << 2 << "/tmp/a\\u0001b\\u2028c.xml:1:2: Reason.";
    }

    void oneLine()
    {
        QFETCH(QString, path);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, expected);
        // The XmlLoadError is built directly with path, reason, line and column, so only the
        // formatting is tested.
        QCOMPARE((XmlLoadError{path, QStringLiteral("Reason."), line, column}.oneLine()), expected);
    }
};

QTEST_GUILESS_MAIN(TestXmlRootChildren)
#include "tst_xmlrootchildren.moc"

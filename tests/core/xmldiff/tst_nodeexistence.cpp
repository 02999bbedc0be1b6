/*
 * Tests compareNodeExistence, which reports each root child of file 1 that file 2's root has no
 * matching child for. The reference is compareNodeExistenceNaive. Most checks go through compare,
 * which runs both on the same files and ignore list, requires equal logs and counts, and returns
 * the log; every file is written under a fresh name in a temporary directory. The rows pin down
 * the matching rules on small documents, fastMatchesPlainLoop checks the two agree on many
 * generated pairs, and the other tests cover ignore-list parsing, encodings, entities and load
 * failures.
 */
#include "support/NodeExistenceNaive.h"
#include "support/TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The test data directory comes from the QUILLET_TEST_DATA macro, joined as a string literal at
// compile time.
const QString kData = QStringLiteral(QUILLET_TEST_DATA "/xmldiff/");

// Four prefixes bound to four namespaces, declared on every root below.
const QByteArray kNamespaces = " xmlns:p='urn:p' xmlns:q='urn:q' xmlns:r='urn:r' xmlns:s='urn:s'"
                               " xmlns:u='urn:u' xmlns:v='urn:v'";

// Puts the children between newlines, so each document has whitespace-only text around them; the
// rows show such text is not counted as a child.
QByteArray root(const QByteArray &children)
{
    return "<root" + kNamespaces + ">\n" + children + "\n</root>\n";
}

// One log entry: "child INDEX" then the node name, each ended by CRLF; report(1, "c") is "child
// 1\r\nc\r\n".
QByteArray report(int index, const QByteArray &name)
{
    return "child " + QByteArray::number(index) + "\r\n" + name + "\r\n";
}

} // namespace

class TestNodeExistence : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the written files so each write gets a new name.
    int m_files = 0;

    QString write(const QByteArray &content)
    {
        return writeFile(m_dir.filePath(QStringLiteral("file%1.xml").arg(++m_files)), content);
    }

    // Both comparisons must agree; returns the fast one's log.
    QByteArray compare(const QString &path1, const QString &path2, const IgnoreList &ignore = IgnoreList())
    {
        // Both run on the same files and ignore list; on failure only the fast one's error is
        // printed.
        const NodeExistenceResult fast = compareNodeExistence(path1, path2, ignore);
        const NodeExistenceResult naive = compareNodeExistenceNaive(path1, path2, ignore);
        if (!fast.ok || !naive.ok)
            qWarning("%s", qPrintable(fast.error.oneLine()));
        // QVERIFY and QCOMPARE return from the enclosing function on failure; inside this void
        // lambda they can, while compare itself must return a value. After a failure compare still
        // returns the fast log, and the test is already marked failed.
        [&] {
            QVERIFY(fast.ok);
            QVERIFY(naive.ok);
            QCOMPARE(fast.log, naive.log);
            QCOMPARE(fast.reported, naive.reported);
            // The log holds one "child " entry per reported node, so the count must match it.
            QCOMPARE(fast.reported, qint64(fast.log.count("child ")));
        }();
        return fast.log;
    }

private slots:
    void edgeCases_data()
    {
        QTest::addColumn<QByteArray>("file1");
        QTest::addColumn<QByteArray>("file2");
        QTest::addColumn<QByteArray>("log");

        // b's x differs, so b at index 0 is reported; c has its name and no attributes on both
        // sides, so it is present.
        QTest::newRow("value differs, attribute-less child present")
            << root("<b x='1'/><c/>") << root("<b x='2'/><c/>") << report(0, "b");
        // c has no child of its name in file 2 and is index 1, after b.
        QTest::newRow("attribute-less child needs one of its name")
            << root("<b/><c/>") << root("<b/>") << report(1, "c");
        // id is on the default ignore list, so its values are not compared; its base name still
        // has to appear on both sides.
        QTest::newRow("id values not compared")
            << root("<b id='7' name='n'/>") << root("<b id='8' name='n'/>") << QByteArray();
        QTest::newRow("objid values not compared")
            << root("<b objid='7' name='n'/>") << root("<b objid='8' name='n'/>") << QByteArray();
        // Ignore names are case-sensitive, so ID is compared and 7 against 8 reports b.
        QTest::newRow("ID in upper case is compared")
            << root("<b ID='7' name='n'/>") << root("<b ID='8' name='n'/>") << report(0, "b");
        // One attribute each, but base names id and x differ, so nothing matches.
        QTest::newRow("counts agree, base names do not")
            << root("<b id='1'/>") << root("<b x='1'/>") << report(0, "b");
        // File 2 has no id: only x='2' matches, one pair for two attributes.
        QTest::newRow("id must be present on both sides")
            << root("<b id='1' x='2'/>") << root("<b x='2' y='3'/>") << report(0, "b");
        // The base name is the part after the prefix: u:id and v:id are both id, which is ignored.
        QTest::newRow("prefixed ids share the base name id")
            << root("<b u:id='7'/>") << root("<b v:id='9'/>") << QByteArray();
        // Element names are compared with their prefix as written.
        QTest::newRow("element prefixes differ")
            << root("<u:b/>") << root("<v:b/>") << report(0, "u:b");
        // The namespace URI is not consulted: p:b and x:b both bind urn:p and still differ.
        QTest::newRow("same namespace, other prefix: names as written")
            << root("<p:b/>") << QByteArray("<root xmlns:x='urn:p'><x:b/></root>") << report(0, "p:b");
        // Attribute counts must agree, so one against two reports b.
        QTest::newRow("extra attribute in file 2")
            << root("<b x='1'/>") << root("<b x='1' y='2'/>") << report(0, "b");
        // z is missing from file 2 and is reported at index 1; b, c and d exist only in file 2 and
        // are never reported.
        QTest::newRow("children only in file 2 are never listed")
            << root("<a k='1'/><z k='1'/>") << root("<a k='1'/><b/><c/><d/>") << report(1, "z");
        // Every node kind counts as a child and is named in the log: #comment, #text, the PI
        // target, #cdata-section.
        QTest::newRow("empty root in file 2 lists every child of file 1")
            << root("<a x='1'/><!--c--><b/>text<?pi?><![CDATA[x]]>") << root("")
            << report(0, "a") + report(1, "#comment") + report(2, "b") + report(3, "#text") + report(4, "pi")
                   + report(5, "#cdata-section");
        QTest::newRow("self-closed root in file 2") << root("<a/>") << QByteArray("<root/>") << report(0, "a");
        // A root without children gives nothing to report.
        QTest::newRow("empty root in file 1") << QByteArray("<root/>") << root("<a/>") << QByteArray();
        // One child of file 2 may answer for any number of file 1's children.
        QTest::newRow("one child of file 2 answers for two")
            << root("<b x='1'/><b x='1'/>") << root("<b x='1'/>") << QByteArray();
        // Each x='1' of file 1 meets one x='1' in file 2: 1+1 = 2 pairs for 2 attributes, so b is
        // present although s:x='2' matches nothing.
        QTest::newRow("pairs are counted, not attributes")
            << root("<b p:x='1' q:x='1'/>") << root("<b r:x='1' s:x='2'/>") << QByteArray();
        // Each x='1' meets both x='1' on the other side: 2+2 = 4 pairs for 2 attributes, so b is
        // reported.
        QTest::newRow("identical children with a repeated base name: 4 pairs, not 2")
            << root("<b p:x='1' q:x='1'/>") << root("<b p:x='1' q:x='1'/>") << report(0, "b");
        // x='1' meets p:x and q:x while y='2' meets nothing: 2+0 = 2 pairs for 2 attributes.
        QTest::newRow("repeated base name in file 2 only")
            << root("<b x='1' y='2'/>") << root("<b p:x='1' q:x='1'/>") << QByteArray();
        QTest::newRow("repeated base name in file 1 only")
            << root("<b p:x='1' q:x='1'/>") << root("<b x='1' y='2'/>") << QByteArray();
        // id values are ignored, so p:id and q:id each meet the one id: 1+1 = 2 for 2.
        QTest::newRow("repeated ignored base name")
            << root("<b p:id='1' q:id='2'/>") << root("<b id='3' name='4'/>") << QByteArray();
        // x='1' meets r:x and s:x while x='2' meets nothing: 2 for 2.
        QTest::newRow("pair repeated in file 2, all its pairs among file 1's")
            << root("<b p:x='1' q:x='2'/>") << root("<b r:x='1' s:x='1'/>") << QByteArray();
        // No pair matches: 0 for 2.
        QTest::newRow("pair repeated in file 2, one not in file 1")
            << root("<b p:x='1' q:x='2'/>") << root("<b r:x='3' s:x='3'/>") << report(0, "b");
        // Each x='1' meets p:x='1' and x='2' meets r:x='2': 1+1+1 = 3 for 3, making up for q:x.
        QTest::newRow("pair repeated in file 1 makes up for one missing")
            << root("<b p:x='1' q:x='1' r:x='2'/>") << root("<b p:x='1' q:x='3' r:x='2'/>") << QByteArray();
        // Each x='1' meets two: 2+2+0+0 = 4 for 4.
        QTest::newRow("pair held twice on both sides makes up for two missing")
            << root("<b p:x='1' q:x='1' r:x='2' s:x='3'/>") << root("<b p:x='1' q:x='1' r:x='5' s:x='6'/>")
            << QByteArray();
        // Each x='1' meets one and x='2' meets two: 1+1+2 = 4 for 3, so b is reported.
        QTest::newRow("pairs repeated on both sides, too many agree")
            << root("<b p:x='1' q:x='1' r:x='2'/>") << root("<b p:x='1' q:x='2' r:x='2'/>") << report(0, "b");
        // Root names and grandchildren are not compared; b exists under both roots.
        QTest::newRow("only the first level is compared, root names differ")
            << root("<b><x/></b>") << QByteArray("<other><b><y a='1'/></b></other>") << QByteArray();
        // Whitespace-only text is not a child but the comment is, so b is index 1.
        QTest::newRow("comment takes index 0, whitespace none")
            << root("  <!-- note -->\n  <b/>") << root("<!--another note-->") << report(1, "b");
        // Text, CDATA and PI contents are not compared; each of the three is present by its node
        // name.
        QTest::newRow("content of text, CDATA and PIs is not compared")
            << root("<?pi a?><![CDATA[x]]>text") << root("<?pi b?>other<![CDATA[y]]>") << QByteArray();
        // PI targets name the nodes, so "other" is missing at index 1.
        QTest::newRow("PI targets are node names")
            << root("<?pi?><?other?>") << root("<?pi?>") << report(1, "other");
        QTest::newRow("node names case-sensitive") << root("<B/>") << root("<b/>") << report(0, "B");
        // The trailing space is kept, so '1 ' and '1' differ.
        QTest::newRow("values exact, nothing trimmed")
            << root("<b x='1 '/>") << root("<b x='1'/>") << report(0, "b");
        QTest::newRow("values case-sensitive") << root("<b x='a'/>") << root("<b x='A'/>") << report(0, "b");
        QTest::newRow("attribute order does not matter")
            << root("<b x='1' y='2' z='3'/>") << root("<b z='3' x='1' y='2'/>") << QByteArray();
        // The internal entity is expanded before comparing: '&e;ue' reads 'value'.
        QTest::newRow("entities compared by their text")
            << QByteArray("<!DOCTYPE root [<!ENTITY e 'val'>]>") + root("<b x='&e;ue'/>") << root("<b x='value'/>")
            << QByteArray();
        // xmlns declarations are not counted, so b has one attribute on each side.
        QTest::newRow("namespace declarations are not attributes")
            << root("<b xmlns:w='urn:w' x='1'/>") << root("<b x='1'/>") << QByteArray();

        // 300000-character values check that values are compared whole; in the equal row, file 2
        // also has an extra child a.
        const QByteArray longValue(300000, 'v');
        QTest::newRow("long values, equal")
            << root("<b x='" + longValue + "'/>") << root("<a/><b x='" + longValue + "'/>") << QByteArray();
        QTest::newRow("long values, last character differs")
            << root("<b x='" + longValue + "'/>") << root("<b x='" + longValue.chopped(1) + "w'/>") << report(0, "b");

        QByteArray many;
        QByteArray manyLog;
        // Twelve a children, none matched by b, give indexes 0 to 11, so 10 and 11 are written in
        // decimal.
        for (int i = 0; i < 12; ++i) {
            many += "<a/>";
            manyLog += report(i, "a");
        }
        QTest::newRow("indexes past 9 in decimal") << root(many) << root("<b/>") << manyLog;
    }

    void edgeCases()
    {
        QFETCH(QByteArray, file1);
        QFETCH(QByteArray, file2);
        QFETCH(QByteArray, log);
        QCOMPARE(compare(write(file1), write(file2)), log);
    }

    // An external entity is never read: a stylesheet that declares one
    // compares as if it were empty. Were xorg.css read, the reference
    // under the root would be a child of text.
    void externalEntityComparesAsEmpty()
    {
        const QString declaring = kData + "stylesheet-external-entity.xsl";
        const QString empty = kData + "stylesheet-entity-empty.xsl";
        QCOMPARE(compare(declaring, empty), QByteArray());
        // Both directions, since only file 1's children are ever reported.
        QCOMPARE(compare(empty, declaring), QByteArray());
    }

    void encodingsCompareByText()
    {
        // The same text in UTF-16 and windows-1252 is equal; without the
        // euro sign it differs.
        QCOMPARE(compare(kData + "enc-utf16le.xml", kData + "enc-windows-1252.xml"), QByteArray());
        QCOMPARE(compare(kData + "enc-utf8-bom.xml", kData + "enc-utf16be.xml"), QByteArray());
        QCOMPARE(compare(kData + "enc-utf8.xml", kData + "enc-latin1.xml"), report(0, "größe"));
        // log is bytes; logText turns it into text, which must show the same name.
        const NodeExistenceResult result = compareNodeExistence(kData + "enc-utf8.xml", kData + "enc-latin1.xml");
        QCOMPARE(result.logText(), QStringLiteral("child 0\r\ngröße\r\n"));
    }

    void ignoreListSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QByteArray>>("names");
        // The default text parses to id and objid.
        QTest::newRow("default") << IgnoreList::defaultText() << QList<QByteArray>{"id", "objid"};
        QTest::newRow("empty") << QString() << QList<QByteArray>{};
        QTest::newRow("one name") << "name" << QList<QByteArray>{"name"};
        // ';' separates names; empty ones are dropped.
        QTest::newRow("empty names skipped") << ";a;;b;" << QList<QByteArray>{"a", "b"};
        QTest::newRow("blanks around names dropped") << " id ; objid " << QList<QByteArray>{"id", "objid"};
        QTest::newRow("case kept") << "ID" << QList<QByteArray>{"ID"};
        // Names are kept as UTF-8 bytes.
        QTest::newRow("non-ASCII") << "größe" << QList<QByteArray>{"gr\xc3\xb6\xc3\x9f" "e"};
    }

    void ignoreListSyntax()
    {
        QFETCH(QString, text);
        QFETCH(QList<QByteArray>, names);
        QCOMPARE(IgnoreList(text).names(), names);
    }

    void ignoreListDecides_data()
    {
        QTest::addColumn<QString>("ignore");
        QTest::addColumn<QByteArray>("log");
        const QByteArray reported = report(0, "b");
        // b's id, objid and name all differ; the default ignores the first two, so name n against
        // m reports b.
        QTest::newRow("default: name differs") << IgnoreList::defaultText() << reported;
        QTest::newRow("name ignored too") << "id;objid;name" << QByteArray();
        QTest::newRow("nothing ignored") << QString() << reported;
        QTest::newRow("only name ignored: ids differ") << "name" << reported;
        // Ignore names are case-sensitive, so upper case ignores nothing here.
        QTest::newRow("upper case does not ignore") << "ID;OBJID;NAME" << reported;
    }

    void ignoreListDecides()
    {
        QFETCH(QString, ignore);
        QFETCH(QByteArray, log);
        const QString path1 = write(root("<b id='1' objid='2' name='n'/>"));
        const QString path2 = write(root("<b id='3' objid='4' name='m'/>"));
        QCOMPARE(compare(path1, path2, IgnoreList(ignore)), log);
    }

    void defaultIgnoreList()
    {
        const QString path1 = write(root("<b id='1' objid='2'/>"));
        const QString path2 = write(root("<b id='3' objid='4'/>"));
        QCOMPARE(compare(path1, path2), QByteArray());
        // An explicit empty list ignores nothing, unlike the default, so the ids are compared.
        QCOMPARE(compareNodeExistence(path1, path2, IgnoreList(QString())).log, report(0, "b"));
    }

    // File 1 is loaded first: its failure is the one told.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("file1");
        QTest::addColumn<QByteArray>("file2");
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("line");
        QTest::newRow("file 1 not well-formed") << QByteArray("<r>\n<a>\n</r>") << root("<a/>") << 1 << 3;
        QTest::newRow("file 2 not well-formed") << root("<a/>") << QByteArray("<r>\n<a>\n</r>") << 2 << 3;
        QTest::newRow("both not well-formed, file 1 told")
            << QByteArray("<r>\n\n<a>\n</r>") << QByteArray("<r>\n<a>\n</r>") << 1 << 4;
        QTest::newRow("file 1 fails at its end")
            << QByteArray("<r><a/><b/></r>\n<extra/>") << root("<c/>") << 1 << 2;
        QTest::newRow("file 2 has no root element") << root("<a/>") << QByteArray("<!-- none -->") << 2 << 1;
    }

    void loadFailures()
    {
        QFETCH(QByteArray, file1);
        QFETCH(QByteArray, file2);
        QFETCH(int, failing);
        QFETCH(int, line);
        const QString path1 = write(file1);
        const QString path2 = write(file2);
        // Both versions must fail the same way, with an empty log and a zero count.
        for (const auto &result : {compareNodeExistence(path1, path2), compareNodeExistenceNaive(path1, path2)}) {
            QVERIFY(!result.ok);
            QCOMPARE(result.error.path, failing == 1 ? path1 : path2);
            QCOMPARE(result.error.line, line);
            QVERIFY(result.log.isEmpty());
            QCOMPARE(result.reported, 0);
        }
    }

    void missingFiles()
    {
        const QString good = write(root("<a/>"));
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        // Missing first, second, and both; the error names the missing path each time.
        for (const auto &[path1, path2] : {std::pair{missing, good}, std::pair{good, missing}, std::pair{missing, missing}}) {
            const NodeExistenceResult result = compareNodeExistence(path1, path2);
            QVERIFY(!result.ok);
            QCOMPARE(result.error.path, missing);
            QCOMPARE(result.error.reason, QStringLiteral("The file cannot be opened: No such file or directory."));
        }
        // An empty path gets its own reason instead of a failed open.
        const NodeExistenceResult empty = compareNodeExistence(QString(), good);
        QCOMPARE(empty.error.reason, QStringLiteral("No file is chosen."));
    }

    // The fast comparison against the plain loop, on generated files. Each
    // row draws children from its own names, prefixes, base names and
    // values, and file 2 from near-copies of file 1's children and others.
    void fastMatchesPlainLoop_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QList<QByteArray>>("prefixes");
        QTest::addColumn<QList<QByteArray>>("baseNames");
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QStringList>("ignores");
        QTest::addColumn<int>("maxAttributes");
        QTest::addColumn<int>("largeChildren");

        // The values include an empty one and one with a space; " objid ;; y" exercises blanks and
        // empty names in the ignore list.
        QTest::newRow("mixed names, prefixes, orders and ignore lists")
            << quint32(20261213) << QList<QByteArray>{"a", "b", "p:a", "q:a", "item"}
            << QList<QByteArray>{"", "p:", "q:", "r:", "s:"} << QList<QByteArray>{"id", "objid", "x", "y", "ID"}
            << QList<QByteArray>{"1", "2", "", "x y"}
            << QStringList{IgnoreList::defaultText(), QString(), QStringLiteral("x"), QStringLiteral("id;x;y"),
                           QStringLiteral("ID"), QStringLiteral(" objid ;; y")}
            << 4 << 2000;
        // Few names and values (x drawn twice as often as id), so children
        // of one name and count crowd together and pairs repeat within a
        // child: p:x='1' q:x='1'.
        QTest::newRow("base names repeated across prefixes")
            << quint32(7031) << QList<QByteArray>{"a", "b"}
            << QList<QByteArray>{"", "p:", "q:", "r:", "s:", "u:", "v:"} << QList<QByteArray>{"x", "x", "id"}
            << QList<QByteArray>{"1", "2"}
            << QStringList{IgnoreList::defaultText(), QString(), QStringLiteral("x"), QStringLiteral("id;x")} << 7
            << 600;
    }

    void fastMatchesPlainLoop()
    {
        QFETCH(quint32, seed);
        QFETCH(QList<QByteArray>, names);
        QFETCH(QList<QByteArray>, prefixes);
        QFETCH(QList<QByteArray>, baseNames);
        QFETCH(QList<QByteArray>, values);
        QFETCH(QStringList, ignores);
        QFETCH(int, maxAttributes);
        QFETCH(int, largeChildren);

        QRandomGenerator random(seed);
        // Picks an element of the list with a uniform index.
        const auto pick = [&random](const auto &list) { return list[random.bounded(qsizetype(list.size()))]; };

        // A child: a node text, or an element name with its attributes.
        struct Child
        {
            // For a non-element, node is its whole text; for an element, it is "<name", and text()
            // appends the attributes and "/>".
            QByteArray node;
            QList<std::pair<QByteArray, QByteArray>> attributes;

            QByteArray text() const
            {
                if (!node.startsWith('<'))
                    return node;
                QByteArray text = node;
                for (const auto &[name, value] : attributes)
                    text += " " + name + "='" + value + "'";
                return text + "/>";
            }
        };
        const auto child = [&]() {
            // Four draws in ten give a non-element node; the rest give an element.
            switch (random.bounded(10)) {
            case 0:
                return Child{"<!--c-->", {}};
            case 1:
                return Child{"<?pi?>", {}};
            case 2:
                return Child{"text", {}};
            case 3:
                return Child{"<![CDATA[c]]>", {}};
            default:
                break;
            }
            Child element{"<" + pick(names), {}};
            // Draws 0 to maxAttributes names; a qualified name already present is skipped, since
            // an element cannot hold one attribute twice, so fewer may result.
            const int count = random.bounded(maxAttributes + 1);
            for (int i = 0; i < count; ++i) {
                const QByteArray name = pick(prefixes) + pick(baseNames);
                if (std::none_of(element.attributes.cbegin(), element.attributes.cend(),
                                 [&name](const auto &attribute) { return attribute.first == name; }))
                    element.attributes.append({name, pick(values)});
            }
            return element;
        };
        // A near-copy: attributes reordered, at times one value changed.
        const auto mutate = [&](Child copy) {
            // Attribute order does not matter, so reordering keeps the copy matching; one time in
            // four a value is redrawn, possibly to the same value.
            std::shuffle(copy.attributes.begin(), copy.attributes.end(), random);
            if (!copy.attributes.isEmpty() && random.bounded(4) == 0)
                copy.attributes[random.bounded(copy.attributes.size())].second = pick(values);
            return copy;
        };
        // The separator follows each child, the last included.
        const auto join = [](const QList<Child> &children, const char *separator) {
            QByteArray text;
            for (const Child &child : children)
                text += child.text() + separator;
            return text;
        };

        qint64 reported = 0;
        qint64 present = 0;
        // Mostly small files; a few large enough to make the index grow.
        for (int round = 0; round < 303; ++round) {
            QList<Child> children1;
            // bounded(1, 30) gives 1 to 29 children; the last three rounds use largeChildren.
            const int count1 = round < 300 ? random.bounded(1, 30) : largeChildren;
            for (int i = 0; i < count1; ++i)
                children1 << child();
            QList<Child> children2;
            // Each child of file 1 survives as a near-copy with chance two in three.
            for (const Child &c : children1) {
                if (random.bounded(3) != 0)
                    children2 << mutate(c);
            }
            // Then 0 to 9 fresh children are added, and the shuffle keeps indexes from lining up.
            const int extra = random.bounded(10);
            for (int i = 0; i < extra; ++i)
                children2 << child();
            std::shuffle(children2.begin(), children2.end(), random);

            // File 1 uses newlines and file 2 spaces; both are whitespace-only text, which is not
            // counted.
            const QString path1 = write(root(join(children1, "\n")));
            const QString path2 = write(root(join(children2, " ")));
            const IgnoreList ignore(pick(ignores));
            const NodeExistenceResult fast = compareNodeExistence(path1, path2, ignore);
            const NodeExistenceResult naive = compareNodeExistenceNaive(path1, path2, ignore);
            QVERIFY2(fast.ok, qPrintable(fast.error.oneLine()));
            QVERIFY(naive.ok);
            QCOMPARE(fast.log, naive.log);
            qint64 children = 0;
            // Counts file 1's root children, so that present = children − reported.
            QVERIFY(readRootChildren(path1, [&children](const XmlChildView &) { ++children; }).ok);
            reported += fast.reported;
            present += children - fast.reported;
        }
        // Both outcomes were exercised.
        QVERIFY(reported > 0);
        // Each row must give at least one reported and one present child, so neither outcome alone
        // can pass.
        QVERIFY(present > 0);
    }
};

QTEST_GUILESS_MAIN(TestNodeExistence)
#include "tst_nodeexistence.moc"

/*
 * Tests compareXmlFull on pairs of files, the text fullDiffText renders for the differences, and
 * xmldiff::commonSubsequence on integer sequences. Each difference line gives the kind, the node
 * type, the path and line in the first file, then the same in the second, then quoted values. For
 * an addition the first location is the parent in the first file, for a removal the second
 * location is the parent in the second file, and a missing parent is written /:0. Options are
 * built from a key list, an ignored-attribute list and Flag bits. Parse and file faults come back
 * in result.error with the path, line and reason.
 */
#include "core/xmldiff/FullDiff.h"
#include "core/xmldiff/FullDiffReport.h"
#include "core/xmldiff/SequenceMatch.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

namespace {

// Each flag is a distinct power of two, so rows can combine them with |, and optionsFrom tests
// each bit on its own.
enum Flag { Whitespace = 1, Comments = 2, Pis = 4, Prefixes = 8 };

FullDiffOptions optionsFrom(const QStringList &keys, const QStringList &ignored, int flags)
{
    FullDiffOptions options;
    options.keys = keys;
    options.ignoredAttributes = ignored;
    options.ignoreWhitespace = flags & Whitespace;
    options.ignoreComments = flags & Comments;
    options.ignoreProcessingInstructions = flags & Pis;
    options.ignorePrefixes = flags & Prefixes;
    return options;
}

} // namespace

class TestFullDiff : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The documents always go to 1.xml and 2.xml in the same directory and are overwritten on each
    // call; the external-entity row depends on 2.xml sitting beside 1.xml.
    FullDiffResult compare(const QByteArray &xml1, const QByteArray &xml2, const FullDiffOptions &options)
    {
        const QString path1 = writeFile(m_dir.filePath(QStringLiteral("1.xml")), xml1);
        const QString path2 = writeFile(m_dir.filePath(QStringLiteral("2.xml")), xml2);
        return compareXmlFull(path1, path2, options);
    }

private slots:
    void differences_data()
    {
        QTest::addColumn<QByteArray>("xml1");
        QTest::addColumn<QByteArray>("xml2");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("expected");

        const QStringList none;
        const QStringList id{QStringLiteral("id")};

        // Attributes compare as a set, so reordering them gives no difference.
        QTest::newRow("attribute order never counts")
            << QByteArray("<r><a x='1' y='2'/></r>") << QByteArray("<r><a y='2' x='1'/></r>") << none << none << 0
            << QByteArray();
        QTest::newRow("attributes added, removed, changed")
            << QByteArray("<r>\n<a x='1' y='2'/>\n</r>") << QByteArray("<r>\n\n<a y='3' z='&lt;'/>\n</r>") << none
            << none << 0
            << QByteArray("removed attribute /r/a/@x:2 /r/a:3 \"1\"\n"
                          "changed attribute /r/a/@y:2 /r/a/@y:3 \"2\" -> \"3\"\n"
                          "added attribute /r/a:2 /r/a/@z:3 \"<\"\n");
        // Values are quoted with " and newline escaped, and a text node takes the line where it
        // starts.
        QTest::newRow("text change, values escaped, line of its start")
            << QByteArray("<r><p>a\"b</p></r>") << QByteArray("<r><p>a\nb</p></r>") << none << none << 0
            << QByteArray("changed text /r/p/text():1 /r/p/text():1 \"a\\\"b\" -> \"a\\nb\"\n");
        QTest::newRow("text lines")
            << QByteArray("<r>\n<p>\n\nx</p>\n<q/>\n</r>") << QByteArray("<r>\n<p>\n\ny</p>\n<q/>\n</r>") << none
            << none << 0 << QByteArray("changed text /r/p/text():2 /r/p/text():2 \"\\n\\nx\" -> \"\\n\\ny\"\n");
        // Sequence matching aligns the three unchanged i elements, so the new first one is a
        // single addition at /r/i[1], not a chain of changes.
        QTest::newRow("one insertion is one addition")
            << QByteArray("<r>\n<i>1</i>\n<i>2</i>\n<i>3</i>\n</r>")
            << QByteArray("<r>\n<i>0</i>\n<i>1</i>\n<i>2</i>\n<i>3</i>\n</r>") << none << none << 0
            << QByteArray("added element /r:1 /r/i[1]:2\n");
        // b is matched across the inserted c, and its line in the second file is 5 because of the
        // blank line.
        QTest::newRow("changed child between equal ones, then an addition")
            << QByteArray("<r>\n<a/>\n<b x='1'/>\n</r>") << QByteArray("<r>\n<a/>\n<c/>\n\n<b x='2'/>\n</r>") << none
            << none << 0
            << QByteArray("changed attribute /r/b/@x:3 /r/b/@x:5 \"1\" -> \"2\"\n"
                          "added element /r:1 /r/c:3\n");
        // Positions such as [2] appear only where siblings share a name, and they are kept at
        // every level of the path.
        QTest::newRow("deep change keeps positions in the path")
            << QByteArray("<r><s/><s><t/><t v='1'/></s></r>") << QByteArray("<r><s/><s><t/><t v='2'/></s></r>")
            << none << none << 0
            << QByteArray("changed attribute /r/s[2]/t[2]/@v:1 /r/s[2]/t[2]/@v:1 \"1\" -> \"2\"\n");
        // With id as the key, x elements pair by key whatever their position, and path steps use
        // the key predicate instead of a position.
        QTest::newRow("keys: moved, and changed inside")
            << QByteArray("<r><x id='1'/><x id='2'/><x id='3'/></r>")
            << QByteArray("<r><x id='2'/><x id='3'/><x id='1' a='b'/></r>") << id << none << 0
            << QByteArray("moved element /r/x[@id='1']:1 /r/x[@id='1']:1\n"
                          "added attribute /r/x[@id='1']:1 /r/x[@id='1']/@a:1 \"b\"\n");
        // Keyed elements with no partner are removed or added by key, not paired with each other.
        QTest::newRow("keys: removed and added by key")
            << QByteArray("<r><x id='1'/><x id='2'/></r>") << QByteArray("<r><x id='2'/><x id='3'/></r>") << id
            << none << 0
            << QByteArray("removed element /r/x[@id='1']:1 /r:1\nadded element /r:1 /r/x[@id='3']:1\n");
        // A key value that holds an apostrophe is quoted with double quotes in the path.
        QTest::newRow("keys: a quote in the value")
            << QByteArray("<r><x id=\"it's\" v='1'/></r>") << QByteArray("<r><x id=\"it's\" v='2'/></r>") << id
            << none << 0
            << QByteArray("changed attribute /r/x[@id=\"it's\"]/@v:1 /r/x[@id=\"it's\"]/@v:1 \"1\" -> \"2\"\n");
        // Both x elements share id 1, so the key is dropped and they pair by position, which gives
        // x[2].
        QTest::newRow("keys: a duplicate key is no key")
            << QByteArray("<r><x id='1' v='a'/><x id='1' v='b'/></r>")
            << QByteArray("<r><x id='1' v='a'/><x id='1' v='c'/></r>") << id << none << 0
            << QByteArray("changed attribute /r/x[2]/@v:1 /r/x[2]/@v:1 \"b\" -> \"c\"\n");
        // Without keys, the swap is a removal and an addition, not a move.
        QTest::newRow("without keys, order counts")
            << QByteArray("<r><x id='1'/><x id='2'/></r>") << QByteArray("<r><x id='2'/><x id='1'/></r>") << none
            << none << 0 << QByteArray("removed element /r/x[1]:1 /r:1\nadded element /r:1 /r/x[2]:1\n");
        // Ignored names match the local name, so "when" also covers t:when; v is equal, so nothing
        // is reported.
        QTest::newRow("ignored attributes, with or without prefix")
            << QByteArray("<r xmlns:t='u'><a stamp='1' t:when='1' v='1'/></r>")
            << QByteArray("<r xmlns:t='u'><a stamp='2' t:when='2' v='1'/></r>") << none
            << QStringList{QStringLiteral("stamp"), QStringLiteral("when")} << 0 << QByteArray();
        // Whitespace-only text between elements is dropped even without the Whitespace flag.
        QTest::newRow("layout whitespace never counts")
            << QByteArray("<r>\n  <a/>\n</r>") << QByteArray("<r><a/></r>") << none << none << 0 << QByteArray();
        QTest::newRow("text whitespace counts by default")
            << QByteArray("<r><p>a  b </p></r>") << QByteArray("<r><p> a b</p></r>") << none << none << 0
            << QByteArray("changed text /r/p/text():1 /r/p/text():1 \"a  b \" -> \" a b\"\n");
        // With Whitespace set, "a  b " equals " a b", and a q holding only a space equals an empty
        // q.
        QTest::newRow("ignore whitespace")
            << QByteArray("<r><p>a  b </p><q> </q></r>") << QByteArray("<r><p> a b</p><q/></r>") << none << none
            << int(Whitespace) << QByteArray();
        QTest::newRow("comment changed")
            << QByteArray("<r><!--a--></r>") << QByteArray("<r><!--b--></r>") << none << none << 0
            << QByteArray("changed comment /r/comment():1 /r/comment():1 \"a\" -> \"b\"\n");
        // A comment moved from before b to after it vanishes from both sides.
        QTest::newRow("ignore comments")
            << QByteArray("<r><!--a--><b/></r>") << QByteArray("<r><b/><!--b--></r>") << none << none
            << int(Comments) << QByteArray();
        QTest::newRow("processing instruction added")
            << QByteArray("<r/>") << QByteArray("<r><?go now?></r>") << none << none << 0
            << QByteArray("added processing-instruction /r:1 /r/processing-instruction('go'):1 \"now\"\n");
        QTest::newRow("ignore processing instructions")
            << QByteArray("<r><?go now?></r>") << QByteArray("<r><?go later?></r>") << none << none << int(Pis)
            << QByteArray();
        // By default the prefix counts, so the roots differ and the whole root is removed and
        // added, with /:0 for the missing side.
        QTest::newRow("prefixes count by default")
            << QByteArray("<a:r xmlns:a='u'/>") << QByteArray("<b:r xmlns:b='u'/>") << none << none << 0
            << QByteArray("removed element /a:r:1 /:0\nadded element /:0 /b:r:1\n");
        // With Prefixes set, names compare by namespace URI, so b:x='1' matches a:x='1'. The
        // unprefixed x has no namespace despite xmlns='u', so it is an addition. Paths keep each
        // file's own prefixes.
        QTest::newRow("ignore prefixes compares URIs")
            << QByteArray("<a:r xmlns:a='u'><a:b a:x='1'/></a:r>")
            << QByteArray("<r xmlns='u' xmlns:b='u'><b x='0' b:x='1'/></r>") << none << none << int(Prefixes)
            << QByteArray("added attribute /a:r/a:b:1 /r/b/@x:1 \"0\"\n");
        // The same prefix bound to another URI still names a different element.
        QTest::newRow("ignore prefixes, other URI")
            << QByteArray("<a:r xmlns:a='u'/>") << QByteArray("<a:r xmlns:a='v'/>") << none << none
            << int(Prefixes) << QByteArray("removed element /a:r:1 /:0\nadded element /:0 /a:r:1\n");
        // The internal entity's markup is parsed into the text v plus an element i, and the CDATA
        // < equals &lt;.
        QTest::newRow("CDATA and entities read as their text")
            << QByteArray("<!DOCTYPE r [<!ENTITY e 'v<i/>'>]><r><p>&e;</p><q><![CDATA[<]]></q></r>")
            << QByteArray("<r><p>v<i/></p><q>&lt;</q></r>") << none << none << 0 << QByteArray();
        // Had 2.xml been read, the first r would hold a copy of the second root, so finding no
        // difference shows that the reference expands to nothing.
        QTest::newRow("an external entity is never read")
            << QByteArray("<!DOCTYPE r [<!ENTITY e SYSTEM '2.xml'>]><r>&e;</r>") << QByteArray("<r/>") << none
            << none << 0 << QByteArray();
    }

    void differences()
    {
        QFETCH(QByteArray, xml1);
        QFETCH(QByteArray, xml2);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, ignored);
        QFETCH(int, flags);
        QFETCH(QByteArray, expected);

        const FullDiffResult result = compare(xml1, xml2, optionsFrom(keys, ignored, flags));
        QVERIFY2(result.ok, qPrintable(result.error.oneLine()));
        QCOMPARE(fullDiffText(result.differences), expected);
    }

    void bothDirections()
    {
        // Swapping the files swaps every difference.
        const QByteArray a = "<r><a x='1'/><b/><c>t</c></r>";
        const QByteArray b = "<r><a x='2' y='1'/><c>u</c><d/></r>";
        const FullDiffResult forward = compare(a, b, {});
        const FullDiffResult backward = compare(b, a, {});
        QVERIFY(forward.ok && backward.ok);
        // The counts are compared both ways, but the text is checked only for the forward run.
        QCOMPARE(forward.differences.size(), backward.differences.size());
        QCOMPARE(fullDiffText(forward.differences),
                 QByteArray("changed attribute /r/a/@x:1 /r/a/@x:1 \"1\" -> \"2\"\n"
                            "added attribute /r/a:1 /r/a/@y:1 \"1\"\n"
                            "removed element /r/b:1 /r:1\n"
                            "changed text /r/c/text():1 /r/c/text():1 \"t\" -> \"u\"\n"
                            "added element /r:1 /r/d:1\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("xml1");
        QTest::addColumn<QString>("reasonPart");
        QTest::addColumn<int>("line");

        QTest::newRow("not well-formed") << QByteArray("<r>\n<a>\n</r>\n") << QStringLiteral("mismatch") << 3;
        QTest::newRow("no root") << QByteArray("") << QStringLiteral("empty") << 1;
    }

    void failures()
    {
        QFETCH(QByteArray, xml1);
        QFETCH(QString, reasonPart);
        QFETCH(int, line);

        // Only the first file is faulty, so the error must name 1.xml.
        const FullDiffResult result = compare(xml1, "<r/>", {});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.reason.contains(reasonPart, Qt::CaseInsensitive), qPrintable(result.error.reason));
        QCOMPARE(result.error.line, line);
        QCOMPARE(result.error.path, m_dir.filePath(QStringLiteral("1.xml")));
    }

    // The same missing path on both sides still fails, and the reason is checked only for being
    // present.
    void missingFile()
    {
        const FullDiffResult result =
            compareXmlFull(m_dir.filePath(QStringLiteral("none.xml")), m_dir.filePath(QStringLiteral("none.xml")), {});
        QVERIFY(!result.ok);
        QCOMPARE(result.error.path, m_dir.filePath(QStringLiteral("none.xml")));
        QVERIFY(!result.error.reason.isEmpty());
    }

    void subsequence_data()
    {
        QTest::addColumn<std::vector<quint64>>("a");
        QTest::addColumn<std::vector<quint64>>("b");
        QTest::addColumn<int>("length");

        // Holds 100000 distinct values, 1 to 100000.
        std::vector<quint64> many(100'000);
        std::iota(many.begin(), many.end(), 1);
        std::vector<quint64> reversed(many.rbegin(), many.rend());
        // One insertion every thousand: far past the exact table, matched
        // through the anchors.
        std::vector<quint64> spaced;
        // A 0 goes before each multiple of 1000, 100 in all, so spaced has 100100 values and still
        // holds all of many in order.
        for (quint64 value : many) {
            if (value % 1000 == 0)
                spaced.push_back(0);
            spaced.push_back(value);
        }
        // Every element equal: no anchors, the prefix does the work.
        const std::vector<quint64> same(50'000, 7);
        std::vector<quint64> sameLonger = same;
        sameLonger.insert(sameLonger.begin() + 20'000, 8);

        // An empty side gives no pairs.
        QTest::newRow("empty") << std::vector<quint64>{} << std::vector<quint64>{1} << 0;
        // 2, 4 and 5 appear in that order in both sequences, and no four values do, so the length
        // is 3.
        QTest::newRow("small, exact") << std::vector<quint64>{1, 2, 3, 4, 5} << std::vector<quint64>{2, 9, 4, 1, 5}
                                      << 3;
        QTest::newRow("spaced insertions") << many << spaced << 100'000;
        // With distinct values in opposite orders, any two pairs would cross, so one pair is the
        // most possible.
        QTest::newRow("all reversed") << many << reversed << 1;
        // The inserted 8 is skipped, and every 7 of the shorter side is paired.
        QTest::newRow("all equal, one inserted") << same << sameLonger << 50'000;
    }

    void subsequence()
    {
        QFETCH(std::vector<quint64>, a);
        QFETCH(std::vector<quint64>, b);
        QFETCH(int, length);

        // Each IndexPair holds an index into a as first and an index into b as second.
        const std::vector<xmldiff::IndexPair> pairs = xmldiff::commonSubsequence(a, b);
        QCOMPARE(int(pairs.size()), length);
        // Beyond the length, each pair must join equal values and both indexes must rise strictly,
        // which makes the pairs a common subsequence.
        for (size_t k = 0; k < pairs.size(); ++k) {
            QCOMPARE(a[size_t(pairs[k].first)], b[size_t(pairs[k].second)]);
            if (k > 0) {
                QVERIFY(pairs[k].first > pairs[k - 1].first);
                QVERIFY(pairs[k].second > pairs[k - 1].second);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFullDiff)
#include "tst_fulldiff.moc"

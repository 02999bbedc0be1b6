/*
 * Compares two parsed documents level by level, from the roots down. At each element pair the
 * attributes are compared by identity, and the children are listed by ItemReader, numbered per
 * label, then matched. Keyed children are paired by key value, and those outside the longest
 * order-keeping run are reported moved. The rest are aligned by a common subsequence of subtree
 * hashes, and each gap between aligned children is paired by label. A pair with equal subtree
 * hashes is skipped without descending, and every finding goes through report or reportAttribute
 * into the caller's list, in the order the walk meets it.
 */
#include "core/xmldiff/FullDiff.h"

#include "core/xmldiff/FullDiffItems.h"
#include "core/xmldiff/SequenceMatch.h"
#include "core/xmldiff/XmlTree.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

using namespace xmldiff;
using Node = FullDifference::Node;
using Kind = FullDifference::Kind;

// Holds the reader and the output list for one comparison; compareRoots is its one public entry,
// and all recursion runs through compareElements.
class Comparison
{
public:
    Comparison(const FullDiffOptions &options, QList<FullDifference> &out)
        : m_reader(options)
        , m_out(out)
    {
    }

    void compareRoots(xmlNode *root1, xmlNode *root2)
    {
        Level top1;
        Level top2;
        top1.items.push_back(m_reader.elementItem(root1));
        top2.items.push_back(m_reader.elementItem(root2));
        numberItems(top1);
        numberItems(top2);
        // Labels hash the element's identity, so roots of different names (or namespaces, under
        // ignorePrefixes) are never descended into: all of file 1 is reported removed and all of
        // file 2 added.
        if (top1.items[0].label == top2.items[0].label) {
            compareElements(top1, 0, top2, 0);
            return;
        }
        report(Kind::Removed, top1, 0, top2, -1);
        report(Kind::Added, top1, -1, top2, 0);
    }

private:
    ItemReader m_reader;
    QList<FullDifference> &m_out;

    // A difference about child i of level1 and child j of level2; -1 for
    // the side where it does not exist, placed by its parent there.
    void report(Kind kind, const Level &level1, int i, const Level &level2, int j)
    {
        FullDifference d;
        d.kind = kind;
        // The side that exists supplies the node type and name; when both exist, file 1's.
        const Item &item = i >= 0 ? level1.items[size_t(i)] : level2.items[size_t(j)];
        d.node = item.type;
        d.name = nameOf(item);
        // An absent side takes its parent's path, or "/" when the parent is the document itself,
        // whose level path is empty.
        d.path1 = i >= 0 ? pathOf(level1, i) : (level1.path.isEmpty() ? QStringLiteral("/") : level1.path);
        d.line1 = lineOf(level1, i);
        d.path2 = j >= 0 ? pathOf(level2, j) : (level2.path.isEmpty() ? QStringLiteral("/") : level2.path);
        d.line2 = lineOf(level2, j);
        // Elements and moves carry no values; a moved child's own differences come from the
        // compareElements call that follows its report.
        if (item.type != Node::Element && kind != Kind::Moved) {
            d.hasOld = i >= 0;
            d.hasNew = j >= 0;
            if (d.hasOld)
                d.oldValue = QString::fromUtf8(level1.items[size_t(i)].text);
            if (d.hasNew)
                d.newValue = QString::fromUtf8(level2.items[size_t(j)].text);
        }
        m_out.append(d);
    }

    // Like report, for an attribute: a null a1 or a2 marks the absent side, whose path is then its
    // element's path with no "/@" step. The name is written as file 1 spells it when it exists, so
    // under ignorePrefixes path2 may show a different prefix.
    void reportAttribute(Kind kind, const QString &path1, qint64 line1, const Attribute *a1, const QString &path2,
                         qint64 line2, const Attribute *a2)
    {
        FullDifference d;
        d.kind = kind;
        d.node = Node::Attribute;
        const Attribute *named = a1 ? a1 : a2;
        d.name = QString::fromUtf8(qualifiedName(reinterpret_cast<xmlNode *>(named->attribute)));
        d.path1 = a1 ? path1 + QStringLiteral("/@") + d.name : path1;
        d.line1 = line1;
        d.path2 = a2 ? path2 + QStringLiteral("/@")
                           + QString::fromUtf8(qualifiedName(reinterpret_cast<xmlNode *>(a2->attribute)))
                     : path2;
        d.line2 = line2;
        d.hasOld = a1;
        d.hasNew = a2;
        if (a1)
            d.oldValue = QString::fromUtf8(a1->value);
        if (a2)
            d.newValue = QString::fromUtf8(a2->value);
        m_out.append(d);
    }

    // Pairs attributes by identity (qualified name, or namespace URI and local name under
    // ignorePrefixes); attributesOf has already left out ignored ones, and order never counts.
    void compareAttributes(xmlNode *e1, const QString &path1, xmlNode *e2, const QString &path2)
    {
        const std::vector<Attribute> list1 = m_reader.attributesOf(e1);
        const std::vector<Attribute> list2 = m_reader.attributesOf(e2);
        // Attribute reports give the element's line in each file.
        const qint64 line1 = xmlGetLineNo(e1);
        const qint64 line2 = xmlGetLineNo(e2);
        QHash<QByteArray, const Attribute *> byName;
        for (const Attribute &attribute : list2)
            byName.insert(attribute.identity, &attribute);
        for (const Attribute &attribute : list1) {
            // take removes each matched file-2 entry, so what remains in byName afterwards is what
            // file 1 lacks: file 1 a='1' b='2' against file 2 b='3' c='4' reports a removed, b
            // changed, c added.
            const Attribute *other = byName.take(attribute.identity);
            if (!other)
                reportAttribute(Kind::Removed, path1, line1, &attribute, path2, line2, nullptr);
            else if (other->value != attribute.value)
                reportAttribute(Kind::Changed, path1, line1, &attribute, path2, line2, other);
        }
        for (const Attribute &attribute : list2) {
            if (byName.contains(attribute.identity))
                reportAttribute(Kind::Added, path1, line1, nullptr, path2, line2, &attribute);
        }
    }

    void compareElements(const Level &parent1, int i, const Level &parent2, int j)
    {
        const Item &item1 = parent1.items[size_t(i)];
        const Item &item2 = parent2.items[size_t(j)];
        // Equal subtree hashes stand for equal names, attributes and content under the options, so
        // nothing below is reported and the branch is not walked.
        if (item1.hash == item2.hash)
            return;
        Level level1;
        Level level2;
        level1.element = item1.node;
        level2.element = item2.node;
        level1.path = pathOf(parent1, i);
        level2.path = pathOf(parent2, j);
        compareAttributes(item1.node, level1.path, item2.node, level2.path);
        // Children are collected afresh; their element hashes come from the _private cache filled
        // when this element was hashed, so no subtree is hashed twice.
        m_reader.collectItems(item1.node, level1.items);
        m_reader.collectItems(item2.node, level2.items);
        compareChildren(level1, level2);
    }

    // A key found twice among siblings identifies neither.
    static void dropDuplicateKeys(Level &level)
    {
        QHash<quint64, int> seen;
        for (const Item &item : level.items) {
            if (item.key)
                ++seen[item.key];
        }
        // Clearing keyAttribute as well makes the child's XPath step fall back to its position,
        // and key 0 sends it to compareUnkeyed.
        for (Item &item : level.items) {
            if (item.key && seen.value(item.key) > 1) {
                item.key = 0;
                item.keyAttribute = nullptr;
            }
        }
    }

    void compareChildren(Level &level1, Level &level2)
    {
        // Duplicate keys are dropped before matching so they count as unkeyed in both passes;
        // compareUnkeyed then sees only the key-0 children, in document order.
        dropDuplicateKeys(level1);
        dropDuplicateKeys(level2);
        numberItems(level1);
        numberItems(level2);
        compareKeyed(level1, level2);
        compareUnkeyed(level1, level2);
    }

    void compareKeyed(const Level &level1, const Level &level2)
    {
        QHash<quint64, int> place2;
        for (size_t j = 0; j < level2.items.size(); ++j) {
            if (level2.items[j].key)
                place2.insert(level2.items[j].key, int(j));
        }
        // Nothing keyed on either side: the pass has nothing to do.
        if (place2.isEmpty() && std::none_of(level1.items.begin(), level1.items.end(),
                                             [](const Item &item) { return item.key != 0; }))
            return;
        std::vector<IndexPair> pairs;
        for (size_t i = 0; i < level1.items.size(); ++i) {
            const Item &item = level1.items[i];
            if (!item.key)
                continue;
            const int j = place2.value(item.key, -1);
            if (j < 0) {
                report(Kind::Removed, level1, int(i), level2, -1);
                continue;
            }
            // Removing a matched key leaves in place2 only the file-2 children that file 1 lacks,
            // reported added at the end.
            place2.remove(item.key);
            pairs.emplace_back(int(i), j);
        }
        // What keeps its order is the longest run increasing in file 2;
        // every other keyed child moved.
        std::vector<int> columns;
        for (const IndexPair &pair : pairs)
            columns.push_back(pair.second);
        std::vector<bool> stays(pairs.size(), false);
        // longestIncreasingRun returns positions in columns: pairs whose file-2 places are 0, 2, 1
        // keep a run of two, and the one child outside it is reported moved.
        for (int k : xmldiff::longestIncreasingRun(columns))
            stays[size_t(k)] = true;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (!stays[k])
                report(Kind::Moved, level1, pairs[k].first, level2, pairs[k].second);
            // A moved child is still compared, so its own changes follow the move report.
            compareElements(level1, pairs[k].first, level2, pairs[k].second);
        }
        // QHash iterates in no fixed order, so the added places are sorted to report them in
        // file-2 order.
        std::vector<int> added(place2.cbegin(), place2.cend());
        std::sort(added.begin(), added.end());
        for (int j : added)
            report(Kind::Added, level1, -1, level2, j);
    }

    void compareUnkeyed(const Level &level1, const Level &level2)
    {
        std::vector<int> index1;
        std::vector<int> index2;
        std::vector<quint64> hashes1;
        std::vector<quint64> hashes2;
        // index1 and index2 map positions in the hash lists back to item indices; the subsequence
        // works on the hash lists alone.
        for (size_t i = 0; i < level1.items.size(); ++i) {
            if (!level1.items[i].key) {
                index1.push_back(int(i));
                hashes1.push_back(level1.items[i].hash);
            }
        }
        for (size_t j = 0; j < level2.items.size(); ++j) {
            if (!level2.items[j].key) {
                index2.push_back(int(j));
                hashes2.push_back(level2.items[j].hash);
            }
        }
        // Children in the common subsequence have equal hashes and need no report; pair.first and
        // pair.second are positions in index1 and index2, not item indices.
        const std::vector<IndexPair> same = xmldiff::commonSubsequence(hashes1, hashes2);
        int from1 = 0;
        int from2 = 0;
        for (const IndexPair &pair : same) {
            pairGap(level1, index1, from1, pair.first, level2, index2, from2, pair.second);
            from1 = pair.first + 1;
            from2 = pair.second + 1;
        }
        // The tail after the last common child is one more gap; with no common children it is the
        // whole of both lists.
        pairGap(level1, index1, from1, int(index1.size()), level2, index2, from2, int(index2.size()));
    }

    // Between two equal children: pairs by label in order (an element by
    // name, text with text), compares each pair; the rest were removed or
    // added.
    void pairGap(const Level &level1, const std::vector<int> &index1, int from1, int to1, const Level &level2,
                 const std::vector<int> &index2, int from2, int to2)
    {
        // Adjacent common children leave an empty gap.
        if (from1 == to1 && from2 == to2)
            return;
        // Filling from the end makes back() the earliest file-2 position, so children of one label
        // pair first with first: a gap of <a/><b/> in file 1 and <b/><a/> in file 2 pairs a with a
        // and b with b, with no move.
        QHash<quint64, std::vector<int>> waiting; // label -> file 2 positions, reversed
        for (int k = to2 - 1; k >= from2; --k)
            waiting[level2.items[size_t(index2[size_t(k)])].label].push_back(index2[size_t(k)]);
        std::vector<bool> paired2(level2.items.size(), false);
        for (int k = from1; k < to1; ++k) {
            const int i = index1[size_t(k)];
            const Item &item = level1.items[size_t(i)];
            auto found = waiting.find(item.label);
            if (found == waiting.end() || found->empty()) {
                report(Kind::Removed, level1, i, level2, -1);
                continue;
            }
            const int j = found->back();
            found->pop_back();
            paired2[size_t(j)] = true;
            // Paired elements descend; a paired text, comment or PI whose text differs is one
            // change.
            if (item.type == Node::Element)
                compareElements(level1, i, level2, j);
            else if (item.hash != level2.items[size_t(j)].hash)
                report(Kind::Changed, level1, i, level2, j);
        }
        // File-2 children of the gap left unpaired are reported added after the removals, in
        // file-2 order.
        for (int k = from2; k < to2; ++k) {
            const int j = index2[size_t(k)];
            if (!paired2[size_t(j)])
                report(Kind::Added, level1, -1, level2, j);
        }
    }
};

} // namespace

FullDiffResult compareXmlFull(const QString &path1, const QString &path2, const FullDiffOptions &options)
{
    FullDiffResult result;
    XmlTreeResult tree1 = readXmlTree(path1);
    // A read error returns ok false with that file's error; file 2 is read only after file 1
    // loaded.
    if (!tree1.doc) {
        result.error = tree1.error;
        return result;
    }
    XmlTreeResult tree2 = readXmlTree(path2);
    if (!tree2.doc) {
        result.error = tree2.error;
        return result;
    }
    xmlNode *root1 = xmlDocGetRootElement(tree1.doc.get());
    xmlNode *root2 = xmlDocGetRootElement(tree2.doc.get());
    // The comparison appends straight into the result's list; ok is set only once it has run.
    Comparison(options, result.differences).compareRoots(root1, root2);
    result.ok = true;
    return result;
}

QStringList attributeNameList(const QString &text)
{
    // Built once; each run of ";", "," and whitespace is one separator, so "id; name,,x" gives id,
    // name and x.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QString kindText(FullDifference::Kind kind)
{
    switch (kind) {
    case Kind::Added:
        return QStringLiteral("added");
    case Kind::Removed:
        return QStringLiteral("removed");
    case Kind::Changed:
        return QStringLiteral("changed");
    case Kind::Moved:
        return QStringLiteral("moved");
    }
    // A value outside the enum falls through to an empty string, as in nodeText.
    return QString();
}

QString nodeText(FullDifference::Node node)
{
    switch (node) {
    case Node::Element:
        return QStringLiteral("element");
    case Node::Attribute:
        return QStringLiteral("attribute");
    case Node::Text:
        return QStringLiteral("text");
    case Node::Comment:
        return QStringLiteral("comment");
    case Node::ProcessingInstruction:
        return QStringLiteral("processing-instruction");
    }
    return QString();
}

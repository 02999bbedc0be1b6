#include "core/xmldiff/FullDiff.h"

#include "core/xmldiff/SequenceMatch.h"
#include "core/xmldiff/XmlTree.h"

#include <QHash>

#include <libxml/entities.h>

#include <cstring>
#include <vector>

using xmldiff::IndexPair;

namespace {

using Node = FullDifference::Node;
using Kind = FullDifference::Kind;

// FNV-1a over bytes, then a final mix; 64 bits make a collision between two
// different subtrees of one comparison (which would report them equal)
// negligible.
constexpr quint64 kSeed = 14695981039346656037ull;

quint64 hashBytes(const char *data, size_t size, quint64 h = kSeed)
{
    for (size_t i = 0; i < size; ++i)
        h = (h ^ quint8(data[i])) * 1099511628211ull;
    return h;
}

quint64 hashText(const xmlChar *text, quint64 h = kSeed)
{
    return text ? hashBytes(reinterpret_cast<const char *>(text), std::strlen(reinterpret_cast<const char *>(text)), h)
                : h;
}

quint64 mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

quint64 combine(quint64 h, quint64 value)
{
    return mix(h ^ (value + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
}

QString text(const xmlChar *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

QByteArray qualifiedName(const xmlNode *node)
{
    QByteArray name;
    if (node->ns && node->ns->prefix) {
        name = reinterpret_cast<const char *>(node->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char *>(node->name);
    return name;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArray collapsed(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    bool pendingSpace = false;
    for (char c : value) {
        if (isSpace(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

bool isBlank(const QByteArray &value)
{
    return std::all_of(value.begin(), value.end(), isSpace);
}

// One child as compared: an element, merged text, a comment or a PI.
struct Item
{
    xmlNode *node = nullptr;
    Node type = Node::Element;
    quint64 label = 0;     // what must agree for two children to pair
    quint64 hash = 0;      // the whole subtree
    quint64 key = 0;       // 0: no key
    xmlAttr *keyAttribute = nullptr;
    QByteArray text;       // text, comment or PI content, as compared
};

// The children of one element, with the XPath steps worked out on demand.
struct Level
{
    xmlNode *element = nullptr;
    QString path;
    std::vector<Item> items;
    std::vector<int> positions; // 1-based among items of the same label
    QHash<quint64, int> counts;
};

struct Attribute
{
    QByteArray identity;
    xmlAttr *attribute = nullptr;
    QByteArray value;
};

class Comparison
{
public:
    Comparison(const FullDiffOptions &options, QList<FullDifference> &out)
        : m_options(options)
        , m_out(out)
    {
        for (const QString &name : options.keys)
            m_keys.push_back(name.toUtf8());
        for (const QString &name : options.ignoredAttributes)
            m_ignored.push_back(name.toUtf8());
    }

    void compareRoots(xmlNode *root1, xmlNode *root2)
    {
        Level top1;
        Level top2;
        top1.items.push_back(elementItem(root1));
        top2.items.push_back(elementItem(root2));
        numberItems(top1);
        numberItems(top2);
        if (top1.items[0].label == top2.items[0].label) {
            compareElements(top1, 0, top2, 0);
            return;
        }
        report(Kind::Removed, top1, 0, top2, -1);
        report(Kind::Added, top1, -1, top2, 0);
    }

private:
    const FullDiffOptions &m_options;
    QList<FullDifference> &m_out;
    std::vector<QByteArray> m_keys;
    std::vector<QByteArray> m_ignored;

    bool isIgnored(const xmlAttr *attribute) const
    {
        for (const QByteArray &name : m_ignored) {
            if (name == reinterpret_cast<const char *>(attribute->name)
                || name == qualifiedName(reinterpret_cast<const xmlNode *>(attribute)))
                return true;
        }
        return false;
    }

    QByteArray identity(const xmlNode *node) const
    {
        if (!m_options.ignorePrefixes)
            return qualifiedName(node);
        QByteArray name = "{";
        if (node->ns && node->ns->href)
            name += reinterpret_cast<const char *>(node->ns->href);
        name += '}';
        name += reinterpret_cast<const char *>(node->name);
        return name;
    }

    static QByteArray valueOf(xmlAttr *attribute)
    {
        xmlNode *child = attribute->children;
        if (child && !child->next && child->type == XML_TEXT_NODE)
            return QByteArray(reinterpret_cast<const char *>(child->content));
        xmlChar *value = xmlNodeListGetString(attribute->doc, child, 1);
        QByteArray out(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return out;
    }

    std::vector<Attribute> attributesOf(xmlNode *element) const
    {
        std::vector<Attribute> out;
        for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
            if (!isIgnored(attribute))
                out.push_back({identity(reinterpret_cast<xmlNode *>(attribute)), attribute, valueOf(attribute)});
        }
        return out;
    }

    Item elementItem(xmlNode *element)
    {
        Item item;
        item.node = element;
        item.type = Node::Element;
        const QByteArray name = identity(element);
        item.label = hashBytes(name.constData(), size_t(name.size()), hashBytes("e", 1));
        item.hash = hashOf(element, item.label);
        for (const QByteArray &keyName : m_keys) {
            for (xmlAttr *attribute = element->properties; attribute && !item.keyAttribute;
                 attribute = attribute->next) {
                if (keyName == reinterpret_cast<const char *>(attribute->name)
                    || keyName == qualifiedName(reinterpret_cast<xmlNode *>(attribute))) {
                    item.keyAttribute = attribute;
                    const QByteArray value = valueOf(attribute);
                    item.key = combine(combine(item.label, hashBytes(keyName.constData(), size_t(keyName.size()))),
                                       hashBytes(value.constData(), size_t(value.size())));
                }
            }
            if (item.keyAttribute)
                break;
        }
        return item;
    }

    // The subtree's hash, kept in the node's _private: each element is
    // hashed once however often its parents' children are listed.
    quint64 hashOf(xmlNode *element, quint64 label)
    {
        if (element->_private)
            return quint64(reinterpret_cast<quintptr>(element->_private));
        quint64 attributes = 0; // a sum, so that their order does not count
        for (const Attribute &attribute : attributesOf(element)) {
            attributes += mix(hashBytes(attribute.value.constData(), size_t(attribute.value.size()),
                                        hashBytes(attribute.identity.constData(), size_t(attribute.identity.size()))));
        }
        quint64 h = combine(label, attributes);
        std::vector<Item> items;
        collectItems(element, items);
        for (const Item &item : items)
            h = combine(h, item.hash);
        h |= 1; // never 0, which marks "not hashed yet"
        element->_private = reinterpret_cast<void *>(quintptr(h));
        return h;
    }

    void appendText(std::vector<Item> &items, bool &textOpen, const xmlChar *content, xmlNode *node)
    {
        if (!textOpen) {
            Item item;
            item.node = node;
            item.type = Node::Text;
            item.label = hashBytes("t", 1);
            items.push_back(item);
            textOpen = true;
        }
        items.back().text += reinterpret_cast<const char *>(content);
    }

    // Children in document order; entity references are read through to
    // the internal entity's content; adjacent text is one item.
    void gather(xmlNode *first, std::vector<Item> &items, bool &textOpen, bool &hasElements, int depth)
    {
        for (xmlNode *child = first; child; child = child->next) {
            switch (child->type) {
            case XML_ELEMENT_NODE:
                items.push_back(elementItem(child));
                textOpen = false;
                hasElements = true;
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                appendText(items, textOpen, child->content, child);
                break;
            case XML_ENTITY_REF_NODE: {
                const xmlEntity *entity = xmlGetDocEntity(child->doc, child->name);
                // libxml2 bounds entity nesting while parsing; the depth
                // check only guards against a loop it let through.
                if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY && depth < 64)
                    gather(entity->children, items, textOpen, hasElements, depth + 1);
                break;
            }
            case XML_COMMENT_NODE:
                textOpen = false;
                if (!m_options.ignoreComments) {
                    Item item;
                    item.node = child;
                    item.type = Node::Comment;
                    item.label = hashBytes("c", 1);
                    item.text = reinterpret_cast<const char *>(child->content);
                    items.push_back(item);
                }
                break;
            case XML_PI_NODE:
                textOpen = false;
                if (!m_options.ignoreProcessingInstructions) {
                    Item item;
                    item.node = child;
                    item.type = Node::ProcessingInstruction;
                    item.label = hashText(child->name, hashBytes("p", 1));
                    item.text = reinterpret_cast<const char *>(child->content);
                    items.push_back(item);
                }
                break;
            default:
                break;
            }
        }
    }

    void collectItems(xmlNode *element, std::vector<Item> &items)
    {
        bool textOpen = false;
        bool hasElements = false;
        gather(element->children, items, textOpen, hasElements, 0);
        std::erase_if(items, [&](Item &item) {
            if (item.type != Node::Text)
                return false;
            if (m_options.ignoreWhitespace)
                item.text = collapsed(item.text);
            return isBlank(item.text) && (hasElements || m_options.ignoreWhitespace);
        });
        for (Item &item : items) {
            if (item.type != Node::Element)
                item.hash = hashBytes(item.text.constData(), size_t(item.text.size()), item.label);
        }
    }

    static void numberItems(Level &level)
    {
        level.positions.resize(level.items.size());
        for (size_t i = 0; i < level.items.size(); ++i)
            level.positions[i] = ++level.counts[level.items[i].label];
    }

    static QString quoted(const QString &value)
    {
        if (!value.contains(u'\''))
            return u'\'' + value + u'\'';
        if (!value.contains(u'"'))
            return u'"' + value + u'"';
        QStringList parts;
        for (const QString &piece : value.split(u'\''))
            parts << u'\'' + piece + u'\'';
        return QStringLiteral("concat(%1)").arg(parts.join(QStringLiteral(", \"'\", ")));
    }

    static QString step(const Level &level, int index)
    {
        const Item &item = level.items[size_t(index)];
        QString name;
        switch (item.type) {
        case Node::Element:
            name = QString::fromUtf8(qualifiedName(item.node));
            if (item.keyAttribute) {
                return name + QStringLiteral("[@%1=%2]").arg(
                                  QString::fromUtf8(qualifiedName(reinterpret_cast<xmlNode *>(item.keyAttribute))),
                                  quoted(QString::fromUtf8(valueOf(item.keyAttribute))));
            }
            break;
        case Node::Text:
            name = QStringLiteral("text()");
            break;
        case Node::Comment:
            name = QStringLiteral("comment()");
            break;
        case Node::ProcessingInstruction:
            name = QStringLiteral("processing-instruction(%1)").arg(quoted(text(item.node->name)));
            break;
        case Node::Attribute:
            break;
        }
        if (level.counts.value(item.label) > 1)
            name += QStringLiteral("[%1]").arg(level.positions[size_t(index)]);
        return name;
    }

    static QString pathOf(const Level &level, int index)
    {
        return level.path + u'/' + step(level, index);
    }

    static qint64 lineOf(const Level &level, int index)
    {
        const qint64 parentLine = level.element ? xmlGetLineNo(level.element) : 0;
        if (index < 0)
            return parentLine;
        const Item &item = level.items[size_t(index)];
        // Nodes of an entity's content carry the DTD's lines: the place
        // is the element holding the reference.
        if (level.element && item.node->parent != level.element)
            return parentLine;
        const qint64 line = xmlGetLineNo(item.node);
        if (item.type != Node::Text)
            return line > 0 ? line : parentLine;
        // libxml2 gives a text node the line where it ends.
        const qint64 start = line - std::count(item.node->content, item.node->content + xmlStrlen(item.node->content),
                                               xmlChar('\n'));
        return std::max(start, parentLine);
    }

    static QString nameOf(const Item &item)
    {
        switch (item.type) {
        case Node::Element:
            return QString::fromUtf8(qualifiedName(item.node));
        case Node::Text:
            return QStringLiteral("#text");
        case Node::Comment:
            return QStringLiteral("#comment");
        case Node::ProcessingInstruction:
            return text(item.node->name);
        case Node::Attribute:
            break;
        }
        return QString();
    }

    // A difference about child i of level1 and child j of level2; -1 for
    // the side where it does not exist, placed by its parent there.
    void report(Kind kind, const Level &level1, int i, const Level &level2, int j)
    {
        FullDifference d;
        d.kind = kind;
        const Item &item = i >= 0 ? level1.items[size_t(i)] : level2.items[size_t(j)];
        d.node = item.type;
        d.name = nameOf(item);
        d.path1 = i >= 0 ? pathOf(level1, i) : (level1.path.isEmpty() ? QStringLiteral("/") : level1.path);
        d.line1 = lineOf(level1, i);
        d.path2 = j >= 0 ? pathOf(level2, j) : (level2.path.isEmpty() ? QStringLiteral("/") : level2.path);
        d.line2 = lineOf(level2, j);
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

    void compareAttributes(xmlNode *e1, const QString &path1, xmlNode *e2, const QString &path2)
    {
        const std::vector<Attribute> list1 = attributesOf(e1);
        const std::vector<Attribute> list2 = attributesOf(e2);
        const qint64 line1 = xmlGetLineNo(e1);
        const qint64 line2 = xmlGetLineNo(e2);
        QHash<QByteArray, const Attribute *> byName;
        for (const Attribute &attribute : list2)
            byName.insert(attribute.identity, &attribute);
        for (const Attribute &attribute : list1) {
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
        if (item1.hash == item2.hash)
            return;
        Level level1;
        Level level2;
        level1.element = item1.node;
        level2.element = item2.node;
        level1.path = pathOf(parent1, i);
        level2.path = pathOf(parent2, j);
        compareAttributes(item1.node, level1.path, item2.node, level2.path);
        collectItems(item1.node, level1.items);
        collectItems(item2.node, level2.items);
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
        for (Item &item : level.items) {
            if (item.key && seen.value(item.key) > 1) {
                item.key = 0;
                item.keyAttribute = nullptr;
            }
        }
    }

    void compareChildren(Level &level1, Level &level2)
    {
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
            place2.remove(item.key);
            pairs.emplace_back(int(i), j);
        }
        // What keeps its order is the longest run increasing in file 2;
        // every other keyed child moved.
        std::vector<int> columns;
        for (const IndexPair &pair : pairs)
            columns.push_back(pair.second);
        std::vector<bool> stays(pairs.size(), false);
        for (int k : xmldiff::longestIncreasingRun(columns))
            stays[size_t(k)] = true;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (!stays[k])
                report(Kind::Moved, level1, pairs[k].first, level2, pairs[k].second);
            compareElements(level1, pairs[k].first, level2, pairs[k].second);
        }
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
        const std::vector<IndexPair> same = xmldiff::commonSubsequence(hashes1, hashes2);
        int from1 = 0;
        int from2 = 0;
        for (const IndexPair &pair : same) {
            pairGap(level1, index1, from1, pair.first, level2, index2, from2, pair.second);
            from1 = pair.first + 1;
            from2 = pair.second + 1;
        }
        pairGap(level1, index1, from1, int(index1.size()), level2, index2, from2, int(index2.size()));
    }

    // Between two equal children: pairs by label in order (an element by
    // name, text with text), compares each pair; the rest were removed or
    // added.
    void pairGap(const Level &level1, const std::vector<int> &index1, int from1, int to1, const Level &level2,
                 const std::vector<int> &index2, int from2, int to2)
    {
        if (from1 == to1 && from2 == to2)
            return;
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
            if (item.type == Node::Element)
                compareElements(level1, i, level2, j);
            else if (item.hash != level2.items[size_t(j)].hash)
                report(Kind::Changed, level1, i, level2, j);
        }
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
    Comparison(options, result.differences).compareRoots(root1, root2);
    result.ok = true;
    return result;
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

#pragma once

#include "core/xmldiff/FullDiff.h"

#include <QByteArray>
#include <QHash>

#include <libxml/tree.h>

#include <deque>
#include <vector>

// The children of an element as the full comparison sees them: elements with
// their subtree hash and key, merged text, comments and PIs, under the
// comparison's options; and the XPath and line of each.
namespace xmldiff {

// One child as compared: an element, merged text, a comment or a PI.
struct Item
{
    xmlNode *node = nullptr;
    FullDifference::Node type = FullDifference::Node::Element;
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

// FNV-1a's offset basis, where every hash starts.
inline constexpr quint64 kHashSeed = 14695981039346656037ull;

// Lists children and hashes subtrees under one set of options.
class ItemReader
{
public:
    explicit ItemReader(const FullDiffOptions &options);

    // The attribute's value, entities expanded.
    static QByteArray valueOf(xmlAttr *attribute);
    // The attributes compared, in document order.
    std::vector<Attribute> attributesOf(xmlNode *element) const;
    // The element as a child, its subtree hashed. `depth` tells the
    // hashing which of its kept vectors is free.
    Item elementItem(xmlNode *element, int depth = 0);
    // The children as compared, appended to `items`.
    void collectItems(xmlNode *element, std::vector<Item> &items, int depth = 0);

private:
    bool isIgnored(const xmlAttr *attribute) const;
    QByteArray identity(const xmlNode *node) const;
    quint64 hashIdentity(const xmlNode *node, quint64 h = kHashSeed) const;
    static quint64 hashValue(xmlAttr *attribute, quint64 h = kHashSeed);
    quint64 hashOf(xmlNode *element, quint64 label, int depth);
    void appendText(std::vector<Item> &items, bool &textOpen, const xmlChar *content, xmlNode *node);
    void gather(xmlNode *first, std::vector<Item> &items, bool &textOpen, bool &hasElements, int depth,
                int entityDepth);

    const FullDiffOptions &m_options;
    std::vector<QByteArray> m_keys;
    std::vector<QByteArray> m_ignored;
    // A deque: growing it keeps the vectors of outer calls in place.
    std::deque<std::vector<Item>> m_scratch;
};

// Numbers each item among the items of its label, for the paths.
void numberItems(Level &level);
// The XPath of item `index` of `level`, and its line; index -1 gives the
// level's element (its line, 0 above the root).
QString pathOf(const Level &level, int index);
qint64 lineOf(const Level &level, int index);
QString nameOf(const Item &item);
QByteArray qualifiedName(const xmlNode *node);

} // namespace xmldiff

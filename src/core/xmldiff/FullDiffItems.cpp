/*
 * Turns libxml2 nodes into the items the comparison matches: for each element a label from its
 * identity, a subtree hash and perhaps a key, and for each element's children a flat list in which
 * adjacent text is merged, entity references are read through and ignored or blank nodes are
 * dropped. Subtree hashes sum attribute hashes, so attribute order never counts, then combine
 * child hashes in order, and are cached in each element's _private so each subtree is hashed once.
 * numberItems, pathOf and lineOf turn an item's place in its level into the XPath step and line of
 * a report.
 */
#include "core/xmldiff/FullDiffItems.h"

#include <libxml/entities.h>

#include <algorithm>
#include <cstring>

namespace xmldiff {

namespace {

using Node = FullDifference::Node;

// FNV-1a over bytes, then a final mix; 64 bits make a collision between two
// different subtrees of one comparison (which would report them equal)
// negligible.
quint64 hashBytes(const char *data, size_t size, quint64 h = kHashSeed)
{
    // Passing h in chains calls, so hashing two pieces in turn equals hashing their concatenation;
    // an empty range returns h unchanged.
    for (size_t i = 0; i < size; ++i)
        h = (h ^ quint8(data[i])) * 1099511628211ull;
    return h;
}

quint64 hashText(const xmlChar *text, quint64 h = kHashSeed)
{
    // A null text hashes like an empty one: h comes back unchanged.
    return text ? hashBytes(reinterpret_cast<const char *>(text), std::strlen(reinterpret_cast<const char *>(text)), h)
                : h;
}

quint64 mix(quint64 h)
{
    // Shifts and multiplies spread each input bit over many output bits before values are summed
    // or combined.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

quint64 combine(quint64 h, quint64 value)
{
    // Order-dependent: combining a then b differs from b then a, which is why child order counts
    // in a subtree hash.
    return mix(h ^ (value + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
}

QString text(const xmlChar *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

} // namespace

QByteArray qualifiedName(const xmlNode *node)
{
    QByteArray name;
    // Writes the name as the document spells it: "p:x" under a prefix, "x" with no namespace or a
    // default one.
    if (node->ns && node->ns->prefix) {
        name = reinterpret_cast<const char *>(node->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char *>(node->name);
    return name;
}

namespace {

// Whether the node's name, with or without its prefix, is `want`.
bool isNamed(const xmlNode *node, const QByteArray &want)
{
    const QByteArrayView name(reinterpret_cast<const char *>(node->name));
    // A bare wanted name matches whatever the prefix; a prefixed one only that prefix: node p:x
    // matches "x" and "p:x" but not "q:x".
    if (want == name)
        return true;
    if (!node->ns || !node->ns->prefix)
        return false;
    const QByteArrayView prefix(reinterpret_cast<const char *>(node->ns->prefix));
    return want.size() == prefix.size() + 1 + name.size() && want.startsWith(prefix) && want[prefix.size()] == ':'
           && want.endsWith(name);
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
            // pendingSpace is raised only once out holds text and written only before a later
            // non-space, so "  a \n b  " gives "a b".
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
    // Empty text counts as blank, so text collapsed to nothing is dropped.
    return std::all_of(value.begin(), value.end(), isSpace);
}

} // namespace

ItemReader::ItemReader(const FullDiffOptions &options)
    : m_options(options)
{
    // Names are converted to UTF-8 once, so each later match against libxml2's UTF-8 names is a
    // byte comparison.
    for (const QString &name : options.keys)
        m_keys.push_back(name.toUtf8());
    for (const QString &name : options.ignoredAttributes)
        m_ignored.push_back(name.toUtf8());
}

bool ItemReader::isIgnored(const xmlAttr *attribute) const
{
    // Matched with and without the attribute's prefix, so "id" also ignores p:id.
    for (const QByteArray &name : m_ignored) {
        if (isNamed(reinterpret_cast<const xmlNode *>(attribute), name))
            return true;
    }
    return false;
}

QByteArray ItemReader::identity(const xmlNode *node) const
{
    // By default "p:x"; with ignorePrefixes "{uri}x", so p:x and q:x bound to one URI agree, and
    // an attribute with no namespace becomes "{}x".
    if (!m_options.ignorePrefixes)
        return qualifiedName(node);
    QByteArray name = "{";
    if (node->ns && node->ns->href)
        name += reinterpret_cast<const char *>(node->ns->href);
    name += '}';
    name += reinterpret_cast<const char *>(node->name);
    return name;
}

// The hash of identity(node), without building it: FNV-1a over the pieces
// is FNV-1a over their concatenation.
quint64 ItemReader::hashIdentity(const xmlNode *node, quint64 h) const
{
    if (m_options.ignorePrefixes) {
        h = hashBytes("{", 1, h);
        if (node->ns && node->ns->href)
            h = hashText(node->ns->href, h);
        h = hashBytes("}", 1, h);
    } else if (node->ns && node->ns->prefix) {
        // Prefix, then ':', then the name below: the same bytes qualifiedName writes.
        h = hashBytes(":", 1, hashText(node->ns->prefix, h));
    }
    return hashText(node->name, h);
}

QByteArray ItemReader::valueOf(xmlAttr *attribute)
{
    xmlNode *child = attribute->children;
    // The usual single text child is copied directly.
    if (child && !child->next && child->type == XML_TEXT_NODE)
        return QByteArray(reinterpret_cast<const char *>(child->content));
    // Otherwise the children are joined with entity references substituted; the buffer libxml2
    // returns is freed here, and a null result gives an empty array.
    xmlChar *value = xmlNodeListGetString(attribute->doc, child, 1);
    QByteArray out(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return out;
}

// The value's hash; an attribute value is nearly always one text node,
// hashed where it lies.
quint64 ItemReader::hashValue(xmlAttr *attribute, quint64 h)
{
    xmlNode *child = attribute->children;
    // No children hashes like an empty value.
    if (!child)
        return h;
    if (!child->next && child->type == XML_TEXT_NODE)
        return hashText(child->content, h);
    const QByteArray value = valueOf(attribute);
    return hashBytes(value.constData(), size_t(value.size()), h);
}

std::vector<Attribute> ItemReader::attributesOf(xmlNode *element) const
{
    std::vector<Attribute> out;
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        // Ignored attributes are left out here, so compareAttributes never sees them; the rest
        // keep document order.
        if (!isIgnored(attribute))
            out.push_back({identity(reinterpret_cast<xmlNode *>(attribute)), attribute, valueOf(attribute)});
    }
    return out;
}

Item ItemReader::elementItem(xmlNode *element, int depth)
{
    Item item;
    item.node = element;
    item.type = Node::Element;
    // The "e" seed keeps element labels apart from the text, comment and PI labels seeded "t", "c"
    // and "p".
    item.label = hashIdentity(element, hashBytes("e", 1));
    item.hash = hashOf(element, item.label, depth);
    // Key names are tried in option order and the first one the element carries wins: with keys id
    // then name, an element carrying both is keyed by id.
    for (const QByteArray &keyName : m_keys) {
        for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
            if (isNamed(reinterpret_cast<const xmlNode *>(attribute), keyName)) {
                item.keyAttribute = attribute;
                // The key mixes label and key name with the value, so an equal value under another
                // element name or key attribute gives another key.
                item.key = combine(hashBytes(keyName.constData(), size_t(keyName.size()), item.label),
                                   hashValue(attribute));
                return item;
            }
        }
    }
    return item;
}

// The subtree's hash, kept in the node's _private: each element is hashed
// once however often its parents' children are listed. Its children are
// listed in a vector kept for each depth, with text left where the tree
// holds it: a vector and strings of its own for each element took a
// comparison of the 110 MB benchmark catalog with itself from 19 s to 44 s,
// most of it in the allocator.
quint64 ItemReader::hashOf(xmlNode *element, quint64 label, int depth)
{
    // A nonzero _private is a hash an earlier call stored for this node.
    if (element->_private)
        return quint64(reinterpret_cast<quintptr>(element->_private));
    quint64 attributes = 0; // a sum, so that their order does not count
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        if (!isIgnored(attribute))
            attributes += mix(hashValue(attribute, hashIdentity(reinterpret_cast<xmlNode *>(attribute))));
    }
    quint64 h = combine(label, attributes);
    // Slot depth holds this element's children; its child elements are hashed with slot depth + 1,
    // so this list is not cleared beneath it.
    if (m_scratch.size() <= size_t(depth))
        m_scratch.resize(size_t(depth) + 1);
    std::vector<Item> &items = m_scratch[size_t(depth)];
    items.clear();
    collectItems(element, items, depth + 1);
    // Text, comment and PI hashes were set by collectItems, element hashes by the recursion.
    for (const Item &item : items)
        h = combine(h, item.hash);
    h |= 1; // never 0, which marks "not hashed yet"
    element->_private = reinterpret_cast<void *>(quintptr(h));
    return h;
}

void ItemReader::appendText(std::vector<Item> &items, bool &textOpen, const xmlChar *content, xmlNode *node)
{
    const auto *data = reinterpret_cast<const char *>(content);
    if (!textOpen) {
        Item item;
        item.node = node;
        item.type = Node::Text;
        item.label = hashBytes("t", 1);
        // The tree outlives the items: no copy until text is merged.
        item.text = QByteArray::fromRawData(data, qsizetype(std::strlen(data)));
        items.push_back(item);
        textOpen = true;
        return;
    }
    // Appending to the open item, as "a" then a CDATA "b" giving "ab", keeps the first node for
    // path and line.
    items.back().text += data;
}

// Children in document order; entity references are read through to
// the internal entity's content; adjacent text is one item.
void ItemReader::gather(xmlNode *first, std::vector<Item> &items, bool &textOpen, bool &hasElements, int depth,
                        int entityDepth)
{
    for (xmlNode *child = first; child; child = child->next) {
        switch (child->type) {
        case XML_ELEMENT_NODE:
            items.push_back(elementItem(child, depth));
            // An element ends the text run, so text on either side of it stays two items.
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
            if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY && entityDepth < 64)
                gather(entity->children, items, textOpen, hasElements, depth, entityDepth + 1);
            break;
        }
        case XML_COMMENT_NODE:
            // A comment or PI ends the text run even when ignored, so the text around it stays two
            // items.
            textOpen = false;
            if (!m_options.ignoreComments) {
                Item item;
                item.node = child;
                item.type = Node::Comment;
                item.label = hashBytes("c", 1);
                item.text = QByteArray::fromRawData(reinterpret_cast<const char *>(child->content),
                                                    xmlStrlen(child->content));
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
                item.text = QByteArray::fromRawData(reinterpret_cast<const char *>(child->content),
                                                    xmlStrlen(child->content));
                items.push_back(item);
            }
            break;
        default:
            break;
        }
    }
}

void ItemReader::collectItems(xmlNode *element, std::vector<Item> &items, int depth)
{
    bool textOpen = false;
    bool hasElements = false;
    gather(element->children, items, textOpen, hasElements, depth, 0);
    std::erase_if(items, [&](Item &item) {
        if (item.type != Node::Text)
            return false;
        if (m_options.ignoreWhitespace)
            item.text = collapsed(item.text);
        // Whitespace-only text is dropped beside element children, or always under
        // ignoreWhitespace: in <a> <b/> </a> both spaces go; in <a> </a> the space stays unless
        // whitespace is ignored.
        return isBlank(item.text) && (hasElements || m_options.ignoreWhitespace);
    });
    for (Item &item : items) {
        if (item.type != Node::Element)
            item.hash = hashBytes(item.text.constData(), size_t(item.text.size()), item.label);
    }
}

void numberItems(Level &level)
{
    level.positions.resize(level.items.size());
    // A 1-based position among siblings of one label, with counts ending at each label's total:
    // labels a, text, a give positions 1, 1, 2 and a count of 2 for a; counts is only added to, so
    // each level is numbered once.
    for (size_t i = 0; i < level.items.size(); ++i)
        level.positions[i] = ++level.counts[level.items[i].label];
}

static QString quoted(const QString &value)
{
    // An XPath literal: single quotes, else double quotes, else concat of single-quoted pieces
    // with "'" between them, so it's "x" gives concat('it', "'", 's "x"').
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
        // A kept key names the child by value, as item[@id='7'], with no position; a child whose
        // key was dropped gets a position instead.
        if (item.keyAttribute) {
            return name + QStringLiteral("[@%1=%2]").arg(
                              QString::fromUtf8(qualifiedName(reinterpret_cast<xmlNode *>(item.keyAttribute))),
                              quoted(QString::fromUtf8(ItemReader::valueOf(item.keyAttribute))));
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
    // A position is written only when siblings share the label: a lone b is "b", the second of two
    // is "b[2]".
    if (level.counts.value(item.label) > 1)
        name += QStringLiteral("[%1]").arg(level.positions[size_t(index)]);
    return name;
}

QString pathOf(const Level &level, int index)
{
    // At the top the level path is empty, so the root's path is "/name".
    return level.path + u'/' + step(level, index);
}

qint64 lineOf(const Level &level, int index)
{
    const qint64 parentLine = level.element ? xmlGetLineNo(level.element) : 0;
    // An absent node is placed at its parent's line, 0 above the root.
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

QString nameOf(const Item &item)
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

} // namespace xmldiff

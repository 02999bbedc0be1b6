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

} // namespace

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

namespace {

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

} // namespace

ItemReader::ItemReader(const FullDiffOptions &options)
    : m_options(options)
{
    for (const QString &name : options.keys)
        m_keys.push_back(name.toUtf8());
    for (const QString &name : options.ignoredAttributes)
        m_ignored.push_back(name.toUtf8());
}

bool ItemReader::isIgnored(const xmlAttr *attribute) const
{
    for (const QByteArray &name : m_ignored) {
        if (name == reinterpret_cast<const char *>(attribute->name)
            || name == qualifiedName(reinterpret_cast<const xmlNode *>(attribute)))
            return true;
    }
    return false;
}

QByteArray ItemReader::identity(const xmlNode *node) const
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

QByteArray ItemReader::valueOf(xmlAttr *attribute)
{
    xmlNode *child = attribute->children;
    if (child && !child->next && child->type == XML_TEXT_NODE)
        return QByteArray(reinterpret_cast<const char *>(child->content));
    xmlChar *value = xmlNodeListGetString(attribute->doc, child, 1);
    QByteArray out(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return out;
}

std::vector<Attribute> ItemReader::attributesOf(xmlNode *element) const
{
    std::vector<Attribute> out;
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        if (!isIgnored(attribute))
            out.push_back({identity(reinterpret_cast<xmlNode *>(attribute)), attribute, valueOf(attribute)});
    }
    return out;
}

Item ItemReader::elementItem(xmlNode *element)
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
quint64 ItemReader::hashOf(xmlNode *element, quint64 label)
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

void ItemReader::appendText(std::vector<Item> &items, bool &textOpen, const xmlChar *content, xmlNode *node)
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
void ItemReader::gather(xmlNode *first, std::vector<Item> &items, bool &textOpen, bool &hasElements, int depth)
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

void ItemReader::collectItems(xmlNode *element, std::vector<Item> &items)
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

void numberItems(Level &level)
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
    if (level.counts.value(item.label) > 1)
        name += QStringLiteral("[%1]").arg(level.positions[size_t(index)]);
    return name;
}

QString pathOf(const Level &level, int index)
{
    return level.path + u'/' + step(level, index);
}

qint64 lineOf(const Level &level, int index)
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

#include "core/xmldiff/XmlEntities.h"

#include "core/xmldiff/XmlReadState.h"

#include <libxml/SAX2.h>
#include <libxml/hash.h>
#include <libxml/valid.h>

#include <algorithm>
#include <cstring>
#include <limits>

// An entity of ours, handed to libxml2 in place of another. Its text is
// writable memory: libxml2 clears the first byte of an entity whose text
// failed to parse.
class XmlEntities::Substitute
{
public:
    Substitute(const xmlChar *name, xmlEntityType type, QByteArrayView text)
        : m_text(text.toByteArray())
    {
        std::memset(&m_entity, 0, sizeof m_entity);
        m_entity.type = XML_ENTITY_DECL;
        m_entity.name = name;
        m_entity.etype = type;
        m_entity.content = reinterpret_cast<xmlChar *>(m_text.data());
        m_entity.length = int(m_text.size());
    }
    ~Substitute()
    {
        // libxml2 hangs the literal text of a declaration on the entity its
        // lookup returns, if it has none.
        xmlFree(m_entity.orig);
    }
    Substitute(const Substitute &) = delete;
    Substitute &operator=(const Substitute &) = delete;

    xmlEntityPtr get() { return &m_entity; }

private:
    xmlEntity m_entity;
    QByteArray m_text;
};

namespace {

const xmlChar kNoName[] = "";

xmlParserCtxtPtr parserOf(void *context)
{
    return static_cast<xmlParserCtxtPtr>(context);
}

QByteArrayView bytes(const xmlChar *text)
{
    return QByteArrayView(text, qsizetype(std::strlen(reinterpret_cast<const char *>(text))));
}

QString nameText(const xmlChar *name)
{
    return QString::fromUtf8(bytes(name));
}

QByteArray attributeKey(QByteArrayView element, QByteArrayView attribute)
{
    QByteArray key = element.toByteArray();
    key.append('\0');
    key.append(attribute);
    return key;
}

QString limitReason(const QString &what)
{
    return what + QStringLiteral(" This is a limit of this program, not a fault in the file.");
}

// The most attributes of one start tag in an entity's text, namespace
// declarations included: each is one "=" outside quotes. libxml2 parses an
// element in an entity's text from memory, whole, before anything is told,
// so this is counted before the entity expands.
int mostAttributesOfOneTag(QByteArrayView text)
{
    int most = 0;
    for (qsizetype at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) {
        const QByteArrayView rest = text.sliced(at);
        if (rest.startsWith("<!--") || rest.startsWith("<![CDATA[") || rest.startsWith("<?")) {
            const QByteArrayView end = rest.startsWith("<!--") ? "-->" : rest.startsWith("<?") ? "?>" : "]]>";
            at = text.indexOf(end, at);
            if (at < 0)
                break;
            continue;
        }
        int count = 0;
        char quote = 0;
        for (++at; at < text.size() && (quote || text[at] != '>'); ++at) {
            const char c = text[at];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=')
                ++count;
        }
        most = std::max(most, count);
        if (at >= text.size())
            break;
    }
    return most;
}

} // namespace

XmlEntities::XmlEntities()
    : m_nothingInText(std::make_unique<Substitute>(kNoName, XML_INTERNAL_PREDEFINED_ENTITY, ""))
    , m_nothingInAttribute(std::make_unique<Substitute>(kNoName, XML_INTERNAL_GENERAL_ENTITY, ""))
    , m_nothingParameter(std::make_unique<Substitute>(kNoName, XML_INTERNAL_PARAMETER_ENTITY, ""))
{
}

XmlEntities::~XmlEntities() = default;

// Once an entity is declared, libxml2 looks it up again to hang its literal
// text on it: that lookup expands nothing, and the declaration's entity (or
// none, when it was not processed) is what it is to get.
bool XmlEntities::consumeJustDeclared(const xmlChar *name)
{
    const bool just = m_justDeclared && name == m_justDeclared;
    m_justDeclared = nullptr;
    return just;
}

// Entities are looked up as their references are met, and those inside an
// entity's text each time it expands, at a parser depth above the
// reference's. So the entities still being expanded are those looked up at
// a lower depth since; one among them again is a reference to itself.
// A reference from the file itself counts all its entity would expand to
// at once, so a billion laughs is refused before it expands at all.
bool XmlEntities::admit(void *context, xmlEntityPtr entity)
{
    const xmlParserCtxtPtr ctxt = parserOf(context);
    while (!m_open.isEmpty() && m_open.last().depth >= ctxt->depth)
        m_open.removeLast();
    for (const Open &open : std::as_const(m_open)) {
        if (open.entity == entity) {
            refuse(context, QStringLiteral("The file is not well-formed XML: the entity '%1' refers to itself.")
                                .arg(nameText(entity->name)));
            return false;
        }
    }
    if (m_open.size() >= kXmlEntityDepthLimit) {
        refuse(context, limitReason(QStringLiteral("The file's entities nest more than %1 levels deep, "
                                                   "the most this program follows.")
                                        .arg(kXmlEntityDepthLimit)));
        return false;
    }
    if (m_open.isEmpty() && !withinBudget(context, expandedSize(ctxt->myDoc, entity, 0)))
        return false;
    if (entity->content && mostAttributesOfOneTag(bytes(entity->content)) > kXmlAttributeLimit) {
        refuse(context, tooManyAttributesReason());
        return false;
    }
    m_open.append(Open{entity, ctxt->depth});
    return true;
}

// Parameter entities expand in the DTD only, as text pushed before the
// parser rather than parsed at a depth of their own; each reference counts
// its replacement text, which bounds what nests inside it too.
bool XmlEntities::admitParameter(void *context, xmlEntityPtr entity)
{
    return withinBudget(context, entity->length);
}

bool XmlEntities::withinBudget(void *context, qint64 characters)
{
    const qint64 budget = std::max(kXmlMinimumExpansion, kXmlExpansionRatio * stateOf(context).size());
    m_expanded = std::min(m_expanded + characters, std::numeric_limits<qint64>::max() / 2);
    if (m_expanded <= budget)
        return true;
    refuse(context, limitReason(QStringLiteral("The file's entities expand to more than %1 characters, the most "
                                               "this program expands for a file of its size (%2 times the size, "
                                               "at least %3).")
                                    .arg(budget)
                                    .arg(kXmlExpansionRatio)
                                    .arg(kXmlMinimumExpansion)));
    return false;
}

// At most the characters a reference to `entity` expands to: its text with
// each reference to another entity replaced by what that one expands to (a
// character reference counts as written). A reference to itself, or
// nesting past the bound, counts nothing here: the expansion stops there.
// Sizes are kept once the DTD is read; before, a declaration still to come
// may change them, so they are kept for one measure only.
qint64 XmlEntities::expandedSize(xmlDocPtr document, xmlEntityPtr entity, int level)
{
    if (!entity->content || level > kXmlEntityDepthLimit)
        return 0;
    const auto known = m_sizes.find(entity);
    if (known != m_sizes.end())
        return std::max<qint64>(known->second, 0);
    m_sizes[entity] = -1;

    constexpr qint64 kMost = std::numeric_limits<qint64>::max() / 4;
    const QByteArrayView text = bytes(entity->content);
    qint64 size = 0;
    qsizetype semicolon = -1;
    for (qsizetype at = 0; at < text.size() && size < kMost;) {
        if (text[at] != '&' || (at + 1 < text.size() && text[at + 1] == '#')) {
            ++size;
            ++at;
            continue;
        }
        if (semicolon < at)
            semicolon = text.indexOf(';', at);
        if (semicolon < 0) {
            size += text.size() - at;
            break;
        }
        const QByteArray name = text.sliced(at + 1, semicolon - at - 1).toByteArray();
        const xmlEntityPtr inner = xmlGetDocEntity(document, reinterpret_cast<const xmlChar *>(name.constData()));
        if (inner && inner->etype == XML_INTERNAL_PREDEFINED_ENTITY)
            size += 1;
        else if (inner && inner->etype == XML_INTERNAL_GENERAL_ENTITY)
            size += std::min(expandedSize(document, inner, level + 1), kMost);
        at = semicolon + 1;
    }
    m_sizes[entity] = size;
    if (level == 0 && !m_dtdRead)
        m_sizes.clear();
    return size;
}

// XML leaves references to undeclared entities to a validating processor
// when the document has an external subset or parameter-entity references,
// unless it says standalone="yes"; libxml2 agrees only outside entity text.
bool XmlEntities::skipsUndeclared(void *context) const
{
    const xmlParserCtxtPtr document = stateOf(context).document;
    return document->standalone != 1 && (document->hasExternalSubset || document->hasPErefs);
}

// Past such a reference, later entity and attribute-list declarations may
// be overridden by what was not read, so they are not processed; a
// standalone document promises they are not.
void XmlEntities::parameterEntityNotRead(void *context)
{
    if (stateOf(context).document->standalone != 1)
        m_skipDeclarations = true;
}

// Text without markup or references reaches the SAX handler at once as a
// predefined entity; libxml2 would set up a parser for each reference to
// it, ten times slower.
xmlEntityPtr XmlEntities::textOf(xmlEntityPtr entity)
{
    const QByteArrayView text = entity->content ? bytes(entity->content) : QByteArrayView();
    if (text.contains('<') || text.contains('&') || text.contains("]]>"))
        return entity;
    std::unique_ptr<Substitute> &substitute = m_texts[entity];
    if (!substitute)
        substitute = std::make_unique<Substitute>(entity->name, XML_INTERNAL_PREDEFINED_ENTITY, text);
    return substitute->get();
}

// In an attribute value libxml2 takes only the first character of a
// predefined entity, so an empty one there is an ordinary entity.
xmlEntityPtr XmlEntities::nothing(bool inAttribute)
{
    return (inAttribute ? m_nothingInAttribute : m_nothingInText)->get();
}

xmlEntityPtr XmlEntities::getEntity(void *context, const xmlChar *name)
{
    const xmlParserCtxtPtr ctxt = parserOf(context);
    XmlReadState &state = stateOf(context);
    XmlEntities &self = state.entities;
    const xmlEntityPtr entity = xmlGetDocEntity(ctxt->myDoc, name);
    if (self.consumeJustDeclared(name))
        return entity;
    const bool inAttribute = ctxt->instate == XML_PARSER_ATTRIBUTE_VALUE;
    // The parse is being stopped; an answer keeps libxml2 from its own lookup.
    if (state.failed)
        return self.nothing(inAttribute);
    if (!entity)
        return self.skipsUndeclared(context) ? self.nothing(inAttribute) : nullptr;

    switch (entity->etype) {
    case XML_INTERNAL_GENERAL_ENTITY:
        if (!self.admit(context, entity))
            return self.nothing(inAttribute);
        return inAttribute ? entity : self.textOf(entity);
    case XML_EXTERNAL_GENERAL_PARSED_ENTITY:
        // Not read: in text its reference reads as nothing. In an attribute
        // value it is not well-formed, which libxml2 tells, reading nothing.
        return inAttribute ? entity : self.nothing(false);
    default:
        // Predefined; or unparsed, whose reference libxml2 refuses.
        return entity;
    }
}

xmlEntityPtr XmlEntities::getParameterEntity(void *context, const xmlChar *name)
{
    const xmlParserCtxtPtr ctxt = parserOf(context);
    XmlReadState &state = stateOf(context);
    XmlEntities &self = state.entities;
    const xmlEntityPtr entity = xmlGetParameterEntity(ctxt->myDoc, name);
    if (self.consumeJustDeclared(name))
        return entity;
    if (state.failed)
        return self.m_nothingParameter->get();
    if (!entity || entity->etype != XML_INTERNAL_PARAMETER_ENTITY) {
        // Undeclared in a standalone document: libxml2 tells the error.
        if (!entity && state.document->standalone == 1)
            return nullptr;
        self.parameterEntityNotRead(context);
        return self.m_nothingParameter->get();
    }
    return self.admitParameter(context, entity) ? entity : self.m_nothingParameter->get();
}

void XmlEntities::entityDecl(void *context, const xmlChar *name, int type, const xmlChar *publicId,
                             const xmlChar *systemId, xmlChar *content)
{
    XmlEntities &self = stateOf(context).entities;
    const bool internal = type == XML_INTERNAL_GENERAL_ENTITY || type == XML_INTERNAL_PARAMETER_ENTITY;
    self.m_justDeclared = internal ? name : nullptr;
    if (!self.m_skipDeclarations)
        xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

void XmlEntities::unparsedEntityDecl(void *context, const xmlChar *name, const xmlChar *publicId,
                                     const xmlChar *systemId, const xmlChar *notationName)
{
    if (!stateOf(context).entities.m_skipDeclarations)
        xmlSAX2UnparsedEntityDecl(context, name, publicId, systemId, notationName);
}

// libxml2 records defaults and types itself, whatever this hook does; a
// declaration not to be processed is noted here and undone later. Only the
// first declaration of an attribute counts.
void XmlEntities::attributeDecl(void *context, const xmlChar *element, const xmlChar *attribute, int, int,
                                const xmlChar *, xmlEnumerationPtr values)
{
    xmlFreeEnumeration(values);
    XmlEntities &self = stateOf(context).entities;
    const QByteArray key = attributeKey(bytes(element), bytes(attribute));
    if (self.m_declaredAttributes.contains(key))
        return;
    self.m_declaredAttributes.insert(key);
    if (self.m_skipDeclarations)
        self.m_ignoredAttributes.insert(key);
    // Each element of that name could get all of them as defaults.
    if (++self.m_attributesPerElement[bytes(element).toByteArray()] > kXmlAttributeLimit) {
        refuse(context, limitReason(QStringLiteral("The file declares more than %1 attributes for the element '%2', "
                                                   "the most this program reads on one element.")
                                        .arg(kXmlAttributeLimit)
                                        .arg(nameText(element))));
    }
}

// The types of attributes (which decide how values are normalised) are
// looked up from here on: the ignored ones go. Entity sizes are final now.
void XmlEntities::externalSubset(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    const xmlParserCtxtPtr ctxt = parserOf(context);
    XmlEntities &self = stateOf(context).entities;
    self.m_sizes.clear();
    self.m_dtdRead = true;
    if (!ctxt->attsSpecial)
        return;
    for (const QByteArray &key : self.m_ignoredAttributes) {
        const auto element = reinterpret_cast<const xmlChar *>(key.constData());
        xmlHashRemoveEntry2(ctxt->attsSpecial, element, element + std::strlen(key.constData()) + 1, nullptr);
    }
}

bool XmlEntities::ignoresDefault(QByteArrayView element, QByteArrayView attribute) const
{
    return m_ignoredAttributes.contains(attributeKey(element, attribute));
}

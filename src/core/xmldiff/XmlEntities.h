#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <libxml/entities.h>
#include <libxml/parser.h>

#include <memory>
#include <unordered_map>

// How the reader treats entities and the declarations a non-validating
// processor may not process. libxml2 would read an external entity the
// moment its lookup returns it; so the lookups here hand libxml2 entities
// of our own in its place (a "substitute"), and never an external one
// where it could be read. Its own lookup, which it tries after ours comes
// back empty, would read one too: ours answers for every declared name.
//
// The SAX hooks are static members; `context` is a parser context whose
// _private is the read state.
class XmlEntities
{
public:
    XmlEntities();
    ~XmlEntities();
    XmlEntities(const XmlEntities &) = delete;
    XmlEntities &operator=(const XmlEntities &) = delete;

    static xmlEntityPtr getEntity(void *context, const xmlChar *name);
    static xmlEntityPtr getParameterEntity(void *context, const xmlChar *name);
    static void entityDecl(void *context, const xmlChar *name, int type, const xmlChar *publicId,
                           const xmlChar *systemId, xmlChar *content);
    static void unparsedEntityDecl(void *context, const xmlChar *name, const xmlChar *publicId,
                                   const xmlChar *systemId, const xmlChar *notationName);
    static void attributeDecl(void *context, const xmlChar *element, const xmlChar *attribute, int type,
                              int defaultType, const xmlChar *defaultValue, xmlEnumerationPtr values);
    // Called once the internal subset is read, whether or not there is an
    // external one (which is never read).
    static void externalSubset(void *context, const xmlChar *name, const xmlChar *publicId,
                               const xmlChar *systemId);

    // Whether libxml2 gave `attribute` of `element` (qualified names as
    // written) a default from a declaration that is not to be processed.
    bool ignoresDefault(QByteArrayView element, QByteArrayView attribute) const;
    bool ignoresDefaults() const { return !m_ignoredAttributes.isEmpty(); }

private:
    class Substitute;
    struct Open
    {
        const xmlEntity *entity;
        int depth;
    };

    bool consumeJustDeclared(const xmlChar *name);
    bool admit(void *context, xmlEntityPtr entity);
    bool admitParameter(void *context, xmlEntityPtr entity);
    bool withinBudget(void *context, qint64 characters);
    qint64 expandedSize(xmlDocPtr document, xmlEntityPtr entity, int level);
    bool skipsUndeclared(void *context) const;
    void parameterEntityNotRead(void *context);
    xmlEntityPtr textOf(xmlEntityPtr entity);
    xmlEntityPtr nothing(bool inAttribute);

    qint64 m_expanded = 0;
    QVarLengthArray<Open, 16> m_open; // entities being expanded, outermost first
    std::unordered_map<const xmlEntity *, qint64> m_sizes; // -1 while being measured
    const xmlChar *m_justDeclared = nullptr;
    bool m_skipDeclarations = false;
    bool m_dtdRead = false;
    QSet<QByteArray> m_declaredAttributes; // "element NUL attribute"
    QHash<QByteArray, int> m_attributesPerElement;
    QSet<QByteArray> m_ignoredAttributes;
    std::unordered_map<const xmlEntity *, std::unique_ptr<Substitute>> m_texts;
    std::unique_ptr<Substitute> m_nothingInText;
    std::unique_ptr<Substitute> m_nothingInAttribute;
    std::unique_ptr<Substitute> m_nothingParameter;
};

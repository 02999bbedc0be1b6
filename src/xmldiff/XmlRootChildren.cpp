#include "xmldiff/XmlRootChildren.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>

// libxml2's SAX2 interface is used rather than its reader or QXmlStreamReader:
// it builds no nodes at all and parses about twice as fast as the reader and
// five times as fast as Qt's stream reader, which matters for files of
// millions of children.

namespace {

struct ReadState
{
    QIODevice *device = nullptr;
    const XmlChildVisitor *visit = nullptr;
    xmlParserCtxtPtr document = nullptr; // the outermost parser context
    int depth = 0;                       // elements open
    bool textPending = false;            // text that is not whitespace only, not yet visited
    qint64 entityBytes = 0;
    QVarLengthArray<XmlAttributeView, 16> attributes;
    QVarLengthArray<char, 128> name;

    bool failed = false;
    QString reason;
    int line = 0;
    int column = 0;
    bool readFailed = false;
};

// The SAX callbacks receive the parser context (a nested one while an entity's
// text is parsed); the state travels in its _private.
ReadState &stateOf(void *context)
{
    return *static_cast<ReadState *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

QByteArrayView bytes(const xmlChar *text)
{
    return QByteArrayView(text, qsizetype(std::strlen(reinterpret_cast<const char *>(text))));
}

void fail(ReadState &state, const QString &reason, int line, int column)
{
    if (state.failed)
        return;
    state.failed = true;
    state.reason = reason;
    state.line = line;
    state.column = column;
}

// Stops the whole parse from inside a callback. Clearing wellFormed also
// keeps libxml2 from retrying an entity we refused through its own lookup,
// which would fetch an external one.
void refuse(void *context, const QString &reason)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    ReadState &state = stateOf(context);
    const xmlParserCtxtPtr document = state.document;
    const int line = document->input ? document->input->line : 0;
    const int column = document->input ? document->input->col : 0;
    fail(state, reason, line, column);
    ctxt->wellFormed = 0;
    document->wellFormed = 0;
    xmlStopParser(ctxt);
    if (ctxt != document)
        xmlStopParser(document);
}

void visitChild(ReadState &state, QByteArrayView name, std::span<const XmlAttributeView> attributes = {})
{
    (*state.visit)(XmlChildView{name, attributes});
}

void flushText(ReadState &state)
{
    if (state.textPending) {
        state.textPending = false;
        visitChild(state, "#text");
    }
}

void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *,
                    int, const xmlChar **, int attributeCount, int, const xmlChar **attributes)
{
    ReadState &state = stateOf(context);
    if (state.depth++ != 1)
        return;
    flushText(state);

    state.name.clear();
    if (prefix) {
        const QByteArrayView p = bytes(prefix);
        state.name.append(p.data(), p.size());
        state.name.append(':');
    }
    const QByteArrayView local = bytes(localName);
    state.name.append(local.data(), local.size());

    // Each attribute is five pointers: local name, prefix, URI, value start, value end.
    state.attributes.resize(attributeCount);
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar *const *attribute = attributes + 5 * i;
        state.attributes[i] = XmlAttributeView{bytes(attribute[0]),
                                               QByteArrayView(attribute[3], attribute[4])};
    }
    visitChild(state, QByteArrayView(state.name.data(), state.name.size()),
               std::span<const XmlAttributeView>(state.attributes.data(), state.attributes.size()));
}

void onEndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    ReadState &state = stateOf(context);
    if (--state.depth == 0)
        flushText(state);
}

void onCharacters(void *context, const xmlChar *text, int length)
{
    ReadState &state = stateOf(context);
    if (state.depth != 1 || state.textPending)
        return;
    for (int i = 0; i < length; ++i) {
        const xmlChar c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            state.textPending = true;
            return;
        }
    }
}

void onCdata(void *context, const xmlChar *, int)
{
    ReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, "#cdata-section");
}

void onComment(void *context, const xmlChar *)
{
    ReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, "#comment");
}

void onProcessingInstruction(void *context, const xmlChar *target, const xmlChar *)
{
    ReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, bytes(target));
}

QString entityName(const xmlChar *name)
{
    return QString::fromUtf8(bytes(name));
}

// Hands out an internal entity and counts its replacement text against the
// expansion bound; an external one is refused, never read.
xmlEntityPtr admitEntity(void *context, const xmlChar *name, xmlEntityPtr entity,
                         xmlEntityType internalType, const QString &kind)
{
    ReadState &state = stateOf(context);
    if (!entity)
        return nullptr;
    if (entity->etype != internalType) {
        refuse(context, QStringLiteral("The file refers to the external %1 \"%2\", which is not read.")
                            .arg(kind, entityName(name)));
        return nullptr;
    }
    state.entityBytes += entity->length;
    if (state.entityBytes > kXmlEntityExpansionLimit) {
        refuse(context, QStringLiteral("The file's entities expand to more than %1 characters; "
                                       "it is refused as unsafe.")
                            .arg(kXmlEntityExpansionLimit));
        return nullptr;
    }
    return entity;
}

// Every general entity reference passes here, in text and in attribute
// values, nested ones each time their container expands; so the sum of the
// replacement texts handed out bounds the expansion.
xmlEntityPtr onGetEntity(void *context, const xmlChar *name)
{
    if (stateOf(context).failed)
        return nullptr;
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name))
        return predefined;
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    return admitEntity(context, name, xmlGetDocEntity(ctxt->myDoc, name), XML_INTERNAL_GENERAL_ENTITY,
                       QStringLiteral("entity"));
}

// libxml2 looks a parameter entity up more than once per reference, so these
// count more than once: a stricter bound for them, never a looser one.
xmlEntityPtr onGetParameterEntity(void *context, const xmlChar *name)
{
    if (stateOf(context).failed)
        return nullptr;
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    return admitEntity(context, name, xmlGetParameterEntity(ctxt->myDoc, name),
                       XML_INTERNAL_PARAMETER_ENTITY, QStringLiteral("parameter entity"));
}

QString parserReason(const xmlError &error)
{
    const QString message = QString::fromUtf8(error.message ? error.message : "").trimmed();
    switch (error.code) {
    case XML_ERR_DOCUMENT_EMPTY:
        // Also what libxml2 says of a file that does not start like XML at all.
        return QStringLiteral("The file is not well-formed XML: it has no root element.");
    case XML_ERR_ENTITY_LOOP:
        return QStringLiteral("The file's entities nest or expand too far; it is refused as unsafe.");
    case XML_ERR_INTERNAL_ERROR:
        if (message.startsWith(u"Excessive depth"))
            return QStringLiteral("The file nests elements more than %1 levels deep.").arg(xmlParserMaxDepth);
        break;
    default:
        break;
    }
    return QStringLiteral("The file is not well-formed XML: %1.").arg(message);
}

void recordError(ReadState &state, const xmlError *error, int line, int column)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    fail(state, parserReason(*error), line, column);
}

// Errors of a parser context arrive with the context as user data. Inside
// an entity's text the place given is the reference in the file rather
// than a place in the entity's text ...
void onParserError(void *context, xmlErrorPtr error)
{
    ReadState &state = stateOf(context);
    if (!error)
        return;
    if (context == state.document) {
        recordError(state, error, error->line, error->int2);
        return;
    }
    const xmlParserInputPtr input = state.document->input;
    recordError(state, error, input ? input->line : 0, input ? input->col : 0);
}

// ... and errors raised without one (encoding conversion) with the state.
void onOtherError(void *state, xmlErrorPtr error)
{
    if (error)
        recordError(*static_cast<ReadState *>(state), error, error->line, error->int2);
}

// Belt and braces: nothing outside the file is loaded, whatever path inside
// libxml2 asks for it.
xmlParserInputPtr refuseExternalLoad(const char *url, const char *, xmlParserCtxtPtr context)
{
    if (context && context->_private)
        refuse(context, QStringLiteral("The file refers to \"%1\", which is not read.")
                            .arg(QString::fromUtf8(url ? url : "")));
    return nullptr;
}

int readChunk(void *context, char *buffer, int length)
{
    auto *state = static_cast<ReadState *>(context);
    const qint64 n = state->device->read(buffer, length);
    if (n < 0) {
        state->readFailed = true;
        return -1;
    }
    return int(n);
}

int closeNothing(void *)
{
    return 0;
}

// Installs the process-wide hooks of libxml2 for one parse and puts back
// what was there before.
class GlobalHooks
{
public:
    explicit GlobalHooks(ReadState &state)
        : m_loader(xmlGetExternalEntityLoader())
        , m_errorHandler(xmlStructuredError)
        , m_errorContext(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(refuseExternalLoad);
        xmlSetStructuredErrorFunc(&state, onOtherError);
    }
    ~GlobalHooks()
    {
        xmlSetExternalEntityLoader(m_loader);
        xmlSetStructuredErrorFunc(m_errorContext, m_errorHandler);
    }
    GlobalHooks(const GlobalHooks &) = delete;
    GlobalHooks &operator=(const GlobalHooks &) = delete;

private:
    xmlExternalEntityLoader m_loader;
    xmlStructuredErrorFunc m_errorHandler;
    void *m_errorContext;
};

xmlSAXHandler saxHandler()
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    // The document object only holds the internal subset's declarations;
    // no node is ever added to it. The external subset is never loaded.
    sax.startDocument = xmlSAX2StartDocument;
    sax.internalSubset = xmlSAX2InternalSubset;
    sax.entityDecl = xmlSAX2EntityDecl;
    sax.getEntity = onGetEntity;
    sax.getParameterEntity = onGetParameterEntity;
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onCdata;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    sax.serror = onParserError;
    return sax;
}

XmlReadResult failure(const QString &path, const QString &reason, int line = 0, int column = 0)
{
    return XmlReadResult{false, XmlLoadError{path, reason, line, column}};
}

} // namespace

QString XmlLoadError::oneLine() const
{
    if (line > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(path).arg(line).arg(column).arg(reason);
    return QStringLiteral("%1: %2").arg(path, reason);
}

XmlReadResult openXmlFile(const QString &path, QFile &file)
{
    if (path.isEmpty())
        return failure(path, QStringLiteral("No file is chosen."));
    if (QFileInfo(path).isDir())
        return failure(path, QStringLiteral("This is a folder, not a file."));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, QStringLiteral("The file cannot be opened: %1.").arg(file.errorString()));
    return XmlReadResult{true, {}};
}

XmlReadResult readRootChildren(QIODevice &device, const QString &path, const XmlChildVisitor &visit)
{
    xmlInitParser(); // once per process; later calls return at once
    ReadState state;
    state.device = &device;
    state.visit = &visit;
    GlobalHooks hooks(state);

    xmlSAXHandler sax = saxHandler();
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, nullptr, readChunk, closeNothing, &state,
                                                  XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        return failure(path, QStringLiteral("There is not enough memory to read the file."));
    ctxt->_private = &state;
    state.document = ctxt;
    // Entities are expanded (their text is what a reader of the file sees),
    // within the bound above; NONET is one more guard against fetching.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_NONET);

    xmlParseDocument(ctxt);
    const bool wellFormed = ctxt->wellFormed && ctxt->nsWellFormed;
    if (ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);

    if (state.readFailed)
        return failure(path, QStringLiteral("The file cannot be read: %1.").arg(device.errorString()));
    if (state.failed)
        return failure(path, state.reason, state.line, state.column);
    if (!wellFormed)
        return failure(path, QStringLiteral("The file is not well-formed XML."));
    return XmlReadResult{true, {}};
}

XmlReadResult readRootChildren(const QString &path, const XmlChildVisitor &visit)
{
    QFile file;
    const XmlReadResult opened = openXmlFile(path, file);
    return opened.ok ? readRootChildren(file, path, visit) : opened;
}

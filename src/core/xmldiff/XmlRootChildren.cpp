#include "core/xmldiff/XmlRootChildren.h"

#include "core/xmldiff/XmlReadErrors.h"
#include "core/xmldiff/XmlReadState.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <mutex>

// libxml2's SAX2 interface is used rather than its reader or QXmlStreamReader:
// it builds no nodes at all and parses about twice as fast as the reader and
// five times as fast as Qt's stream reader, which matters for files of
// millions of children.

namespace {

QByteArrayView bytes(const xmlChar *text)
{
    return QByteArrayView(text, qsizetype(std::strlen(reinterpret_cast<const char *>(text))));
}

void appendQualifiedName(QVarLengthArray<char, 128> &name, const xmlChar *prefix, const xmlChar *localName)
{
    name.clear();
    if (prefix) {
        const QByteArrayView p = bytes(prefix);
        name.append(p.data(), p.size());
        name.append(':');
    }
    const QByteArrayView local = bytes(localName);
    name.append(local.data(), local.size());
}

void visitChild(XmlReadState &state, QByteArrayView name, std::span<const XmlAttributeView> attributes = {})
{
    if (!state.failed)
        (*state.visit)(XmlChildView{name, attributes});
}

void flushText(XmlReadState &state)
{
    if (state.textPending) {
        state.textPending = false;
        visitChild(state, "#text");
    }
}

// A default from an attribute-list declaration that is not processed is
// dropped; libxml2 puts the defaulted attributes last.
bool isIgnoredDefault(const XmlReadState &state, QByteArrayView element, const xmlChar *const *attribute)
{
    QVarLengthArray<char, 128> name;
    appendQualifiedName(name, attribute[1], attribute[0]);
    return state.entities.ignoresDefault(element, QByteArrayView(name.data(), name.size()));
}

void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *,
                    int namespaceCount, const xmlChar **, int attributeCount, int defaultedCount,
                    const xmlChar **attributes)
{
    XmlReadState &state = stateOf(context);
    if (++state.depth > kXmlDepthLimit) {
        refuse(context, QStringLiteral("The file nests elements more than %1 levels deep, the most this program "
                                       "reads. This is a limit of this program, not a fault in the file.")
                            .arg(kXmlDepthLimit));
        return;
    }
    if (attributeCount + namespaceCount > kXmlAttributeLimit) {
        refuse(context, tooManyAttributesReason());
        return;
    }
    if (context == state.document) {
        state.declaredNamespaces.append(namespaceCount);
        state.namespacesInScope += namespaceCount;
    }
    if (state.depth != 2) // the root's children, one level in
        return;
    flushText(state);

    appendQualifiedName(state.name, prefix, localName);
    const QByteArrayView name(state.name.data(), state.name.size());
    // Each attribute is five pointers: local name, prefix, URI, value start, value end.
    state.attributes.clear();
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar *const *attribute = attributes + 5 * i;
        if (i >= attributeCount - defaultedCount && state.entities.ignoresDefaults()
            && isIgnoredDefault(state, name, attribute))
            continue;
        state.attributes.append(XmlAttributeView{bytes(attribute[0]), QByteArrayView(attribute[3], attribute[4])});
    }
    visitChild(state, name, std::span<const XmlAttributeView>(state.attributes.data(), state.attributes.size()));
}

void onEndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    XmlReadState &state = stateOf(context);
    if (context == state.document && !state.declaredNamespaces.isEmpty()) {
        state.namespacesInScope -= state.declaredNamespaces.last();
        state.declaredNamespaces.removeLast();
    }
    if (--state.depth == 0)
        flushText(state);
}

void onCharacters(void *context, const xmlChar *text, int length)
{
    XmlReadState &state = stateOf(context);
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
    XmlReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, "#cdata-section");
}

void onComment(void *context, const xmlChar *)
{
    XmlReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, "#comment");
}

void onProcessingInstruction(void *context, const xmlChar *target, const xmlChar *)
{
    XmlReadState &state = stateOf(context);
    if (state.depth != 1)
        return;
    flushText(state);
    visitChild(state, bytes(target));
}

// The parse on this thread, if any: libxml2 asks its external-entity loader
// without saying for which parse.
thread_local XmlReadState *tCurrentRead = nullptr;
xmlExternalEntityLoader gOtherLoader = nullptr;

// Nothing outside the file is ever loaded: the entity hooks see to that,
// and this is the last guard should any path inside libxml2 still ask.
// Loads for anyone else go to the loader that was there before.
xmlParserInputPtr refuseExternalLoad(const char *url, const char *id, xmlParserCtxtPtr context)
{
    if (!tCurrentRead)
        return gOtherLoader ? gOtherLoader(url, id, context) : nullptr;
    const xmlParserInputPtr input = tCurrentRead->document->input;
    fail(*tCurrentRead,
         QStringLiteral("The file refers to \"%1\", which is not read.").arg(QString::fromUtf8(url ? url : "")),
         input ? input->line : 0, input ? input->col : 0);
    return nullptr;
}

// libxml2's set-up and its loader are process-wide: done once, before any
// thread parses.
void initialiseLibxml2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        gOtherLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(refuseExternalLoad);
    });
}

// What one thread's parse installs for itself: libxml2 keeps the handler of
// errors raised without a parser context per thread.
class ThreadHooks
{
public:
    explicit ThreadHooks(XmlReadState &state)
        : m_errorHandler(xmlStructuredError)
        , m_errorContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(&state, onOtherError);
        tCurrentRead = &state;
    }
    ~ThreadHooks()
    {
        tCurrentRead = nullptr;
        xmlSetStructuredErrorFunc(m_errorContext, m_errorHandler);
    }
    ThreadHooks(const ThreadHooks &) = delete;
    ThreadHooks &operator=(const ThreadHooks &) = delete;

private:
    xmlStructuredErrorFunc m_errorHandler;
    void *m_errorContext;
};

// libxml2 calls back for a start tag only once it has read the whole tag
// and checked each of its attributes against every other, which for
// 300,000 attributes takes over a minute. So a tag past the bound is
// stopped while it is still being read, at the next read (every 4 KB or
// so). libxml2 2.9 holds its attributes five pointers each in an array
// that doubles as it fills (to 10 n + 20 for n attributes), and its
// namespace declarations two pointers each on the namespace stack.
// Stopping the parser here would free the buffer being read into; a
// failed read ends the parse instead, under the reason recorded first.
bool tagTooLarge(const XmlReadState &state)
{
    const xmlParserCtxtPtr ctxt = state.document;
    if (!ctxt)
        return false;
    const qsizetype attributesHeld = (qsizetype(ctxt->maxatts) - 20) / 10;
    const qsizetype namespacesDeclared = ctxt->nsNr / 2 - state.namespacesInScope;
    return attributesHeld > kXmlAttributeLimit || namespacesDeclared > kXmlAttributeLimit;
}

int readChunk(void *context, char *buffer, int length)
{
    auto *state = static_cast<XmlReadState *>(context);
    if (tagTooLarge(*state)) {
        const xmlParserInputPtr input = state->document->input;
        fail(*state, tooManyAttributesReason(), input ? input->line : 0, input ? input->col : 0);
        return -1;
    }
    const qint64 n = state->device->read(buffer, length);
    if (n < 0) {
        state->readFailed = true;
        return -1;
    }
    state->bytesRead += n;
    return int(n);
}

int closeNothing(void *)
{
    return 0;
}

xmlSAXHandler saxHandler()
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    // The document object only holds the internal subset's declarations;
    // no node is ever added to it. The external subset is never loaded.
    sax.startDocument = xmlSAX2StartDocument;
    sax.internalSubset = xmlSAX2InternalSubset;
    sax.externalSubset = XmlEntities::externalSubset;
    sax.entityDecl = XmlEntities::entityDecl;
    sax.unparsedEntityDecl = XmlEntities::unparsedEntityDecl;
    sax.attributeDecl = XmlEntities::attributeDecl;
    sax.getEntity = XmlEntities::getEntity;
    sax.getParameterEntity = XmlEntities::getParameterEntity;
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

// A path as one line of text: control characters become escapes.
QString escapedPath(const QString &path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator
                 || c == QChar::ParagraphSeparator || c.unicode() == 0x85)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QString XmlLoadError::oneLine() const
{
    const QString where = escapedPath(path);
    if (line > 0 && column > 0)
        return QStringLiteral("%1:%2:%3: %4").arg(where).arg(line).arg(column).arg(reason);
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(reason);
    return QStringLiteral("%1: %2").arg(where, reason);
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
    initialiseLibxml2();
    XmlReadState state;
    state.device = &device;
    state.visit = &visit;
    state.knownSize = device.isSequential() ? 0 : device.size();
    ThreadHooks hooks(state);

    xmlSAXHandler sax = saxHandler();
    xmlParserCtxtPtr ctxt =
        xmlCreateIOParserCtxt(&sax, nullptr, readChunk, closeNothing, &state, XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        return failure(path, QStringLiteral("There is not enough memory to read the file."));
    ctxt->_private = &state;
    state.document = ctxt;
    // Entities are expanded (their text is what a reader of the file sees)
    // within our own bounds, which stand in for libxml2's size limits that
    // HUGE lifts; NONET is one more guard against fetching.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE);

    xmlParseDocument(ctxt);
    const bool wellFormed = ctxt->wellFormed;
    const int line = ctxt->input ? ctxt->input->line : 0;
    const int column = ctxt->input ? ctxt->input->col : 0;
    if (ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);

    if (state.readFailed)
        return failure(path, QStringLiteral("The file cannot be read: %1.").arg(device.errorString()));
    if (state.failed)
        return failure(path, state.reason, state.line, state.column);
    if (!wellFormed) {
        fail(state, QStringLiteral("The file is not well-formed XML."), line, column);
        return failure(path, state.reason, state.line, state.column);
    }
    return XmlReadResult{true, {}};
}

XmlReadResult readRootChildren(const QString &path, const XmlChildVisitor &visit)
{
    QFile file;
    const XmlReadResult opened = openXmlFile(path, file);
    return opened.ok ? readRootChildren(file, path, visit) : opened;
}

/*
 * Parses a document with libxml2 and evaluates an XPath 1.0 expression on it, returning an
 * XPathResult. Both public entry points go through evaluate, which differs between them only in
 * how the parse reads: from bytes in memory or from a file descriptor. During the parse, SAX hooks
 * record the first fatal error and each namespace declaration into a DocumentErrors, reached
 * through the parser context's _private pointer. Those namespaces are then registered on the XPath
 * context. An error handler on that context captures expression errors. Each node of a node set
 * becomes an XPathNode through describe.
 */
#include "core/xml/XmlQuery.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QHash>

#include <functional>
#include <memory>

namespace {

// The longest description kept. Anything longer is cut to 79 characters plus an ellipsis, so 100
// characters become 80.
constexpr qsizetype kShortText = 80;

QString fromXml(const xmlChar *text)
{
    // A null string from libxml2 becomes an empty QString rather than a null pointer read.
    return QString::fromUtf8(reinterpret_cast<const char *>(text ? text : BAD_CAST ""));
}

QString shortened(const QString &text)
{
    const QString simple = text.simplified();
    // simplified() turns every run of whitespace into one space and trims the ends before the
    // length is measured, so a multi-line text fits one output line.
    return simple.size() <= kShortText ? simple : simple.left(kShortText - 1) + QChar(0x2026);
}

QString qualifiedName(xmlNodePtr node)
{
    const QString name = fromXml(node->name);
    // Only a prefixed namespace is written, so an element in the default namespace shows its bare
    // name.
    if (node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + u':' + name;
    return name;
}

QString stringValue(xmlNodePtr node)
{
    // The content is an allocated copy that the caller frees. For an element it is the text of all
    // its descendants joined.
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}

XPathNode describe(xmlNodePtr node)
{
    XPathNode described;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        described.line = int(xmlGetLineNo(node));
        described.text = shortened(QStringLiteral("<%1> %2").arg(qualifiedName(node), stringValue(node)));
        break;
    case XML_ATTRIBUTE_NODE:
        // An attribute is given its element's line, or 0 when it has no parent.
        described.line = node->parent ? int(xmlGetLineNo(node->parent)) : 0;
        described.text = shortened(QStringLiteral("@%1=\"%2\"").arg(qualifiedName(node), stringValue(node)));
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        // libxml2 notes a text's line where the text ends; its parent's
        // start tag is where it begins when the text comes first.
        described.line = int(xmlGetLineNo(node));
        if (node->parent && node->parent->children == node && node->parent->type == XML_ELEMENT_NODE)
            described.line = int(xmlGetLineNo(node->parent));
        described.text = shortened(stringValue(node));
        break;
    case XML_COMMENT_NODE:
        described.line = int(xmlGetLineNo(node));
        described.text = shortened(QStringLiteral("<!--%1-->").arg(stringValue(node)));
        break;
    case XML_PI_NODE:
        described.line = int(xmlGetLineNo(node));
        described.text = shortened(QStringLiteral("<?%1 %2?>").arg(fromXml(node->name), stringValue(node)));
        break;
    case XML_DOCUMENT_NODE:
        described.line = 1;
        described.text = QStringLiteral("(the document)");
        break;
    case XML_NAMESPACE_DECL: {
        // A namespace entry in a node set is really an xmlNs, so it is read as one. Its line stays
        // 0.
        const auto *ns = reinterpret_cast<xmlNsPtr>(node);
        described.text = shortened(QStringLiteral("xmlns%1=\"%2\"")
                                       .arg(ns->prefix ? QStringLiteral(":") + fromXml(ns->prefix) : QString(), fromXml(ns->href)));
        break;
    }
    default:
        described.line = int(xmlGetLineNo(node));
        described.text = shortened(stringValue(node));
        break;
    }
    // xmlGetLineNo gives -1 when it knows no line. That becomes 0, the header's value for no line.
    described.line = qMax(0, described.line);
    return described;
}

// What the parse gives beside the tree: the first fatal error, and the
// namespaces as they are declared, each prefix once (the first declaration
// wins) and the first default namespace in document order. Noted while
// parsing: a walk of the finished tree took a tenth of count(//*)'s time.
struct DocumentErrors
{
    // Set by the first fatal error only. The fields after it are filled at the same moment.
    bool failed = false;
    int line = 0;
    int column = 0;
    QString reason;
    // Maps each prefix to its URI.
    QHash<QByteArray, QByteArray> namespaces;
    // Empty while no default namespace has been seen.
    QByteArray defaultNamespace;
};

// The context is the parser context, and its _private must point at the DocumentErrors before the
// first callback, as evaluate arranges.
DocumentErrors &stateOf(void *context)
{
    return *static_cast<DocumentErrors *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void onStartElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                    int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaultedCount,
                    const xmlChar **attributes)
{
    DocumentErrors &state = stateOf(context);
    // Pairs of prefix (null for the default namespace) and URI.
    for (int i = 0; i < namespaceCount; ++i) {
        const xmlChar *declaredPrefix = namespaces[2 * i];
        const QByteArray href(reinterpret_cast<const char *>(namespaces[2 * i + 1] ? namespaces[2 * i + 1]
                                                                                   : BAD_CAST ""));
        if (!declaredPrefix) {
            // An undeclaring xmlns="" stores an empty URI, which leaves this empty, so a later
            // default declaration is still taken.
            if (state.defaultNamespace.isEmpty())
                state.defaultNamespace = href;
        } else {
            const QByteArray name(reinterpret_cast<const char *>(declaredPrefix));
            if (!state.namespaces.contains(name))
                state.namespaces.insert(name, href);
        }
    }
    // Hands the element on to libxml2's own handler. Without this call the element would never
    // enter the tree.
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
}

void onDocumentError(void *context, xmlErrorPtr error)
{
    auto &errors = stateOf(context);
    // Warnings and recoverable errors are dropped, and once one fatal error is stored every later
    // error is ignored.
    if (!error || errors.failed || error->level != XML_ERR_FATAL)
        return;
    errors.failed = true;
    errors.line = qMax(0, error->line);
    // int2 is read as the column. Negative values become 0, the header's unknown.
    errors.column = qMax(0, error->int2);
    // simplified() folds the message, including any trailing newline, into one line.
    errors.reason = QString::fromUtf8(error->message ? error->message : "").simplified();
}

// libxml2 hands the XPath context's handler a code without its message.
QString expressionErrorText(int code)
{
    switch (code) {
    case XML_XPATH_NUMBER_ERROR:
        return QStringLiteral("a number is written wrongly");
    case XML_XPATH_UNFINISHED_LITERAL_ERROR:
        return QStringLiteral("a string is not closed");
    case XML_XPATH_START_LITERAL_ERROR:
        return QStringLiteral("a string should start here");
    case XML_XPATH_VARIABLE_REF_ERROR:
    case XML_XPATH_UNDEF_VARIABLE_ERROR:
        return QStringLiteral("there are no variables to refer to");
    case XML_XPATH_INVALID_PREDICATE_ERROR:
        return QStringLiteral("a predicate is not valid");
    case XML_XPATH_UNCLOSED_ERROR:
        return QStringLiteral("a bracket or parenthesis is not closed");
    case XML_XPATH_UNKNOWN_FUNC_ERROR:
        return QStringLiteral("there is no function of that name");
    case XML_XPATH_INVALID_OPERAND:
    case XML_XPATH_INVALID_TYPE:
        return QStringLiteral("a value has the wrong type here");
    case XML_XPATH_INVALID_ARITY:
        return QStringLiteral("a function is given the wrong number of arguments");
    case XML_XPATH_MEMORY_ERROR:
        return QStringLiteral("there is not enough memory");
    case XML_XPATH_UNDEF_PREFIX_ERROR:
        return QStringLiteral("the prefix is not bound to a namespace");
    case XML_XPATH_ENCODING_ERROR:
    case XML_XPATH_INVALID_CHAR_ERROR:
        return QStringLiteral("a character cannot stand here");
    // Any code not listed above gets this general phrase.
    default:
        return QStringLiteral("the expression is not complete or not valid here");
    }
}

// A no-op variadic handler used to silence the generic error channel.
void ignoreMessage(void *, const char *, ...) {}

struct ExpressionError
{
    bool failed = false;
    // Stays -1 until an error reports an offset.
    int position = -1;
    QString reason;
};

void onExpressionError(void *data, xmlErrorPtr error)
{
    auto &expression = *static_cast<ExpressionError *>(data);
    if (!error || expression.failed)
        return;
    expression.failed = true;
    // libxml2 gives the place it stopped at as an offset into the expression.
    expression.position = error->int1;
    expression.reason = expressionErrorText(error->code);
}

void bindNamespaces(xmlXPathContextPtr context, const DocumentErrors &parsed, const QString &defaultPrefix)
{
    // Works on a copy, so binding the chosen prefix leaves the parsed namespaces unchanged.
    QHash<QByteArray, QByteArray> bound = parsed.namespaces;
    const QByteArray &defaultNamespace = parsed.defaultNamespace;
    // The prefix the user chose names the default namespace, even where the
    // document uses it for another.
    const QByteArray chosen = defaultPrefix.toUtf8();
    // Example: with defaultPrefix "d", xmlns="urn:x" and xmlns:d="urn:y", d is bound to urn:x.
    // With an empty prefix or no default namespace, nothing extra is bound.
    if (!chosen.isEmpty() && !defaultNamespace.isEmpty())
        bound.insert(chosen, defaultNamespace);
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        xmlXPathRegisterNs(context, BAD_CAST it.key().constData(), BAD_CAST it.value().constData());
}

QString numberText(double number)
{
    // XPath's own number conversion, so 3 is written "3" and NaN "NaN".
    xmlChar *text = xmlXPathCastNumberToString(number);
    const QString result = fromXml(text);
    xmlFree(text);
    return result;
}

} // namespace

QString XPathResult::message() const
{
    // The expression's error is checked first, then a document error with a known line. For
    // example, position 4 is reported as character 5. A document error whose line is 0 falls
    // through to the general sentence.
    if (position >= 0)
        return QStringLiteral("The expression is not valid at character %1: %2.").arg(position + 1).arg(error);
    if (line > 0)
        return QStringLiteral("The document is not well-formed XML at line %1, column %2: %3.")
            .arg(line)
            .arg(column)
            .arg(error);
    return QStringLiteral("The query failed: %1.").arg(error);
}

namespace {

using Parse = std::function<xmlDocPtr(xmlParserCtxtPtr parser, int options)>;

XPathResult evaluate(const Parse &parse, bool utf8, const QString &expression, const QString &defaultPrefix)
{
    XPathResult result;
    // A blank or whitespace-only expression is refused before the document is read at all.
    if (expression.trimmed().isEmpty()) {
        result.error = QStringLiteral("the expression is empty");
        return result;
    }

    DocumentErrors documentErrors;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser) {
        result.error = QStringLiteral("there is not enough memory to read the document");
        return result;
    }
    // Only the structured handler stays set. The older warning and error callbacks are cleared so
    // no message goes to standard error through them.
    parser->sax->serror = onDocumentError;
    parser->sax->startElementNs = onStartElement;
    parser->sax->warning = nullptr;
    parser->sax->error = nullptr;
    parser->sax->fatalError = nullptr;
    // Must be set before parsing, because both callbacks reach the state through stateOf.
    parser->_private = &documentErrors;
    // BIG_LINES: without it libxml2 stops counting lines at 65535. COMPACT
    // keeps short texts inside their nodes, one allocation fewer each: the
    // tree is only read.
    int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;
    if (utf8)
        options |= XML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(parse(parser.get(), options), xmlFreeDoc);
    if (!doc || documentErrors.failed) {
        result.error = documentErrors.reason.isEmpty() ? QStringLiteral("it has no root element")
                                                       : documentErrors.reason;
        result.line = documentErrors.line;
        result.column = documentErrors.column;
        return result;
    }

    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                             xmlXPathFreeContext);
    ExpressionError expressionError;
    // XPath errors arrive through the context, with userData as their first argument.
    context->error = onExpressionError;
    context->userData = &expressionError;
    bindNamespaces(context.get(), documentErrors, defaultPrefix);

    const QByteArray expressionBytes = expression.toUtf8();
    // Some failures go to libxml2's generic channel, standard error, as well.
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> object(
        xmlXPathEvalExpression(BAD_CAST expressionBytes.constData(), context.get()), xmlXPathFreeObject);
    // A null handler restores libxml2's default, so the silence lasts only for this evaluation.
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!object || expressionError.failed) {
        // Converts the byte offset to characters. In "é!", é takes two bytes, so offset 2 decodes
        // to "é", giving index 1, which message() shows as character 2.
        result.position = expressionError.position >= 0
            ? int(QString::fromUtf8(expressionBytes.left(expressionError.position)).size())
            : -1;
        result.error = expressionError.reason.isEmpty() ? QStringLiteral("the expression cannot be evaluated")
                                                        : expressionError.reason;
        return result;
    }

    // Set before the switch. The default case clears it again.
    result.ok = true;
    switch (object->type) {
    case XPATH_NODESET:
        result.kind = XPathResult::NodeSet;
        // A node set with no members may have no set at all, which leaves nodes empty.
        if (const xmlNodeSetPtr set = object->nodesetval) {
            result.nodes.reserve(set->nodeNr);
            for (int i = 0; i < set->nodeNr; ++i)
                result.nodes.append(describe(set->nodeTab[i]));
        }
        break;
    case XPATH_BOOLEAN:
        result.kind = XPathResult::Boolean;
        result.value = object->boolval ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case XPATH_NUMBER:
        result.kind = XPathResult::Number;
        result.value = numberText(object->floatval);
        break;
    case XPATH_STRING:
        result.kind = XPathResult::String;
        result.value = fromXml(object->stringval);
        break;
    default:
        result.ok = false;
        // Any other object type libxml2 may return, beyond the four of XPath 1.0.
        result.error = QStringLiteral("the expression gives a value XPath 1.0 does not have");
        break;
    }
    return result;
}

} // namespace

XPathResult evaluateXPath(const QByteArray &document, bool utf8, const QString &expression,
                          const QString &defaultPrefix)
{
    // The lambda holds the document by reference, which holds because evaluate runs the parse
    // before returning.
    return evaluate(
        [&document, utf8](xmlParserCtxtPtr parser, int options) {
            return xmlCtxtReadMemory(parser, document.constData(), int(document.size()), nullptr,
                                     utf8 ? "UTF-8" : nullptr, options);
        },
        utf8, expression, defaultPrefix);
}

XPathResult evaluateXPathOnFile(int descriptor, const QString &expression, const QString &defaultPrefix)
{
    // Read as libxml2 reads a stream: never the whole file beside its tree.
    return evaluate([descriptor](xmlParserCtxtPtr parser,
                                 int options) { return xmlCtxtReadFd(parser, descriptor, nullptr, nullptr, options); },
                    false, expression, defaultPrefix);
}

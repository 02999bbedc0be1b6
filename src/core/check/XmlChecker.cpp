#include "core/check/XmlChecker.h"

#include "core/check/TextLines.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>

namespace {

const char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";
const char kRelaxNgNamespace[] = "http://relaxng.org/ns/structure/1.0";

// What one check collects; its error handlers get it as their context.
struct CheckState
{
    const TextLines *lines = nullptr;
    QString file;
    QString source;
    QList<Problem> problems;
    QStringList refused; // names the loader did not read
    bool fatalSeen = false;
};

thread_local CheckState *tCheck = nullptr;
xmlExternalEntityLoader gPreviousLoader = nullptr;

bool isLocalName(const QString &name)
{
    const QUrl url(name);
    return url.scheme().isEmpty() || url.scheme() == u"file";
}

// libxml2 asks one process-wide loader for every DTD, entity and schema
// file, without saying for which parse: during a check on this thread it
// reads local files only (a public DTD found through the system's catalog
// is local too); other parses go to the loader that was there before.
xmlParserInputPtr localOnlyLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    if (!tCheck || !url)
        return gPreviousLoader(url, id, context);
    QString name = QString::fromUtf8(url);
    if (isLocalName(name))
        return gPreviousLoader(url, id, context);
    if (xmlChar *resolved = xmlCatalogResolve(reinterpret_cast<const xmlChar *>(id), reinterpret_cast<const xmlChar *>(url))) {
        const QByteArray local(reinterpret_cast<const char *>(resolved));
        xmlFree(resolved);
        if (isLocalName(QString::fromUtf8(local)))
            return gPreviousLoader(local.constData(), id, context);
    }
    if (!tCheck->refused.contains(name))
        tCheck->refused.append(name);
    return nullptr;
}

void initialiseLibxml2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlInitializeCatalog();
        gPreviousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(localOnlyLoader);
    });
}

// libxml2 keeps the handler of errors raised without a parser context
// (those of the parsers schemas make for themselves) per thread.
class ThreadHooks
{
public:
    explicit ThreadHooks(CheckState &state);
    ~ThreadHooks()
    {
        tCheck = nullptr;
        xmlSetStructuredErrorFunc(m_errorContext, m_errorHandler);
    }
    ThreadHooks(const ThreadHooks &) = delete;
    ThreadHooks &operator=(const ThreadHooks &) = delete;

private:
    xmlStructuredErrorFunc m_errorHandler;
    void *m_errorContext;
};

void record(CheckState &state, const xmlError &error)
{
    if (error.code == XML_DTD_NO_DTD)
        return; // a document without DOCTYPE has nothing to be valid against
    // A failed load of a refused name is told once, by the refusal.
    if (error.domain == XML_FROM_IO && !state.refused.isEmpty())
        return;
    // After the first fault of well-formedness the parser's further
    // complaints mostly follow from it.
    if (error.level == XML_ERR_FATAL) {
        if (state.fatalSeen)
            return;
        state.fatalSeen = true;
    }
    Problem problem;
    problem.severity = error.level == XML_ERR_WARNING ? Problem::Warning : Problem::Error;
    problem.file = state.file;
    problem.line = qBound(1, error.line, state.lines->count());
    problem.column = state.lines->utf16Column(problem.line, qMax(1, error.int2));
    problem.message = QString::fromUtf8(error.message ? error.message : "").simplified();
    problem.source = error.domain == XML_FROM_VALID ? QStringLiteral("dtd") : state.source;
    state.problems.append(problem);
}

void onError(void *context, xmlErrorPtr error)
{
    if (error)
        record(*static_cast<CheckState *>(context), *error);
}

void onParserError(void *context, xmlErrorPtr error)
{
    if (error)
        record(*static_cast<CheckState *>(static_cast<xmlParserCtxtPtr>(context)->_private), *error);
}

ThreadHooks::ThreadHooks(CheckState &state)
    : m_errorHandler(xmlStructuredError)
    , m_errorContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(&state, onError);
    tCheck = &state;
}

struct DocumentFree
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Whether anything is validated: a DOCTYPE, or a schema named before the
// end of the root's start tag. Only then is a tree built; without one the
// parser still finds every fault of well-formedness (namespaces too), and
// a 55 MB file of short records is read in 0.55 s instead of 1.9 s, most of
// which went to allocating and freeing the nodes.
bool needsTree(QStringView text)
{
    qsizetype at = 0;
    while ((at = text.indexOf(u'<', at)) >= 0) {
        const QStringView rest = text.mid(at);
        if (rest.startsWith(u"<?")) {
            at = text.indexOf(u"?>", at);
        } else if (rest.startsWith(u"<!--")) {
            at = text.indexOf(u"-->", at);
        } else if (rest.startsWith(u"<!")) {
            return true; // a DOCTYPE
        } else {
            // The root's start tag; quoted values may hold '>'.
            QChar quote;
            qsizetype end = at + 1;
            for (; end < text.size(); ++end) {
                if (!quote.isNull()) {
                    if (text[end] == quote)
                        quote = QChar();
                } else if (text[end] == u'"' || text[end] == u'\'') {
                    quote = text[end];
                } else if (text[end] == u'>') {
                    break;
                }
            }
            const QStringView head = text.first(end);
            return head.contains(u"xml-model") || head.contains(u"schemaLocation", Qt::CaseInsensitive);
        }
        if (at < 0)
            return false;
        ++at;
    }
    return false;
}

// Nothing of the document is kept: the parser only reports.
void buildNoTree(xmlSAXHandler &sax)
{
    sax.startElementNs = nullptr;
    sax.endElementNs = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
}

Document parse(CheckState &state, const QByteArray &utf8, const QString &path, bool tree)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return nullptr;
    if (!tree)
        buildNoTree(*context->sax);
    context->_private = &state;
    context->sax->serror = onParserError;
    context->sax->warning = nullptr;
    context->sax->error = nullptr;
    context->vctxt.error = nullptr;
    context->vctxt.warning = nullptr;
    const QByteArray url = path.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // The text is the editor's, in UTF-8 whatever the declaration says.
    // The tree is only read: COMPACT keeps short texts and attribute values
    // in their nodes instead of libxml2's dictionary, which slows down as it
    // fills (a 5 MB file of short attributes: 0.40 s without, 0.095 s with).
    Document doc(xmlCtxtReadMemory(context, utf8.constData(), int(utf8.size()), url.isEmpty() ? nullptr : url.constData(),
                                   "UTF-8",
                                   XML_PARSE_NONET | XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_BIG_LINES
                                       | XML_PARSE_COMPACT));
    if (!context->wellFormed)
        doc.reset();
    xmlFreeParserCtxt(context);
    return doc;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

int lineOf(xmlNodePtr node)
{
    return node ? int(xmlGetLineNo(node)) : 1;
}

void tell(CheckState &state, Problem::Severity severity, int line, const QString &message)
{
    state.problems.append({severity, state.file, qBound(1, line, state.lines->count()), 1, message, state.source});
}

enum class SchemaKind { Xsd, RelaxNg };

struct SchemaReference
{
    SchemaKind kind;
    QString href;
    int line;
};

QString attribute(xmlNodePtr node, const char *name, const char *ns)
{
    xmlChar *value = xmlGetNsProp(node, reinterpret_cast<const xmlChar *>(name), reinterpret_cast<const xmlChar *>(ns));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// The pseudo-attributes of a processing instruction: name="value" or name='value'.
QString pseudoAttribute(const QString &content, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|\\s)%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')")
                                         .arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = pattern.match(content);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
}

QList<SchemaReference> schemaReferences(CheckState &state, xmlDocPtr doc)
{
    QList<SchemaReference> references;
    for (xmlNodePtr node = doc->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>("xml-model")) != 0)
            continue;
        const QString content = QString::fromUtf8(reinterpret_cast<const char *>(node->content));
        const QString href = pseudoAttribute(content, QStringLiteral("href"));
        const QString ns = pseudoAttribute(content, QStringLiteral("schematypens"));
        const QString suffix = QFileInfo(QUrl(href).path()).suffix().toLower();
        if (href.isEmpty())
            continue;
        if (ns == QLatin1String(kRelaxNgNamespace) || (ns.isEmpty() && suffix == u"rng")) {
            references.append({SchemaKind::RelaxNg, href, lineOf(node)});
        } else if (ns == QLatin1String(kXsdNamespace) || (ns.isEmpty() && suffix == u"xsd")) {
            references.append({SchemaKind::Xsd, href, lineOf(node)});
        } else if (suffix == u"rnc") {
            tell(state, Problem::Info, lineOf(node),
                 QStringLiteral("%1 is a RELAX NG schema in compact syntax, which is not read; "
                                "the XML syntax (.rng) is.").arg(href));
        }
    }
    const xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root)
        return references;
    if (const QString href = attribute(root, "noNamespaceSchemaLocation", kSchemaInstance); !href.isEmpty())
        references.append({SchemaKind::Xsd, href, lineOf(root)});
    const QStringList pairs =
        attribute(root, "schemaLocation", kSchemaInstance).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString rootNamespace = root->ns ? QString::fromUtf8(reinterpret_cast<const char *>(root->ns->href)) : QString();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == rootNamespace)
            references.append({SchemaKind::Xsd, pairs[i + 1], lineOf(root)});
    }
    return references;
}

// The schema's name as libxml2 reads it, or an empty one when it cannot be found.
QByteArray schemaName(CheckState &state, const SchemaReference &reference, const QString &path)
{
    if (!isLocalName(reference.href))
        return reference.href.toUtf8();
    const QString local = QUrl(reference.href).scheme() == u"file" ? QUrl(reference.href).toLocalFile() : reference.href;
    if (QFileInfo(local).isAbsolute())
        return QFile::encodeName(local);
    if (path.isEmpty()) {
        tell(state, Problem::Info, reference.line,
             QStringLiteral("The schema %1 is found once the document is saved: its name is relative to the "
                            "document's folder.").arg(reference.href));
        return QByteArray();
    }
    return QFile::encodeName(QDir(folderOf(path)).filePath(local));
}

void validate(CheckState &state, xmlDocPtr doc, const SchemaReference &reference, const QString &path)
{
    const QByteArray name = schemaName(state, reference, path);
    if (name.isEmpty())
        return;
    const qsizetype before = state.problems.size();
    state.source = reference.kind == SchemaKind::Xsd ? QStringLiteral("xsd") : QStringLiteral("relax-ng");
    bool loaded = false;
    if (reference.kind == SchemaKind::Xsd) {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(name.constData());
        xmlSchemaSetParserStructuredErrors(parser, onError, &state);
        xmlSchemaPtr schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (schema) {
            loaded = true;
            xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
            xmlSchemaSetValidStructuredErrors(validator, onError, &state);
            xmlSchemaValidateDoc(validator, doc);
            xmlSchemaFreeValidCtxt(validator);
            xmlSchemaFree(schema);
        }
    } else {
        xmlRelaxNGParserCtxtPtr parser = xmlRelaxNGNewParserCtxt(name.constData());
        xmlRelaxNGSetParserStructuredErrors(parser, onError, &state);
        xmlRelaxNGPtr schema = xmlRelaxNGParse(parser);
        xmlRelaxNGFreeParserCtxt(parser);
        if (schema) {
            loaded = true;
            xmlRelaxNGValidCtxtPtr validator = xmlRelaxNGNewValidCtxt(schema);
            xmlRelaxNGSetValidStructuredErrors(validator, onError, &state);
            xmlRelaxNGValidateDoc(validator, doc);
            xmlRelaxNGFreeValidCtxt(validator);
            xmlRelaxNGFree(schema);
        }
    }
    if (!loaded) {
        // What went wrong inside the schema file is placed in it, not here:
        // one problem at the reference says what it is.
        state.problems.resize(before);
        const QString reason = state.refused.isEmpty()
                                   ? QStringLiteral("it is missing or not a valid schema")
                                   : QStringLiteral("only files on this computer are read");
        tell(state, Problem::Warning, reference.line,
             QStringLiteral("The schema %1 cannot be read (%2); the document is not validated against it.")
                 .arg(reference.href, reason));
        state.refused.clear();
    }
}

} // namespace

QList<Problem> checkXml(const QString &text, const QString &path)
{
    initialiseLibxml2();
    const TextLines lines(text);
    CheckState state;
    state.lines = &lines;
    state.file = path;
    state.source = QStringLiteral("xml");
    const ThreadHooks hooks(state);

    const bool tree = needsTree(text);
    const Document doc = parse(state, loneCrAsLf(text).toUtf8(), path, tree);
    if (!state.refused.isEmpty()) {
        // Without its DTD every element would look undeclared.
        state.problems.removeIf([](const Problem &problem) { return problem.source == u"dtd"; });
        for (const QString &name : std::as_const(state.refused)) {
            tell(state, Problem::Info, 1,
                 QStringLiteral("%1 is not read: only files on this computer are, so the document is not "
                                "validated against it.").arg(name));
        }
        state.refused.clear();
    }
    if (!doc || !tree)
        return state.problems;
    for (const SchemaReference &reference : schemaReferences(state, doc.get()))
        validate(state, doc.get(), reference, path);
    return state.problems;
}

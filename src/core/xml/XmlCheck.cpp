#include "core/xml/XmlCheck.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>

namespace {

// What a fragment is wrapped in to be parsed as content; on its line the
// columns are taken back by its length.
constexpr char kFragmentOpen[] = "<quillet-fragment>";
constexpr char kFragmentClose[] = "</quillet-fragment>";

struct CheckState
{
    XmlCheck *check = nullptr;
    bool fragment = false;
    bool failed = false;
};

// Fatal errors break well-formedness; so do namespace errors in a whole
// document, except a namespace name that is not a URI, which XML allows.
// A fragment's prefixes may be declared by the elements around it.
bool isFailure(const xmlError &error, bool fragment)
{
    if (error.level == XML_ERR_FATAL)
        return !(fragment && error.code == XML_ERR_UNDECLARED_ENTITY);
    return !fragment && error.level == XML_ERR_ERROR && error.domain == XML_FROM_NAMESPACE
        && error.code != XML_WAR_NS_URI;
}

void onError(void *context, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto &state = *static_cast<CheckState *>(ctxt->_private);
    if (!error || state.failed || !isFailure(*error, state.fragment))
        return;
    state.failed = true;
    XmlCheck &check = *state.check;
    check.line = qMax(0, error->line);
    check.column = check.line > 0 ? qMax(0, error->int2) : 0;
    if (state.fragment && check.line == 1)
        check.column = qMax(1, check.column - int(std::strlen(kFragmentOpen)));
    // libxml2 ends its messages with a line feed and splits some in two.
    check.reason = QString::fromUtf8(error->message ? error->message : "").simplified();
}

void onElementDecl(void *context, const xmlChar *name, int type, xmlElementContentPtr content)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (type == XML_ELEMENT_TYPE_MIXED || type == XML_ELEMENT_TYPE_ANY)
        static_cast<CheckState *>(ctxt->_private)->check->mixedElements.insert(reinterpret_cast<const char *>(name));
    xmlSAX2ElementDecl(context, name, type, content);
}

} // namespace

QString XmlCheck::message() const
{
    if (line <= 0)
        return reason;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason);
}

XmlCheck checkXml(const QByteArray &text, XmlInput input)
{
    XmlCheck check;
    CheckState state{&check, input == XmlInput::Fragment, false};
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        check.reason = QStringLiteral("there is not enough memory to read the text");
        return check;
    }
    // The DTD's own callbacks stay (entities must be known to be checked);
    // the tree's go, so nothing but the DTD is built.
    xmlSAXHandler &sax = *ctxt->sax;
    sax.startElementNs = nullptr;
    sax.endElementNs = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
    sax.elementDecl = onElementDecl;
    sax.serror = onError;
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.fatalError = nullptr;
    ctxt->_private = &state;

    QByteArray wrapped;
    const QByteArray *parsed = &text;
    if (input == XmlInput::Fragment) {
        wrapped = kFragmentOpen + text + kFragmentClose;
        parsed = &wrapped;
    }
    int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES;
    const char *encoding = nullptr;
    // A fragment's outside prefixes and entities are errors libxml2 goes on after.
    if (input == XmlInput::Fragment)
        options |= XML_PARSE_RECOVER;
    if (input != XmlInput::Document) {
        options |= XML_PARSE_IGNORE_ENC;
        encoding = "UTF-8";
    }
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, parsed->constData(), int(parsed->size()), nullptr, encoding, options);
    if (!state.failed && input != XmlInput::Fragment && (!ctxt->wellFormed || !doc)) {
        state.failed = true;
        check.reason = QStringLiteral("the text is not well-formed XML");
    }
    check.ok = !state.failed;
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return check;
}

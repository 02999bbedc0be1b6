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
    // The DTD's own callbacks stay (entities must be known to be checked);
    // the tree's go, so nothing but the DTD is built.
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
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
    // Pushed in pieces: libxml2 copies a whole text handed to it in memory
    // (10 MB more for a 10 MB file), a piece at a time it keeps a piece.
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!ctxt) {
        check.reason = QStringLiteral("there is not enough memory to read the text");
        return check;
    }
    ctxt->_private = &state;
    int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES;
    // A fragment's outside prefixes and entities are errors libxml2 goes on after.
    if (input == XmlInput::Fragment)
        options |= XML_PARSE_RECOVER;
    if (input != XmlInput::Document)
        options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, options);

    static constexpr qsizetype kPiece = 1 << 20;
    auto push = [ctxt](const char *bytes, qsizetype size) {
        for (qsizetype at = 0; at < size && ctxt->instate != XML_PARSER_EOF; at += kPiece)
            xmlParseChunk(ctxt, bytes + at, int(qMin(kPiece, size - at)), 0);
    };
    if (input == XmlInput::Fragment)
        push(kFragmentOpen, qsizetype(std::strlen(kFragmentOpen)));
    push(text.constData(), text.size());
    if (input == XmlInput::Fragment)
        push(kFragmentClose, qsizetype(std::strlen(kFragmentClose)));
    xmlParseChunk(ctxt, nullptr, 0, 1);

    if (!state.failed && input != XmlInput::Fragment && !ctxt->wellFormed) {
        state.failed = true;
        check.reason = QStringLiteral("the text is not well-formed XML");
    }
    check.ok = !state.failed;
    xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    return check;
}

#include "core/xmldiff/XmlReadErrors.h"

#include "core/xmldiff/XmlReadState.h"

#include <QStringList>

namespace {

// libxml2 counts lines and columns in ints, which go negative past their
// range: such a place is no place.
int place(int value)
{
    return value > 0 ? value : 0;
}

// libxml2's own bounds on the size of one name, comment, attribute value
// and the like (it says "too big", "too long", "too deep" or names the
// option that lifts them) are limits, not faults of the file.
bool isSizeLimit(const xmlError &error, const QString &message)
{
    if (error.code == XML_ERR_NAME_TOO_LONG)
        return true;
    static const QStringList kWords{QStringLiteral("too big"), QStringLiteral("too long"),
                                    QStringLiteral("too deep"), QStringLiteral("XML_PARSE_HUGE"),
                                    QStringLiteral("Huge input")};
    for (const QString &word : kWords) {
        if (message.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// One line: libxml2 ends its messages with a line feed and splits some in
// two ("... indicate encoding !\nBytes: 0xE9 ...").
QString reasonOf(const xmlError &error)
{
    const QString message = QString::fromUtf8(error.message ? error.message : "").simplified();
    if (error.code == XML_ERR_DOCUMENT_EMPTY)
        // Also what libxml2 says of a file that does not start like XML at all.
        return QStringLiteral("The file is not well-formed XML: it has no root element.");
    if (error.code == XML_ERR_NO_MEMORY)
        return QStringLiteral("There is not enough memory to read the file.");
    if (isSizeLimit(error, message))
        return QStringLiteral("Part of the file is larger than this program reads (%1). "
                              "This is a limit of this program, not a fault in the file.")
            .arg(message);
    return QStringLiteral("The file is not well-formed XML: %1.").arg(message);
}

// Fatal errors break well-formedness; so do the namespace errors, except a
// namespace name libxml2 does not take for a URI, which XML allows.
// Everything else (warnings, validity, undeclared entities where XML allows
// them) a non-validating processor passes over.
bool isFailure(const xmlError &error)
{
    if (error.level == XML_ERR_FATAL)
        return true;
    return error.level == XML_ERR_ERROR && error.domain == XML_FROM_NAMESPACE && error.code != XML_WAR_NS_URI;
}

// Inside an entity's text the place of an error is its reference in the
// file, where the document's parser stands.
void recordAtDocument(XmlReadState &state, const xmlError &error)
{
    const xmlParserInputPtr input = state.document ? state.document->input : nullptr;
    fail(state, reasonOf(error), input ? input->line : 0, input ? input->col : 0);
}

} // namespace

XmlReadState &stateOf(void *context)
{
    return *static_cast<XmlReadState *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void fail(XmlReadState &state, const QString &reason, int line, int column)
{
    if (state.failed)
        return;
    state.failed = true;
    state.reason = reason;
    state.line = place(line);
    state.column = state.line > 0 ? place(column) : 0;
}

void refuse(void *context, const QString &reason)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    XmlReadState &state = stateOf(context);
    const xmlParserCtxtPtr document = state.document;
    fail(state, reason, document->input ? document->input->line : 0, document->input ? document->input->col : 0);
    ctxt->wellFormed = 0;
    document->wellFormed = 0;
    xmlStopParser(ctxt);
    if (ctxt != document)
        xmlStopParser(document);
}

QString tooManyAttributesReason()
{
    return QStringLiteral("The file gives an element more than %1 attributes, the most this program reads. "
                          "This is a limit of this program, not a fault in the file.")
        .arg(kXmlAttributeLimit);
}

void onParserError(void *context, xmlErrorPtr error)
{
    if (!error || !isFailure(*error))
        return;
    XmlReadState &state = stateOf(context);
    if (context == state.document)
        fail(state, reasonOf(*error), error->line, error->int2);
    else
        recordAtDocument(state, *error);
}

void onOtherError(void *state, xmlErrorPtr error)
{
    if (error && isFailure(*error))
        recordAtDocument(*static_cast<XmlReadState *>(state), *error);
}

#include "core/xmldiff/XmlTree.h"

#include <QFile>

#include <libxml/parser.h>

namespace {

int readDevice(void *context, char *buffer, int length)
{
    const qint64 got = static_cast<QFile *>(context)->read(buffer, length);
    return got < 0 ? -1 : int(got);
}

int closeDevice(void *)
{
    return 0;
}

// libxml2's last error is often a consequence ("Premature end of data")
// of the first fatal one, which says what is wrong and where.
struct FirstError
{
    bool set = false;
    QString reason;
    int line = 0;
    int column = 0;
};

void keepFirstFatal(void *context, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(static_cast<xmlParserCtxtPtr>(context)->_private);
    if (first->set || error->level != XML_ERR_FATAL)
        return;
    first->set = true;
    first->reason = QString::fromUtf8(error->message).trimmed();
    first->line = std::max(error->line, 0);
    first->column = std::max(error->int2, 0);
}

} // namespace

XmlTreeResult readXmlTree(const QString &path)
{
    XmlTreeResult result;
    QFile file;
    const XmlReadResult opened = openXmlFile(path, file);
    if (!opened.ok) {
        result.error = opened.error;
        return result;
    }
    result.error.path = path;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) {
        result.error.reason = QStringLiteral("Out of memory.");
        return result;
    }
    // No XML_PARSE_NOENT: with it libxml2 would read external entities
    // from the disk. Internal ones stay as reference nodes, which the
    // comparison reads through.
    FirstError first;
    context->_private = &first;
    context->sax->serror = keepFirstFatal;
    // XML_PARSE_COMPACT keeps short text inside its node: the 110 MB
    // benchmark catalog's tree takes 1.75 GB instead of 1.93 GB.
    const int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOCDATA | XML_PARSE_COMPACT
                        | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc *doc = xmlCtxtReadIO(context.get(), readDevice, closeDevice, &file, path.toUtf8().constData(), nullptr,
                                options);
    if (doc && context->wellFormed && file.error() == QFileDevice::NoError) {
        result.doc.reset(doc);
        return result;
    }
    if (doc)
        xmlFreeDoc(doc);
    if (file.error() != QFileDevice::NoError) {
        result.error.reason = file.errorString();
        return result;
    }
    if (first.set) {
        result.error.reason = first.reason;
        result.error.line = first.line;
        result.error.column = first.column;
    } else {
        result.error.reason = QStringLiteral("The file is not well-formed XML.");
    }
    return result;
}

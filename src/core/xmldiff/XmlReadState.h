#pragma once

#include "core/xmldiff/XmlEntities.h"
#include "core/xmldiff/XmlRootChildren.h"

#include <QVarLengthArray>

#include <libxml/parser.h>

#include <algorithm>

class QIODevice;

// What one parse of readRootChildren() keeps, shared by its SAX callbacks.
// They receive a parser context (a nested one while an entity's text is
// parsed); the state travels in its _private.
struct XmlReadState
{
    QIODevice *device = nullptr;
    const XmlChildVisitor *visit = nullptr;
    xmlParserCtxtPtr document = nullptr; // the outermost parser context
    qint64 knownSize = 0;                // 0 for a pipe
    qint64 bytesRead = 0;

    int depth = 0;            // elements open
    bool textPending = false; // text that is not whitespace only, not yet visited
    // The namespace declarations of each element open in the file itself
    // (not in an entity's text), and their sum: what libxml2's namespace
    // stack holds before the next start tag.
    QVarLengthArray<int, 64> declaredNamespaces;
    qsizetype namespacesInScope = 0;
    QVarLengthArray<XmlAttributeView, 16> attributes;
    QVarLengthArray<char, 128> name;

    XmlEntities entities;

    bool failed = false;
    QString reason;
    int line = 0;
    int column = 0;
    bool readFailed = false;

    // The file's size for the expansion bound: what it holds, or what has
    // been read so far.
    qint64 size() const { return std::max(knownSize, bytesRead); }
};

XmlReadState &stateOf(void *context);

// Keeps the first failure; later ones follow from it. A line or column
// that is not positive (libxml2's int counts wrap) is kept as no place, 0.
void fail(XmlReadState &state, const QString &reason, int line, int column);

// Fails and stops the whole parse from inside a callback, placed where the
// document's parser is. Clearing wellFormed also keeps libxml2 from
// retrying a refused entity through its own lookup.
void refuse(void *context, const QString &reason);

// Why an element with more than kXmlAttributeLimit attributes is refused.
QString tooManyAttributesReason();

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// Whether a text is well-formed XML, found by libxml2 without building a
// tree: a 100 MB file costs the parse and no more memory than its DTD.
// Files are read from the local disk only; no external entity or DTD is
// loaded.
struct XmlCheck
{
    bool ok = false;
    // Where the text breaks, 1-based (0 when libxml2 gives no place).
    int line = 0;
    int column = 0;
    QString reason;
    // Elements the internal subset declares with mixed or ANY content: their
    // whitespace is text, whatever it looks like.
    QSet<QByteArray> mixedElements;

    // "line 3, column 7: reason", or the reason alone when there is no place.
    QString message() const;
};

enum class XmlInput {
    Document, // bytes of a file: libxml2 reads the declared encoding
    Utf8,     // a document already decoded and written as UTF-8 (the editor's text)
    Fragment, // UTF-8 content of an element (a selection): prefixes and entities declared outside it are allowed
};

XmlCheck checkXml(const QByteArray &text, XmlInput input);

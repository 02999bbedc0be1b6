#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// XPath 1.0 on a document, by libxml2. The document's own prefixes are
// bound as it declares them (the first declaration of a prefix wins), and
// its default namespace, which XPath cannot name without a prefix, to
// `defaultPrefix`: with "d", //d:item finds <item> in xmlns="urn:x".
struct XPathNode
{
    int line = 0;  // 1-based; 0 for nodes without one (a namespace)
    QString text;  // a short description: <name> and its text, @name="value", the text
};

struct XPathResult
{
    enum Kind { NodeSet, Number, String, Boolean };

    bool ok = false;
    // Why not, in a few words: the expression's fault (with `position`) or
    // the document's (with its line and column, 1-based, 0 when unknown).
    QString error;
    int position = -1; // 0-based index into the expression where it goes wrong
    int line = 0;
    int column = 0;
    // The error as one sentence for the user, with its place.
    QString message() const;

    Kind kind = NodeSet;
    QList<XPathNode> nodes; // for a node set
    QString value;          // for a number, string or boolean, as XPath's string() writes it

    // No node, or an empty string; a number or boolean is always a result.
    bool isEmpty() const { return kind == NodeSet ? nodes.isEmpty() : (kind == String && value.isEmpty()); }
    // Nodes, or the value.
    int count() const { return kind == NodeSet ? int(nodes.size()) : 1; }
};

// `document` is a file's bytes (its declared encoding is read), or with
// `utf8` the editor's text as UTF-8, whatever it declares.
XPathResult evaluateXPath(const QByteArray &document, bool utf8, const QString &expression,
                          const QString &defaultPrefix = QStringLiteral("d"));
// The same on what is left to read of an open file or stream.
XPathResult evaluateXPathOnFile(int descriptor, const QString &expression,
                                const QString &defaultPrefix = QStringLiteral("d"));

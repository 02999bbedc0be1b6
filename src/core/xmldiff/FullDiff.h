#pragma once

#include "core/xmldiff/XmlRootChildren.h"

#include <QList>
#include <QString>
#include <QStringList>

// The full comparison: both files from the root element down, in both
// directions, each difference with its XPath and line in each file.

struct FullDiffOptions
{
    // Attribute names whose values say which children are the same one,
    // whatever their order ("id"). The first one an element carries is its
    // key; a key value found twice among siblings is no key for either.
    QStringList keys;
    // Attribute names never compared (a timestamp), with or without prefix.
    QStringList ignoredAttributes;
    // Trims text and collapses runs of whitespace in it; whitespace-only
    // text is then never compared. Without it, whitespace-only text is
    // still passed over where it only lays out child elements.
    bool ignoreWhitespace = false;
    bool ignoreComments = false;
    bool ignoreProcessingInstructions = false;
    // Elements and attributes are the same when namespace URI and local
    // name are, whatever prefix each file writes.
    bool ignorePrefixes = false;
};

struct FullDifference
{
    enum class Kind { Added, Removed, Changed, Moved };
    enum class Node { Element, Attribute, Text, Comment, ProcessingInstruction };

    Kind kind = Kind::Changed;
    Node node = Node::Element;
    QString name; // element or attribute name, PI target, "#text", "#comment"
    // The node in each file. What exists in one file only is placed in the
    // other by its parent element: an added node's path1 and line1 name the
    // element of file 1 it was added to, a removed one's path2 and line2 the
    // element of file 2 it was removed from.
    QString path1;
    qint64 line1 = 0;
    QString path2;
    qint64 line2 = 0;
    // Changed: both. Removed attribute, text, comment or PI: oldValue;
    // added: newValue. Elements carry none.
    QString oldValue;
    QString newValue;
    bool hasOld = false;
    bool hasNew = false;
};

struct FullDiffResult
{
    bool ok = false;
    XmlLoadError error;
    QList<FullDifference> differences;
};

// Reads both files (from the local disk only: no network, no external
// entity or DTD) and compares them. Children are matched by key, else by
// name and position after a longest-common-subsequence pass over subtree
// hashes, so one inserted child is one "added". Keyed children whose order
// changed are "moved"; attribute order never counts.
FullDiffResult compareXmlFull(const QString &path1, const QString &path2, const FullDiffOptions &options);

// Attribute names as the dialog and the command line take them, separated
// by ";", "," or whitespace.
QStringList attributeNameList(const QString &text);

// The kind and node as the reports write them: "added", "element", ...
QString kindText(FullDifference::Kind kind);
QString nodeText(FullDifference::Node node);

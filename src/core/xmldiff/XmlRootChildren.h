#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <span>

class QFile;
class QIODevice;

// One attribute of a root child: its name without prefix and its value, in
// UTF-8, entities expanded. Valid only during the visit.
struct XmlAttributeView
{
    QByteArrayView baseName;
    QByteArrayView value;
};

// One child node of the root element, as the differ sees it. Elements carry
// their qualified name as written; comments are "#comment", processing
// instructions their target, CDATA sections "#cdata-section" and text that is
// not whitespace only "#text". Only elements have attributes; namespace
// declarations are not among them. Valid only during the visit.
struct XmlChildView
{
    QByteArrayView name;
    std::span<const XmlAttributeView> attributes;
};

// Why a file could not be read, and where.
struct XmlLoadError
{
    QString path;
    QString reason;
    int line = 0;   // 0 when the failure has no place in the text
    int column = 0; // 0 when unknown, as on a line longer than an int counts

    // "path:line:column: reason" (or "path:line: reason", "path: reason"),
    // for a command line: always one line, control characters in the path
    // written as escapes.
    QString oneLine() const;
};

struct XmlReadResult
{
    bool ok = false;
    XmlLoadError error;
};

using XmlChildVisitor = std::function<void(const XmlChildView &)>;

// Streams the children of the root element of the file at `path` to `visit`,
// in document order, without keeping a tree. The encoding follows the byte
// order mark or the XML declaration. What is well-formed is read, as a
// non-validating XML processor that reads nothing outside the file:
// - No external DTD, external entity or external parameter entity is ever
//   opened or fetched. A reference to an external entity reads as nothing;
//   an element holding one is still that element.
// - After a reference to a parameter entity that is not read, later entity
//   and attribute-list declarations are not processed (unless the document
//   says standalone="yes"), and references to undeclared entities in a
//   document with an external subset or parameter-entity references read as
//   nothing.
// - Internal entities are expanded, up to kXmlExpansionRatio times the
//   file's size (at least kXmlMinimumExpansion characters) and
//   kXmlEntityDepthLimit levels of nesting; elements nest up to
//   kXmlDepthLimit levels; an element has up to kXmlAttributeLimit
//   attributes, namespace declarations and defaults included, and the DTD
//   declares up to as many for one element name. Past a bound the file is
//   refused with a reason that says it is a limit of this program.
// Comments, CDATA sections and attribute values are read up to a billion
// bytes each, libxml2's own bound, past which the same holds.
// When the result is not ok, children visited before the failure are to be
// disregarded. Safe to call from several threads at once.
XmlReadResult readRootChildren(const QString &path, const XmlChildVisitor &visit);

// readRootChildren() in two steps, for a caller that must open files in one
// order and read them in another. Opens `file` on `path` for reading; the
// error tells why it cannot be (no path, a folder, the system's reason).
XmlReadResult openXmlFile(const QString &path, QFile &file);

// Streams the children from a device open for reading, front to back and
// once, so the device may be a pipe. `path` names it in errors.
XmlReadResult readRootChildren(QIODevice &device, const QString &path, const XmlChildVisitor &visit);

// The bounds above. A file's size is what it holds, or for a pipe what has
// been read of it so far.
inline constexpr qint64 kXmlExpansionRatio = 10;
inline constexpr qint64 kXmlMinimumExpansion = 10'000'000;
inline constexpr int kXmlEntityDepthLimit = 40;
inline constexpr int kXmlDepthLimit = 1'000'000;
// libxml2 (2.9) checks each attribute of an element against every other
// one. Measured here: 10,000 attributes take 0.04 s, 30,000 0.2 s, 100,000
// 7 s and 300,000 (4.9 MB) over a minute; a 5 MB file of nothing but
// elements of 10,000 attributes reads in 1 s, against 0.12 s for one of
// elements with 100.
inline constexpr int kXmlAttributeLimit = 10'000;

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
    int column = 0;

    // "path:line:column: reason", for a command line.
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
// order mark or the XML declaration. Nothing outside the file is ever read:
// no external DTD, no external entity. Internal entities are expanded up to a
// fixed total, past which the document is refused. When the result is not
// ok, children visited before the failure are to be disregarded.
XmlReadResult readRootChildren(const QString &path, const XmlChildVisitor &visit);

// readRootChildren() in two steps, for a caller that must open files in one
// order and read them in another. Opens `file` on `path` for reading; the
// error tells why it cannot be (no path, a folder, the system's reason).
XmlReadResult openXmlFile(const QString &path, QFile &file);

// Streams the children from a device open for reading, front to back and
// once, so the device may be a pipe. `path` names it in errors.
XmlReadResult readRootChildren(QIODevice &device, const QString &path, const XmlChildVisitor &visit);

// The total number of bytes that internal entities may expand to.
inline constexpr qint64 kXmlEntityExpansionLimit = 10'000'000;

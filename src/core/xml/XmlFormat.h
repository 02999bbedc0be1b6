#pragma once

#include "core/xml/XmlCheck.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Pretty Print and Linearize. The text is checked by libxml2 first and left
// alone when it is not well-formed; then the original text is re-indented
// by a lexical pass that changes only whitespace between markup, where that
// whitespace is no text of the document. Everything else (comments, PIs,
// CDATA, the DOCTYPE, tags with their attribute order, quotes and line
// breaks, entity and character references as written, the declaration) is
// copied byte for byte. A tree written back by libxml2 would spell those
// its own way: quotes, references and the declaration are not in its tree.
//
// Whitespace is kept as it stands inside an element holding text, CDATA or
// a reference (mixed content), one with no child (`<a>  </a>`), one under
// xml:space="preserve", and one the internal subset declares mixed or ANY.
// Leading and trailing whitespace of the whole text is kept too, so a
// selection keeps its place and a file its last line end.
struct XmlFormatOptions
{
    bool linearize = false;
    QByteArray indentUnit = "  ";
    // Put after every line end the pass writes: the indentation of the line
    // a selection starts on.
    QByteArray baseIndent;
};

struct XmlFormatResult
{
    bool ok = false;
    QByteArray text; // the formatted text, when ok and no sink took it
    XmlCheck check;  // where it breaks, when not
    bool written = true; // false when the sink refused a piece
};

// Takes the formatted text a piece at a time; returns false to stop.
using XmlSink = std::function<bool(const QByteArray &)>;

// A Document is in an encoding where the bytes of markup are ASCII (UTF-8,
// Windows-1252, ISO 8859), or UTF-16 with a byte-order mark, and keeps it;
// line ends follow the first one the text holds.
// With a sink, nothing is written unless the text is well-formed, and then
// it all goes to the sink in pieces of about a megabyte.
XmlFormatResult formatXml(const QByteArray &text, XmlInput input, const XmlFormatOptions &options,
                          const XmlSink &write = {});

#pragma once

#include "core/check/Problem.h"

// Problems of an XML text (XHTML, SVG, ...) as the editor holds it: where
// it is not well-formed, and, when it is, where it breaks the DTD it
// declares, the XSD its root names (xsi:schemaLocation for the root's
// namespace, xsi:noNamespaceSchemaLocation), or the schemas its
// <?xml-model href="..." schematypens="..."?> instructions name (RELAX NG
// in XML syntax or XSD; by the href's extension when schematypens is
// absent). `path` is the file's, possibly not yet written: its folder is
// the base for relative names; empty for an Untitled document. Only files
// on this computer are read, never the network. Safe on any thread.
QList<Problem> checkXml(const QString &text, const QString &path);

#pragma once

#include "core/xmldiff/XmlRootChildren.h"

#include <libxml/tree.h>

#include <memory>

struct XmlDocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlTreeResult
{
    XmlDocPtr doc;
    XmlLoadError error; // when doc is null
};

// The file at `path` as a libxml2 tree with line numbers past 65535. Only
// the file itself is read: no network, no external DTD or entity (an
// external entity's reference keeps no content), internal entities left as
// references to their parsed content. CDATA sections are text.
XmlTreeResult readXmlTree(const QString &path);

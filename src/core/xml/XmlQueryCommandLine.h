#pragma once

#include <QStringList>

// `quillet xml-query [--default-prefix P] EXPR FILE|-`
// The arguments are those after "xml-query". Evaluates the XPath 1.0
// expression on FILE and writes, in UTF-8, one line per node ("LINE: text")
// or the number, string or boolean. Returns 0 for a result, 1 for an empty
// node set or empty string, 2 for bad usage, an invalid expression, or a
// file that cannot be read or is not well-formed (one line on standard error).
int runXmlQueryCommand(const QStringList &arguments);

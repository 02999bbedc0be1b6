#pragma once

#include <QStringList>

// `quillet xml-diff [--ignore NAMES] FILE1 FILE2`
// The arguments are those after the word "xml-diff". Compares the root
// children of the two files without a display and writes to standard output
// exactly the text the "DiffLog.txt" editor would hold, as Windows-1252 bytes
// with CR LF line ends. NAMES uses the dialog's syntax (default "id;objid").
// "--" ends the options, so a file named like an option can follow.
// Returns 0 when nothing is reported, 1 when something is, and 2 for bad
// usage or a file that cannot be loaded, is not well-formed or has no root
// element, with a one-line message on standard error.
int runXmlDiffCommand(const QStringList &arguments);

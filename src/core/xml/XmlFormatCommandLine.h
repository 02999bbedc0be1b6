#pragma once

#include <QStringList>

// `quillet xml-format [--indent N | --tabs] [--linearize] [--in-place] FILE|-`
// The arguments are those after "xml-format". Pretty-prints (or linearizes)
// FILE, or standard input for "-", to standard output; --in-place rewrites
// FILE atomically in its own encoding, and only when its text changes.
// Returns 0 on success, 1 when the text is not well-formed (left untouched,
// "FILE:LINE:COLUMN: reason" on standard error), 2 for bad usage or a file
// that cannot be read or written.
int runXmlFormatCommand(const QStringList &arguments);

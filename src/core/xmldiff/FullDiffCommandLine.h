#pragma once

#include <QStringList>

// quillet xml-diff --full [--key NAME]... [--ignore NAMES] [--ignore-whitespace]
// [--ignore-comments] [--ignore-pi] [--ignore-prefixes] [--format text|json]
// FILE1 FILE2: the full comparison on standard output. Returns 0 when the
// files are equal, 1 when they differ, 2 on bad usage or an unreadable file.
int runXmlFullDiffCommand(const QStringList &arguments);

// Whether the xml-diff arguments ask for the full comparison ("--full"
// before any "--").
bool asksForFullDiff(const QStringList &arguments);

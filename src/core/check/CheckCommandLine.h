#pragma once

#include <QStringList>

// `quillet check FILE...`
// The arguments are those after the word "check". Reads each file as the
// editor opens it and prints its problems on standard output as
// "FILE:LINE:COLUMN: severity: message" lines. Returns 0 when no file has
// an error (warnings do not count), 1 when one has, and 2 for bad usage or
// a file that cannot be read, with a line on standard error; the other
// files are still checked.
int runCheckCommand(const QStringList &arguments);

#pragma once

#include <QStringList>

// `quillet replace [--regex] [--ignore-case] [--dry-run] PATTERN REPLACEMENT FILE...`
// The arguments are those after the word "replace". Replaces every match of
// PATTERN in each FILE with the engine and the file rules of Find in Files:
// each file is read in the encoding its bytes show and written back in it,
// atomically, only when it changes; binary files and files over 50 MB are
// skipped with a note on standard error. Prints "FILE: N replacements" for
// each changed file (with --dry-run, each file that would change, and
// nothing is written). Returns 0 when something changed, 1 when nothing
// did, 2 on bad usage, an invalid expression or a file that cannot be read
// or written.
int runReplaceCommand(const QStringList &arguments);

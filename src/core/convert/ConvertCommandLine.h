#pragma once

#include <QStringList>

// `quillet convert [--settings FILE] [--set KEY=VALUE]... [--encoding E] [--in-place [--backup EXT]] [FILE|-]...`
// The arguments are those after the word "convert". Runs the Convert!
// clean-up without a display, reading each input as the editor opens a
// file (or in the encoding --encoding names) and writing the result as the
// editor saves it:
// - without --in-place, exactly one input (FILE, or - for standard input);
//   the result goes to standard output, "Bytes: before N | after M" to
//   standard error;
// - with --in-place, every FILE is replaced atomically and "FILE: Bytes:
//   before N | after M" goes to standard output; with Backup or
//   BackupToFolder set, the original bytes are kept first (--backup EXT is
//   short for Backup=1 BackupExt=EXT), and a backup that cannot be written
//   leaves the file unchanged.
// Notes of the conversion (no place for a charset) go to standard error.
// "--" ends the options, so a file named like an option can follow.
// Returns 0 on success; 2 for bad usage, an unknown key or value, or a file
// that cannot be read or written, with a one-line message on standard error.
int runConvertCommand(const QStringList &arguments);

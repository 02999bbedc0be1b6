#pragma once

#include "core/lsp/LspProtocol.h"

#include <QString>

// Makes a server's edits (a rename's, across a site) in a file no editor
// holds: read in its own encoding and written back in it through a
// temporary file, as Replace in Files writes. A file changed after
// `requestedAtNs` (the system clock when the server was asked) is refused:
// the server's ranges were reckoned on the text before that change.
// Returns the error, empty when written.
QString applyLspEditsToFile(const QString &path, const QList<LspTextEdit> &edits, qint64 requestedAtNs);

// The system clock in nanoseconds, as file times count.
qint64 lspClockNs();

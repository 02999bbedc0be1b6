#pragma once

#include "core/lsp/LspProtocol.h"

class Host;

// Find References' results, in a dock below the editors: one line a place,
// "file:line:column: text"; Enter or a double click goes there.
void showReferences(Host &host, const QList<LspLocation> &locations);

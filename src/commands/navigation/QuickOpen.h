#pragma once

#include <QString>

class Host;

// Lists the site folder's files in the popup, ranked for what is typed, open
// and recent files first; the one chosen opens as File › Open opens a file,
// or comes to the front when already open. "name:N" goes to line N.
void QuickOpen(Host &host);

// Opens `path` (or brings its editor to the front) and, for a `line` above 0,
// puts the caret on that line.
void openAtLine(Host &host, const QString &path, int line);

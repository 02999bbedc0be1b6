#pragma once

#include <QString>

class Host;

// Remembers a path opened through a dialog or saved with Save As, unless
// the frame's menu lists it already, and refreshes every File menu.
void RememberRecentFile(Host &host, const QString &path);

// True when one of the frame's recent-file items 1 to 4 carries the path.
bool IsRecentFile(Host &host, const QString &path);

// Shows the stored list in the File menu of the frame and of every open editor.
void RefreshRecentFileMenus(Host &host);

#pragma once

#include <QString>

class frmMDI;

// Remembers a path opened through a dialog or saved with Save As, unless
// the frame's menu lists it already, and refreshes every File menu.
void RememberRecentFile(frmMDI &frame, const QString &path);

// True when one of the frame's recent-file items 1 to 4 carries the path.
bool IsRecentFile(frmMDI &frame, const QString &path);

// Shows the stored list in the File menu of the frame and of every open editor.
void RefreshRecentFileMenus(frmMDI &frame);

// A recent-file item was chosen: opens its file (at any size) and refreshes.
void OpenRecentFile(frmMDI &frame, const QString &path);

#pragma once

#include "host/Command.h"

#include <QString>

class Host;

// Opens `folder` as the site: the folder panel shows it and it heads the
// recent folders. A path that is no readable folder is told about, and the
// site stays as it was; returns whether the folder was opened.
bool OpenSiteFolder(Host &host, const QString &folder);

// File › Open Folder...: a folder chooser, starting in the open site.
void OpenFolderWithDialog(Host &host);

// A recent-folder item: reopens the folder, or says it is gone and drops it
// from the list.
void OpenRecentFolder(Host &host, const QString &folder);

// File › Recent Folders, listed anew each time the submenu shows.
void fillRecentFoldersMenu(Host &host, QMenu &menu);

// The frame takes a folder dropped on it as the site.
void acceptFolderDrops(Host &host);

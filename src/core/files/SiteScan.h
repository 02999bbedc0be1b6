#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>

// The files of a site folder that Quick Open offers, as paths relative to
// the folder with '/' between names, in no particular order.
//
// Left out: hidden files and folders (".git", ".cache": tools' state, not
// the site) and node_modules folders (packages, often more files than the
// site itself). Links to folders are never followed, so a link back up the
// tree cannot make the scan go round; links to files are listed. A folder
// that cannot be read is skipped.
//
// `cancel`, when set from another thread, ends the scan early with what was
// found so far.
QStringList scanSiteFolder(const QString &folder, const std::atomic_bool *cancel = nullptr);

// Whether the scan lists the file at `relative` (a path relative to the
// folder, '/' between names), or for `folder`, reads the folder there, by
// the names alone: none hidden, no folder on the way named node_modules.
bool siteListsPath(QStringView relative, bool folder = false);

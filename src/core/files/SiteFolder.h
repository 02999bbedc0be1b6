#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// Rules of the folder panel that need no window.

// Why `name` cannot be a new file or folder name inside a folder, or ""
// when it can: empty, "." and "..", and names holding "/" or NUL.
QString entryNameRefusal(const QString &name);

// Where `path` is after `from` was renamed to `to`: `path` itself or a path
// under it moves along; any other path gives "".
QString movedPath(const QString &path, const QString &from, const QString &to);

// The name pattern of the panel's filter box: typed text matches anywhere
// in a name, in either case ("css" becomes "*[cC][sS][sS]*"); text holding a
// wildcard (* ? [) is a pattern already and stays as typed.
QString filterPattern(const QString &typed);

// The recent folders, newest first: at most kRecentFolderCount, each once.
constexpr int kRecentFolderCount = 5;
inline const QString kRecentFoldersSection = QStringLiteral("Recent Folders");
QStringList pushRecentFolder(QStringList folders, const QString &folder);
QStringList readRecentFolders(const SettingsStore &store);
// False when the store could not keep them (its lastError says why).
bool writeRecentFolders(SettingsStore &store, const QStringList &folders);

// Moves `path` to the desktop trash; the reason when it could not, and then
// `path` is where it was. QFile::moveToTrash alone is not enough: when Qt
// 6.4 cannot make the home trash, it moves the file into "files" under the
// current folder and reports success.
QString moveToTrash(const QString &path);

/*
 * Holds the folder panel's rules that need no window: checking a new entry name, following paths
 * through a rename, turning filter text into a wildcard pattern, keeping the recent-folder list
 * and moving files to the desktop trash. The recent-folder functions share numbered keys in one
 * settings section. A list from pushRecentFolder is stored with writeRecentFolders and comes back
 * through readRecentFolders.
 */
#include "core/files/SiteFolder.h"

#include "core/files/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// Keys are one-based: Folder1 holds the newest folder.
QString folderKey(int number)
{
    return QStringLiteral("Folder%1").arg(number);
}

} // namespace

QString entryNameRefusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A name is needed.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" names a folder that is always there.").arg(name);
    if (name.contains(u'/') || name.contains(QChar(0)))
        return QStringLiteral("A name cannot hold \"/\" or a NUL character.");
    return QString();
}

QString movedPath(const QString &path, const QString &from, const QString &to)
{
    if (path == from)
        return to;
    // The slash stops a sibling that shares the prefix from matching. Renaming "/a/b" to "/a/c"
    // maps "/a/b/x.html" to "/a/c/x.html", but "/a/bc" gives an empty string.
    const QString prefix = from.endsWith(u'/') ? from : from + u'/';
    if (path.startsWith(prefix))
        return (to.endsWith(u'/') ? to : to + u'/') + path.mid(prefix.size());
    return QString();
}

QString filterPattern(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.contains(u'*') || text.contains(u'?') || text.contains(u'['))
        return text;
    QString pattern = QStringLiteral("*");
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Characters without case, such as digits, stay literal: "A1" becomes "*[aA]1*".
        pattern += lower == upper ? QString(c) : QStringLiteral("[%1%2]").arg(lower, upper);
    }
    return pattern + u'*';
}

QStringList pushRecentFolder(QStringList folders, const QString &folder)
{
    // Removing before prepending keeps each folder once; mid then caps the list at
    // kRecentFolderCount by dropping the oldest.
    folders.removeAll(folder);
    folders.prepend(folder);
    return folders.mid(0, kRecentFolderCount);
}

QStringList readRecentFolders(const SettingsStore &store)
{
    QStringList folders;
    for (int n = 1; n <= kRecentFolderCount; ++n) {
        const QString folder = store.ReadSetting(kRecentFoldersSection, folderKey(n));
        // Empty and repeated values are skipped, so the empty strings stored for a short list read
        // back as nothing.
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

bool writeRecentFolders(SettingsStore &store, const QStringList &folders)
{
    // Every key is written, so a shortened list leaves no stale entry behind.
    QList<QPair<QString, QString>> values;
    for (int n = 1; n <= kRecentFolderCount; ++n)
        values.append({folderKey(n), folders.value(n - 1)});
    return store.WriteSettings(kRecentFoldersSection, values);
}

QString moveToTrash(const QString &path)
{
    // A file on the home folder's disk goes to the home trash, which must
    // be there (or be made) before Qt is asked; elsewhere Qt looks for the
    // disk's own trash.
    if (QStorageInfo(path).rootPath() == QStorageInfo(QDir::homePath()).rootPath()) {
        const QString trash =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
        if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info")))
            return QStringLiteral("the trash folder %1 cannot be made").arg(trash);
    }
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return QStringLiteral("the trash would not take it");
    if (QFileInfo(trashed).isRelative()) {
        // No trash was found after all: what was moved goes back.
        const QString info = QFileInfo(trashed).path() + QStringLiteral("/../info/") + QFileInfo(trashed).fileName()
                             + QStringLiteral(".trashinfo");
        // The matching info entry lies in the info folder beside the files folder the file went
        // into, and is named after the file plus .trashinfo.
        QFile::remove(info);
        QDir().rename(trashed, path);
        return QStringLiteral("no trash folder was found");
    }
    return QString();
}

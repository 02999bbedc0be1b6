#pragma once

#include "core/convert/ConversionOptions.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Backups of the files "Con&vert && Save" and `quillet convert --in-place`
// are about to overwrite:
// - Backup (Check4): FILE + BackupExt beside the file (see backupSuffix;
//   "/", "\" and ":" are refused);
// - BackupToFolder (Check9): BackupFolder/FILE, the folder taken relative
//   to the file's own and created when missing;
// - both: BackupFolder/FILE + BackupExt.
// A plain save makes none.

inline bool backupWanted(const ConversionOptions &options)
{
    return options.Backup || options.BackupToFolder;
}

// What a backup's name adds to the file's: an extension that starts with a
// letter or a digit gets a dot ("bak" -> ".bak"), any other is appended as
// given (".bak", "~" as cp --suffix and sed -i~ write it, "_old").
QString backupSuffix(const QString &extension);

// Why `extension` cannot be a backup extension, or an empty text.
QString backupExtensionError(const QString &extension);
// Why `folder` cannot be a backup folder, or an empty text.
QString backupFolderError(const QString &folder);

struct BackupResult
{
    bool ok = false;
    QString path;  // where the backup goes (or went)
    QString error; // why it could not be made
};

// The backup's path for the file at `path`; not ok when the options name
// none that can be used (also when it would be the file itself).
BackupResult backupPath(const QString &path, const ConversionOptions &options);

// Writes `original`, the file's bytes as they are on disk, as its backup
// with the file's own `permissions`. It replaces whatever has the backup's
// name (an older backup, a link) only once it is complete, and never
// writes through a link.
BackupResult writeBackup(const QString &path, const QByteArray &original, QFileDevice::Permissions permissions,
                         const ConversionOptions &options);

// The backup for a write that is yet to happen, made at once by
// writeBackup(). It stays only when keep() is called once the file was
// written: otherwise, when it goes, it takes itself back and puts an older
// backup it replaced back in place, so a write that did not happen leaves
// no backup behind and loses none.
class PendingBackup
{
public:
    PendingBackup(const QString &path, const QByteArray &original, QFileDevice::Permissions permissions,
                  const ConversionOptions &options);
    ~PendingBackup();
    PendingBackup(const PendingBackup &) = delete;
    PendingBackup &operator=(const PendingBackup &) = delete;

    const BackupResult &result() const { return m_result; }
    void keep();

private:
    BackupResult m_result;
    QString m_older; // a second name of the older backup, while the write is pending
    bool m_kept = false;
};

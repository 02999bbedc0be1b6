/*
 * Works out where the backup copy of a file goes and writes it there. backupPath builds the name
 * from the options and refuses an empty folder, an extension that is empty or holds a slash,
 * backslash or colon, and any name equal to the file itself. writeBackup then creates the folder
 * and writes the original bytes with the given permissions under that name.
 */
#include "convert/Backup.h"

#include "files/DocumentFile.h"

#include <QDir>
#include <QFileInfo>

QString backupExtensionError(const QString &extension)
{
    if (extension.isEmpty())
        return QStringLiteral("the backup extension is empty");
    // Slashes, backslashes and colons are refused so the extension cannot carry the backup into
    // another folder or drive.
    for (const QChar c : {u'/', u'\\', u':'}) {
        if (extension.contains(c))
            return QStringLiteral("the backup extension \"%1\" holds \"%2\"").arg(extension, c);
    }
    return QString();
}

QString backupFolderError(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral("the backup folder is empty") : QString();
}

BackupResult backupPath(const QString &path, const ConversionOptions &options)
{
    BackupResult result;
    const QFileInfo file(path);
    QString backup = file.absoluteFilePath();
    if (options.BackupToFolder) {
        if (const QString error = backupFolderError(options.BackupFolder); !error.isEmpty()) {
            result.error = error;
            return result;
        }
        // A relative folder is taken from the file's own folder: /docs/a.xml with folder old gives
        // /docs/old/a.xml; QDir::filePath keeps an absolute folder as it is.
        backup = QDir(file.absolutePath()).filePath(options.BackupFolder) + u'/' + file.fileName();
    }
    if (options.Backup) {
        if (const QString error = backupExtensionError(options.BackupExt); !error.isEmpty()) {
            result.error = error;
            return result;
        }
        // A dot is added only when the extension lacks one: bak and .bak both turn a.xml into
        // a.xml.bak.
        backup += options.BackupExt.startsWith(u'.') ? options.BackupExt : u'.' + options.BackupExt;
    }
    result.path = QDir::cleanPath(backup);
    // With neither option set the name is still the file itself, which is refused here.
    if (result.path == QDir::cleanPath(file.absoluteFilePath())) {
        result.error = QStringLiteral("the backup %1 would be the file itself").arg(result.path);
        return result;
    }
    result.ok = true;
    return result;
}

BackupResult writeBackup(const QString &path, const QByteArray &original, QFileDevice::Permissions permissions,
                         const ConversionOptions &options)
{
    BackupResult result = backupPath(path, options);
    if (!result.ok)
        return result;
    // The ok set by backupPath is cleared so that each failure below returns false.
    result.ok = false;
    const QString folder = QFileInfo(result.path).absolutePath();
    // Every missing folder on the path is created; a folder that already exists counts as success.
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return result;
    }
    // The backup replaces whatever has its name: a link planted there must
    // not lead the old text into another file.
    const WriteResult written = writeFileReplacingName(result.path, original, permissions);
    if (!written.ok) {
        result.error = QStringLiteral("cannot write %1: %2").arg(result.path, written.error);
        return result;
    }
    result.ok = true;
    return result;
}

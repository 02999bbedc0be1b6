#include "core/convert/Backup.h"

#include "core/files/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

QString backupSuffix(const QString &extension)
{
    return !extension.isEmpty() && extension.front().isLetterOrNumber() ? u'.' + extension : extension;
}

QString backupExtensionError(const QString &extension)
{
    if (extension.isEmpty())
        return QStringLiteral("the backup extension is empty");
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
        backup = QDir(file.absolutePath()).filePath(options.BackupFolder) + u'/' + file.fileName();
    }
    if (options.Backup) {
        if (const QString error = backupExtensionError(options.BackupExt); !error.isEmpty()) {
            result.error = error;
            return result;
        }
        backup += backupSuffix(options.BackupExt);
    }
    result.path = QDir::cleanPath(backup);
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
    result.ok = false;
    const QString folder = QFileInfo(result.path).absolutePath();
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

namespace {

// A second name for the older backup at `path`, beside it, so that it
// survives the new backup replacing its name; empty when there is none.
// A hard link leaves the backup's own name in place (`moved` false); where
// the file system has none, the older backup is moved aside instead.
QString keepOlderBackup(const QString &path, bool &moved)
{
    moved = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (lstat(name.constData(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
        return QString();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString older = path + QStringLiteral(".older-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                      QLatin1Char('0'));
        const QByteArray olderName = QFile::encodeName(older);
        if (link(name.constData(), olderName.constData()) == 0)
            return older;
        if (errno == EEXIST)
            continue;
        moved = lstat(olderName.constData(), &status) != 0 && rename(name.constData(), olderName.constData()) == 0;
        return moved ? older : QString();
    }
    return QString();
}

} // namespace

PendingBackup::PendingBackup(const QString &path, const QByteArray &original, QFileDevice::Permissions permissions,
                             const ConversionOptions &options)
{
    m_result = backupPath(path, options);
    if (!m_result.ok)
        return;
    bool moved = false;
    m_older = keepOlderBackup(m_result.path, moved);
    m_result = writeBackup(path, original, permissions, options);
    if (!m_result.ok && !m_older.isEmpty()) {
        // The older backup was not touched: only its second name goes, or,
        // moved aside, it comes back.
        if (moved)
            rename(QFile::encodeName(m_older).constData(), QFile::encodeName(m_result.path).constData());
        else
            unlink(QFile::encodeName(m_older).constData());
        m_older.clear();
    }
}

PendingBackup::~PendingBackup()
{
    if (!m_result.ok || m_kept)
        return;
    // The new backup is a file of its own by now, so the older one's second
    // name replaces it.
    const QByteArray backup = QFile::encodeName(m_result.path);
    if (m_older.isEmpty())
        unlink(backup.constData());
    else
        rename(QFile::encodeName(m_older).constData(), backup.constData());
}

void PendingBackup::keep()
{
    m_kept = true;
    if (!m_older.isEmpty())
        unlink(QFile::encodeName(m_older).constData());
}

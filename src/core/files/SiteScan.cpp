#include "core/files/SiteScan.h"

#include <QDirIterator>
#include <QFileInfo>

QStringList scanSiteFolder(const QString &folder, const std::atomic_bool *cancel)
{
    QStringList files;
    // Folders still to read, relative to `folder`, each ending with '/'
    // unless it is the folder itself.
    QStringList pending{QString()};
    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    while (!pending.isEmpty()) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const QString relative = pending.takeLast();
        // Without QDir::Hidden the iterator skips dot files and folders;
        // without QDir::System, links whose target is gone, which could not open.
        QDirIterator entries(root + relative, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo info = entries.fileInfo();
            const QString name = info.fileName();
            if (info.isDir()) {
                if (!info.isSymLink() && name != QLatin1String("node_modules"))
                    pending.append(relative + name + u'/');
            } else {
                files.append(relative + name);
            }
        }
    }
    return files;
}

bool siteListsPath(QStringView relative, bool folder)
{
    if (relative.isEmpty())
        return false;
    const auto names = relative.split(u'/');
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty() || names[i].startsWith(u'.'))
            return false;
        if ((folder || i + 1 < names.size()) && names[i] == u"node_modules")
            return false;
    }
    return true;
}

/*
 * Opens a site folder from a dialog, from the recent-folders menu or from a folder dropped on the
 * frame, all through OpenSiteFolder. That function checks the folder, shows the Folder panel, sets
 * the host's site folder and pushes the folder onto the stored recent list. The recent menu is
 * rebuilt from the settings store each time it is about to show. A recent entry whose folder is
 * gone is taken off the list instead of opened. Drops are caught by an event filter on the frame,
 * which takes a drag only if it carries a local folder.
 */
#include "commands/site/SiteCommands.h"

#include "commands/files/SettingsNotice.h"
#include "commands/site/FolderPanel.h"
#include "core/files/SettingsStore.h"
#include "core/files/SiteFolder.h"
#include "host/Host.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

void storeRecentFolders(const QStringList &folders)
{
    SettingsStore store;
    if (!writeRecentFolders(store, folders))
        TellSettingsNotStored(store);
}

// The first local folder among dropped URLs, or "".
QString droppedFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    // Files and remote URLs are skipped; the first local folder wins.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            return url.toLocalFile();
    }
    return QString();
}

// Drops reach the frame wherever no control takes them itself (the text
// box takes text).
class FolderDropFilter : public QObject
{
public:
    FolderDropFilter(Host &host, QObject *parent)
        : QObject(parent)
        , m_host(host)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event
            // types.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (droppedFolder(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString folder = droppedFolder(drop->mimeData());
            if (folder.isEmpty())
                return false;
            drop->acceptProposedAction();
            OpenSiteFolder(m_host, folder);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    Host &m_host;
};

} // namespace

bool OpenSiteFolder(Host &host, const QString &folder)
{
    const QFileInfo info(folder);
    // cleanPath removes "." and ".." parts and trailing separators, so "a/../b" and "b" reach the
    // host as the same path.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // isReadable alone passes for root whatever the bits say; a folder that
    // cannot be opened for listing is refused here, not shown empty.
    if (!info.isDir() || !info.isReadable() || !QDir(path).exists()) {
        ui().MsgBox(QStringLiteral("The folder %1 cannot be read: it does not exist, is not a folder, "
                                   "or you may not list it.")
                        .arg(path),
                    MsgBoxStyle::Exclamation);
        return false;
    }
    showFolderPanel(host);
    host.setSiteFolder(path);
    storeRecentFolders(pushRecentFolder(readRecentFolders(SettingsStore()), path));
    return true;
}

void OpenFolderWithDialog(Host &host)
{
    // The dialog starts in the current site folder, or in the process's working directory when
    // none is open.
    const QString start = host.siteFolder().isEmpty() ? QDir::currentPath() : host.siteFolder();
    if (const std::optional<QString> folder = ui().chooseFolder(QStringLiteral("Open Folder"), start))
        OpenSiteFolder(host, *folder);
}

void OpenRecentFolder(Host &host, const QString &folder)
{
    if (QFileInfo(folder).isDir()) {
        // A folder that is still there is opened, though OpenSiteFolder may still refuse it.
        OpenSiteFolder(host, folder);
        return;
    }
    QStringList folders = readRecentFolders(SettingsStore());
    folders.removeAll(folder);
    storeRecentFolders(folders);
    ui().MsgBox(QStringLiteral("The folder %1 is no longer there; it is taken off the recent folders.").arg(folder),
                MsgBoxStyle::Exclamation);
}

void fillRecentFoldersMenu(Host &host, QMenu &menu)
{
    // The host is captured by reference, so it must outlive the menu. The list is re-read on every
    // showing, so a change from another window shows the next time the menu opens.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&host, &menu] {
        menu.clear();
        const QStringList folders = readRecentFolders(SettingsStore());
        for (const QString &folder : folders) {
            QAction *item = menu.addAction(folder);
            item->setObjectName(QStringLiteral("mnuRecentFolder"));
            // The folder is captured by value, since the loop variable goes out of scope.
            QObject::connect(item, &QAction::triggered, &menu, [&host, folder] { OpenRecentFolder(host, folder); });
        }
        // An empty list shows one disabled "(none)" item.
        if (folders.isEmpty())
            menu.addAction(QStringLiteral("(none)"))->setEnabled(false);
    });
}

void acceptFolderDrops(Host &host)
{
    QWidget *frame = host.frameWindow();
    frame->setAcceptDrops(true);
    // The filter is parented to the frame and deleted with it.
    frame->installEventFilter(new FolderDropFilter(host, frame));
}

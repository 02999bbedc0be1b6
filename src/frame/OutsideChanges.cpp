#include "frame/OutsideChanges.h"

#include "commands/files/FileCommands.h"
#include "host/Editor.h"
#include "host/Host.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <QWidget>

OutsideChanges::OutsideChanges(Host &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setObjectName(QStringLiteral("tmrOutsideChange"));
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &OutsideChanges::fileChanged);
    connect(m_settle, &QTimer::timeout, this, &OutsideChanges::settled);
}

void OutsideChanges::watch(const QList<Editor *> &editors)
{
    QSet<QString> wanted;
    for (const Editor *editor : editors) {
        if (!editor->FilePath.isEmpty() && QFileInfo(editor->FilePath).isFile())
            wanted << editor->FilePath;
    }
    const QStringList watched = m_watcher->files();
    for (const QString &path : watched) {
        if (!wanted.remove(path))
            m_watcher->removePath(path);
    }
    if (!wanted.isEmpty())
        m_watcher->addPaths(QStringList(wanted.cbegin(), wanted.cend()));
}

void OutsideChanges::check(Editor &editor)
{
    if (m_checking)
        return;
    m_checking = true;
    CheckOutsideChange(m_host, editor);
    m_checking = false;
}

void OutsideChanges::fileChanged(const QString &path)
{
    // A file replaced by a rename (as every save here and most programs'
    // saves do) is no longer watched: the new one is.
    if (!m_watcher->files().contains(path) && QFileInfo(path).isFile())
        m_watcher->addPath(path);
    m_settle->start();
}

void OutsideChanges::settled()
{
    // Away in another window, the user is asked on coming back.
    if (!m_host.frameWindow()->isActiveWindow())
        return;
    // This question waits for the one showing. This program's own saves
    // took their stamp before the watcher is heard, so they ask nothing.
    if (m_checking || QApplication::activeModalWidget()) {
        m_settle->start();
        return;
    }
    if (Editor *editor = m_host.ActiveForm())
        check(*editor);
}

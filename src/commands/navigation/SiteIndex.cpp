#include "commands/navigation/SiteIndex.h"

#include "core/files/FuzzyMatch.h"
#include "core/files/SiteScan.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QThread>

namespace {

// How long a list counts as current: long enough that Quick Open opened
// again straight away does not scan again, short enough that a file just
// made elsewhere, in a folder the panel never listed, shows the next time.
constexpr qint64 kFreshMilliseconds = 5000;

} // namespace

SiteIndex::SiteIndex(QObject *frame)
    : QObject(frame)
{
    m_notice.setSingleShot(true);
    m_notice.setInterval(0);
    connect(&m_notice, &QTimer::timeout, this, &SiteIndex::ready);
}

SiteIndex::~SiteIndex()
{
    if (m_cancel)
        *m_cancel = true;
    for (QThread *thread : std::as_const(m_threads))
        thread->wait();
}

void SiteIndex::refresh(const QString &folder)
{
    followPanelModel();
    if (folder != m_folder) {
        if (m_cancel)
            *m_cancel = true;
        m_folder = folder;
        m_paths.reset();
        m_scanning = false;
        m_changedDuringScan.clear();
        if (!folder.isEmpty())
            scan();
        return;
    }
    if (folder.isEmpty() || m_scanning || (m_paths && m_age.isValid() && m_age.elapsed() < kFreshMilliseconds))
        return;
    scan();
}

void SiteIndex::followPanelModel()
{
    if (m_model || !parent())
        return;
    m_model = parent()->findChild<QFileSystemModel *>(QLatin1String(kPanelModelName));
    if (!m_model)
        return;
    // What changed before the model was followed is not known: the list is
    // made anew the next time it is asked for.
    m_age.invalidate();
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) { changedAt(parent, first, last, false); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) { changedAt(parent, first, last, true); });
    connect(m_model, &QFileSystemModel::fileRenamed, this,
            [this](const QString &folder, const QString &oldName, const QString &newName) {
                entryChanged(QDir(folder).filePath(oldName));
                entryChanged(QDir(folder).filePath(newName));
            });
}

void SiteIndex::changedAt(const QModelIndex &parent, int first, int last, bool removed)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const QString path = m_model->filePath(index);
        // Rows also go when the panel's filter hides them: the disk says
        // whether the file went. A new row's information was just read.
        note(path, removed ? QFileInfo(path) : m_model->fileInfo(index));
    }
}

void SiteIndex::entryChanged(const QString &path)
{
    note(path, QFileInfo(path));
}

void SiteIndex::note(const QString &path, const QFileInfo &info)
{
    if (m_folder.isEmpty())
        return;
    const QString relative = QDir(m_folder).relativeFilePath(path);
    if (m_scanning)
        m_changedDuringScan << relative;
    apply(relative, info);
}

void SiteIndex::apply(const QString &relative, const QFileInfo &info)
{
    if (!m_paths || relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return;
    qsizetype changes = 0;
    if (info.isDir() && !info.isSymLink()) {
        // A folder moved in or renamed: its files are read, and only they.
        // One that is listed already was only shown by the panel.
        if (siteListsPath(relative, true) && !m_paths->holdsFolder(relative)) {
            changes += m_paths->remove(relative);
            for (const QString &file : scanSiteFolder(info.filePath()))
                changes += m_paths->add(relative + u'/' + file);
        }
    } else if (info.exists() && !info.isDir() && siteListsPath(relative)) {
        changes += m_paths->add(relative);
    } else {
        // Gone, or now a link to a folder, which the scan does not follow.
        changes += m_paths->remove(relative);
    }
    if (changes > 0)
        m_notice.start();
}

void SiteIndex::scan()
{
    m_scanning = true;
    const quint64 generation = ++m_generation;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    QThread *thread = QThread::create([this, folder = m_folder, cancel = m_cancel, generation] {
        // The list's folded copies and index are built here too: for
        // 100,000 paths they take longer than the scan of a warm disk.
        auto list = std::make_shared<FuzzyPathList>(scanSiteFolder(folder, cancel.get()));
        if (*cancel)
            return;
        // The destructor waits for this thread, so `this` outlives the call.
        QMetaObject::invokeMethod(
            this,
            [this, list = std::move(list), generation] {
                if (generation != m_generation)
                    return;
                m_paths = list;
                m_age.start();
                m_scanning = false;
                const QStringList changed = std::exchange(m_changedDuringScan, {});
                for (const QString &relative : changed)
                    apply(relative, QFileInfo(QDir(m_folder).filePath(relative)));
                m_notice.stop();
                emit ready();
            },
            Qt::QueuedConnection);
    });
    thread->setParent(this);
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        thread->deleteLater();
    });
    thread->start(QThread::LowPriority);
}

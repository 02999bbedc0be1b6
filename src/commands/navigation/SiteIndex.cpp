#include "commands/navigation/SiteIndex.h"

#include "core/files/FuzzyMatch.h"
#include "core/files/SiteScan.h"

#include <QThread>

namespace {

// How long a list counts as current: long enough that Quick Open opened
// again straight away does not scan again, short enough that a file just
// made elsewhere shows the next time.
constexpr qint64 kFreshMilliseconds = 5000;

} // namespace

SiteIndex::SiteIndex(QObject *parent)
    : QObject(parent)
{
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
    if (folder != m_folder) {
        if (m_cancel)
            *m_cancel = true;
        m_folder = folder;
        m_paths.reset();
        m_scanning = false;
        if (!folder.isEmpty())
            scan();
        return;
    }
    if (folder.isEmpty() || m_scanning || (m_paths && m_age.elapsed() < kFreshMilliseconds))
        return;
    scan();
}

void SiteIndex::scan()
{
    m_scanning = true;
    const quint64 generation = ++m_generation;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    QThread *thread = QThread::create([this, folder = m_folder, cancel = m_cancel, generation] {
        // The list's folded copies and index are built here too: for
        // 100,000 paths they take longer than the scan of a warm disk.
        auto list = std::make_shared<const FuzzyPathList>(scanSiteFolder(folder, cancel.get()));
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

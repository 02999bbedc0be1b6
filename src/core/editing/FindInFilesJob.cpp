/*
 * Runs a search or replacement over many files on a worker thread made by QThread::create. Each
 * file's outcome goes through record, which counts it in m_summary and keeps the ones worth
 * listing in m_batch. handOver then posts the batch and progress to the job's own thread with
 * queued calls, at most every 40 ms, and its last call also posts finished. The worker writes
 * m_batch, m_summary and m_lastReport without a lock, so start must end any earlier thread before
 * resetting them; only m_cancel is shared across threads.
 */
#include "core/editing/FindInFilesJob.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Outcomes are handed to the window at most this often, so a run with
// thousands of matching files never floods the event loop.
constexpr qint64 kReportIntervalMs = 40;

qint64 nowMs()
{
    // Started once for all jobs; only differences between readings are used.
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

} // namespace

FindInFilesJob::FindInFilesJob(QObject *parent)
    : QObject(parent)
{
}

FindInFilesJob::~FindInFilesJob()
{
    // Cancel before waiting, so the worker lambda, which uses this, ends before the job is
    // destroyed.
    cancel();
    if (m_thread)
        m_thread->wait();
}

bool FindInFilesJob::isRunning() const
{
    return m_thread && !m_thread->isFinished();
}

void FindInFilesJob::cancel()
{
    m_cancel = true;
}

void FindInFilesJob::start(std::function<void()> work)
{
    // The previous run is cancelled and joined before its fields are reset, or it could still be
    // writing to them.
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
    m_cancel = false;
    m_batch.clear();
    m_summary = FindInFilesSummary();
    m_lastReport = nowMs();
    m_thread = QThread::create(std::move(work));
    m_thread->start();
}

bool FindInFilesJob::record(const FileOutcome &outcome)
{
    // A Cancelled file returns before any counting, and the loop stops. Binary and TooLarge files
    // are counted but never listed.
    switch (outcome.status) {
    case FileOutcome::Cancelled:
        return false;
    case FileOutcome::GaveUp:
        ++m_summary.gaveUp;
        m_batch << outcome;
        break;
    case FileOutcome::Binary:
        ++m_summary.binary;
        break;
    case FileOutcome::TooLarge:
        ++m_summary.tooLarge;
        break;
    case FileOutcome::Failed:
        ++m_summary.failed;
        m_batch << outcome;
        break;
    case FileOutcome::Done:
        ++m_summary.files;
        if (outcome.matchCount > 0) {
            ++m_summary.filesWithMatches;
            m_summary.matches += outcome.matchCount;
            m_batch << outcome;
        }
        break;
    }
    return true;
}

void FindInFilesJob::handOver(int done, int total, bool last)
{
    // With a report at 100 ms, a call at 125 ms keeps its outcomes in m_batch until a call at 140
    // ms or later, or the last call.
    if (!last && nowMs() - m_lastReport < kReportIntervalMs)
        return;
    m_lastReport = nowMs();
    QList<FileOutcome> batch;
    // The swap leaves m_batch empty for the worker and moves the outcomes into the queued call.
    batch.swap(m_batch);
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch), done, total] {
            if (!batch.isEmpty())
                emit outcomes(batch);
            emit progress(done, total);
        },
        Qt::QueuedConnection);
    if (!last)
        return;
    // The loop breaks before ++done, so a cancel after 3 of 10 files gives done 3 and cancelled
    // true.
    m_summary.cancelled = done < total;
    QMetaObject::invokeMethod(this, [this, summary = m_summary] { emit finished(summary); }, Qt::QueuedConnection);
}

void FindInFilesJob::startSearch(const TextSearch &search, const QString &folder, const QStringList &patterns)
{
    start([this, search, folder, patterns] {
        const FolderListing listing = listFolder(folder, patterns);
        m_summary.links = listing.skippedLinks;
        m_summary.error = listing.error;
        const int total = int(listing.files.size());
        int done = 0;
        for (; done < total && !m_cancel; ++done) {
            if (!record(searchFile(listing.files[done], search, &m_cancel)))
                break;
            handOver(done + 1, total, false);
        }
        // Runs even with no files, so finished is always emitted after the last outcomes.
        handOver(done, total, true);
    });
}

void FindInFilesJob::startReplace(const TextSearch &search, const ReplacementTemplate &replacement,
                                  const QStringList &files)
{
    start([this, search, replacement, files] {
        const int total = int(files.size());
        int done = 0;
        for (; done < total && !m_cancel; ++done) {
            if (!record(replaceInFile(files[done], search, replacement, true, &m_cancel)))
                break;
            handOver(done + 1, total, false);
        }
        handOver(done, total, true);
    });
}

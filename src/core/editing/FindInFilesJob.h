#pragma once

#include "core/editing/FileSearch.h"
#include "core/editing/ReplacementTemplate.h"
#include "core/editing/TextSearch.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

class QThread;

// What a run of Find in Files (or of its replacement) came to.
struct FindInFilesSummary
{
    int files = 0;            // searched
    int filesWithMatches = 0; // or changed, for a replacement
    int matches = 0;          // or replacements
    int binary = 0;
    int tooLarge = 0;
    int links = 0;
    int failed = 0;
    int gaveUp = 0; // the regular expression was given up on
    bool cancelled = false;
    QString error; // the folder cannot be read
};

// Runs Find in Files, or its replacement, on a thread of its own, so the
// window stays responsive. Outcomes, progress and the end arrive on the
// thread the job lives in, in batches. One run at a time; deleting the job
// cancels its run and waits for it. A cancel takes effect within a few lines
// of the file being searched, which the run then leaves as it was.
class FindInFilesJob : public QObject
{
    Q_OBJECT

public:
    explicit FindInFilesJob(QObject *parent = nullptr);
    ~FindInFilesJob() override;

    // Searches the files below `folder` matching `patterns`.
    void startSearch(const TextSearch &search, const QString &folder, const QStringList &patterns);
    // Replaces in each of `files`, writing those that change.
    void startReplace(const TextSearch &search, const ReplacementTemplate &replacement, const QStringList &files);
    void cancel();
    bool isRunning() const;

signals:
    void progress(int done, int total);
    // The files with matches (or that changed), and the files that failed.
    void outcomes(const QList<FileOutcome> &batch);
    void finished(const FindInFilesSummary &summary);

private:
    void start(std::function<void()> work);
    // Worker side: counts an outcome (false for a file cut short by a
    // cancel), and hands the outcomes over in batches; the last hand-over
    // ends the run.
    bool record(const FileOutcome &outcome);
    void handOver(int done, int total, bool last);

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel = false;
    // Worker side only, until handed over.
    QList<FileOutcome> m_batch;
    FindInFilesSummary m_summary;
    qint64 m_lastReport = 0;
};

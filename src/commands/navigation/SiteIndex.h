#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class FuzzyPathList;
class QThread;

// The files of the site folder that Quick Open ranks, listed on a thread of
// their own so the window never waits for the disk.
//
// It is not kept current by watching the folders: a watcher of 5,000
// folders holds 5,000 inotify watches (past many systems' limit of 8,192
// once other programs take theirs) and wakes on every build's output.
// Instead the list is made anew when the site folder changes and whenever
// Quick Open opens on a list older than a few seconds; the old list serves
// until the new one is ready.
class SiteIndex : public QObject
{
    Q_OBJECT

public:
    explicit SiteIndex(QObject *parent);
    ~SiteIndex() override;

    // The list of `folder`, or nothing until its first scan ends.
    std::shared_ptr<const FuzzyPathList> paths() const { return m_paths; }
    QString folder() const { return m_folder; }
    bool isScanning() const { return m_scanning; }

public slots:
    // Starts a scan of `folder` unless a fresh list of it is at hand or one
    // is under way; an empty folder drops the list.
    void refresh(const QString &folder);

signals:
    // A scan ended and paths() holds its list.
    void ready();

private:
    void scan();

    QString m_folder;
    std::shared_ptr<const FuzzyPathList> m_paths;
    QElapsedTimer m_age; // since the list in m_paths was scanned
    bool m_scanning = false;
    quint64 m_generation = 0; // of the latest scan; earlier scans' lists are dropped
    std::shared_ptr<std::atomic_bool> m_cancel;
    QList<QThread *> m_threads;
};

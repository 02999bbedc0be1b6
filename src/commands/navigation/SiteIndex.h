#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class FuzzyPathList;
class QFileInfo;
class QFileSystemModel;
class QModelIndex;
class QThread;

// The files of the site folder that Quick Open ranks, listed on a thread of
// their own so the window never waits for the disk.
//
// It does not watch the folders itself: a watcher of 5,000 folders holds
// 5,000 inotify watches (past many systems' limit of 8,192 once other
// programs take theirs) and wakes on every build's output. It follows the
// folder panel's model instead, which watches the folders the panel has
// listed: a file or folder made, renamed or deleted there, by the panel or
// by another program, changes the list in place. The folders the panel
// never listed are caught up by a new scan when Quick Open opens on a list
// older than a few seconds; the old list serves until the new one is ready.
class SiteIndex : public QObject
{
    Q_OBJECT

public:
    // The panel's model carries this name; the frame is searched for it.
    static constexpr const char *kPanelModelName = "siteFileModel";

    explicit SiteIndex(QObject *frame);
    ~SiteIndex() override;

    // The list of `folder`, or nothing until its first scan ends.
    std::shared_ptr<const FuzzyPathList> paths() const { return m_paths; }
    QString folder() const { return m_folder; }
    bool isScanning() const { return m_scanning; }

public slots:
    // Starts a scan of `folder` unless a fresh list of it is at hand or one
    // is under way; an empty folder drops the list.
    void refresh(const QString &folder);
    // Something at the absolute `path` appeared, went, or changed from file
    // to folder: the list follows it without a scan of the whole site.
    void entryChanged(const QString &path);

signals:
    // paths() holds a new list, or the list changed.
    void ready();

private:
    void scan();
    void followPanelModel();
    // Brings the list in line with what `info` says stands at `relative`.
    void apply(const QString &relative, const QFileInfo &info);
    void changedAt(const QModelIndex &parent, int first, int last, bool removed);
    void note(const QString &path, const QFileInfo &info);

    QString m_folder;
    std::shared_ptr<FuzzyPathList> m_paths;
    QElapsedTimer m_age; // since the list in m_paths was scanned
    bool m_scanning = false;
    quint64 m_generation = 0; // of the latest scan; earlier scans' lists are dropped
    std::shared_ptr<std::atomic_bool> m_cancel;
    QList<QThread *> m_threads;
    QPointer<QFileSystemModel> m_model;
    // Paths changed while a scan ran, applied again to its list: the scan
    // may have read their folder before or after the change.
    QStringList m_changedDuringScan;
    // Tells of many changes at once (a folder's rows, a deleted tree) once.
    QTimer m_notice;
};

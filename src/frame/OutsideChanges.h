#pragma once

#include <QObject>

class Editor;
class Host;
class QFileSystemWatcher;
class QTimer;

// Changes other programs make to the open editors' files. Each is asked
// about through CheckOutsideChange: when an editor or the frame is
// activated, and, for the active editor, as soon as a change the watcher
// saw has settled while the frame is the window in use. One question at a
// time: none while another one or any modal window shows.
class OutsideChanges : public QObject
{
    Q_OBJECT

public:
    explicit OutsideChanges(Host &host, QObject *parent = nullptr);

    // Watches the files of exactly these editors.
    void watch(const QList<Editor *> &editors);
    // Asks about a change to the editor's file, unless a question is showing.
    void check(Editor &editor);

    // A program saving a file often writes it in steps (truncate and write,
    // or a new file renamed over it): the question waits until no event has
    // come for this long, and is asked once for all of them.
    static constexpr int kSettleMs = 250;

private:
    void fileChanged(const QString &path);
    void settled();

    Host &m_host;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_settle = nullptr;
    bool m_checking = false;
};

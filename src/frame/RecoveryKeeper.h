#pragma once

#include "core/files/RecoveryStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

class QTimer;
class frmNotePad;

// Keeps a recovery copy of every modified editor, so a crash, a kill or a
// power cut loses at most the last two seconds of typing. The copy is
// written two seconds after the last change, on a thread of its own so
// typing never waits, and goes when the editor is saved or closed. When
// no copy can be kept (no recovery folder, a full disk), the user is told
// once.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryKeeper(QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    void changed(frmNotePad &editor);
    void forget(frmNotePad &editor);

    // What programs that did not close normally left, and its removal.
    QList<RecoveryDocument> abandoned() { return m_store.abandoned(); }
    void discardAbandoned() { m_store.discardAbandoned(); }

    static constexpr int kDelayMs = 2000;

private:
    void write(frmNotePad &editor);
    void tellFailure(const QString &caption, const QString &file, const QString &error);
    // Once in a run: the store could not be opened, so no copy is kept.
    void tellRecoveryOff();

    RecoveryStore m_store;
    // One thread: each editor's writes and removals happen in order.
    QThreadPool m_writer;
    QHash<frmNotePad *, QPointer<QTimer>> m_timers;
    bool m_toldFailure = false;
    bool m_toldOff = false;
    QSet<int> m_written; // the slots whose editors have a copy on disk
};

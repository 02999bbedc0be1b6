/*
 * Keeps a recovery copy of each open editor's text in a store. Every change restarts that editor's
 * single-shot timer, and when the timer fires, the editor's path, caption, encoding and text are
 * captured and written to its slot's file on a background pool. forget stops the timer and queues
 * removal of the file.
 */
#include "workspace/RecoveryKeeper.h"

#include "files/DocumentFile.h"
#include "workspace/TextBox.h"
#include "workspace/frmNotePad.h"

#include <QFile>
#include <QTimer>

RecoveryKeeper::RecoveryKeeper(QObject *parent)
    : QObject(parent)
{
    // With one thread, writes and removals run one at a time in the order queued, so a removal
    // from forget follows any earlier write.
    m_writer.setMaxThreadCount(1);
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_writer.waitForDone();
}

void RecoveryKeeper::changed(frmNotePad &editor)
{
    if (!m_store.isOpen())
        return;
    QPointer<QTimer> &timer = m_timers[&editor];
    if (!timer) {
        timer = new QTimer(&editor);
        timer->setSingleShot(true);
        timer->setInterval(kDelayMs);
        connect(timer, &QTimer::timeout, this, [this, target = QPointer<frmNotePad>(&editor)] {
            if (target)
                write(*target);
        });
        connect(&editor, &QObject::destroyed, this, [this, key = &editor] { m_timers.remove(key); });
    }
    // Restarting on each change puts the write off until kDelayMs after the last change.
    timer->start();
}

void RecoveryKeeper::write(frmNotePad &editor)
{
    // The text is taken here, on the editor's thread; encoding and writing
    // it are not.
    RecoveryDocument document{editor.FilePath, editor.Caption(), editor.Encoding, editor.Text1->Text()};
    const QString file = m_store.fileFor(editor.slot());
    m_writer.start([file, document = std::move(document)] {
        writeFileAtomically(file, serializeRecovery(document), QFile::ReadOwner | QFile::WriteOwner);
    });
}

void RecoveryKeeper::forget(frmNotePad &editor)
{
    if (const QPointer<QTimer> timer = m_timers.value(&editor))
        timer->stop();
    if (!m_store.isOpen())
        return;
    const QString file = m_store.fileFor(editor.slot());
    m_writer.start([file] { QFile::remove(file); });
}

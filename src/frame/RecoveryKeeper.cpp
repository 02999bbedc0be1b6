#include "frame/RecoveryKeeper.h"

#include "core/files/DocumentFile.h"
#include "frame/frmNotePad.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QFile>
#include <QTimer>

RecoveryKeeper::RecoveryKeeper(QObject *parent)
    : QObject(parent)
{
    m_writer.setMaxThreadCount(1);
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_writer.waitForDone();
}

void RecoveryKeeper::changed(frmNotePad &editor)
{
    if (!m_store.isOpen()) {
        tellRecoveryOff();
        return;
    }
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
    timer->start();
}

void RecoveryKeeper::write(frmNotePad &editor)
{
    // The text is taken here, on the editor's thread; encoding and writing
    // it are not.
    RecoveryDocument document{editor.FilePath, editor.Caption(), editor.Encoding, editor.Text1->Text()};
    m_written.insert(editor.slot());
    const QString file = m_store.fileFor(editor.slot());
    m_writer.start([this, file, document = std::move(document)] {
        const WriteResult result =
            writeFileAtomically(file, serializeRecovery(document), QFile::ReadOwner | QFile::WriteOwner);
        if (!result.ok) {
            QMetaObject::invokeMethod(
                this, [this, caption = document.caption, file, error = result.error] { tellFailure(caption, file, error); },
                Qt::QueuedConnection);
        }
    });
}

void RecoveryKeeper::tellFailure(const QString &caption, const QString &file, const QString &error)
{
    // The copy is written again after every pause in typing; one message
    // is enough. An older copy, if any, is still whole.
    if (m_toldFailure)
        return;
    m_toldFailure = true;
    ui().MsgBox(QStringLiteral("The recovery copy of %1 cannot be written to %2: %3.\r\nSave your work: after "
                               "a crash, the latest changes could not be recovered.")
                    .arg(caption, file, error),
                MsgBoxStyle::Exclamation);
}

void RecoveryKeeper::tellRecoveryOff()
{
    // Told at the first change, when a copy would first be written, and
    // after the change is done: not from inside the text box's notification.
    if (m_toldOff)
        return;
    m_toldOff = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            ui().MsgBox(QStringLiteral("Crash recovery is off: %1.\r\nSave your work: after a crash, unsaved "
                                       "changes cannot be recovered.")
                            .arg(m_store.error()),
                        MsgBoxStyle::Exclamation);
        },
        Qt::QueuedConnection);
}

void RecoveryKeeper::forget(frmNotePad &editor)
{
    if (const QPointer<QTimer> timer = m_timers.value(&editor))
        timer->stop();
    // Every open and save ends here; only a copy once written has a file.
    if (!m_written.remove(editor.slot()))
        return;
    const QString file = m_store.fileFor(editor.slot());
    m_writer.start([file] { QFile::remove(file); });
}

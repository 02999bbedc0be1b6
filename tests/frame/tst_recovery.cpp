/*
 * Tests the recovery copies kept of modified editors, and what a later start does with copies that
 * a program which died left behind. A copy must survive being serialized and parsed. A live
 * editor's typing is watched until a copy appears under the default recovery root, and until a
 * save removes it. A dead program is staged by writing copies next to a lock file that names a
 * process which has exited. Other tests cover a store whose lock is still held, a disk that fills
 * after the first copy, and a state folder that is a plain file.
 */
#include "commands/files/FileCommands.h"
#include "core/files/RecoveryStore.h"
#include "frame/RecoveryKeeper.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

// Recovery copies of modified editors, and what the next start does with
// those a crashed program left.
class tst_Recovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copiesRoundTrip_data();
    void copiesRoundTrip();
    void modifiedEditorsAreKept();
    void crashedProgramsDocumentsComeBack_data();
    void crashedProgramsDocumentsComeBack();
    void runningProgramsCopiesAreLeftAlone();
    void fullDiskKeepsTheLastCopy();
    void recoveryOffIsToldOnce();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

namespace {

// Lists every .recovery file anywhere below the default recovery root. Tests can then count copies
// without knowing the per-program folder names.
QStringList recoveryFiles()
{
    QStringList files;
    QDirIterator it(RecoveryStore::defaultRoot(), {QStringLiteral("*.recovery")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The folder of a program that was killed, named as the program names it.
const QString kCrashedFolder = QStringLiteral("/4242-0badc0de");

// Leaves a recovery folder as a program that was killed leaves it: its
// lock names a process that no longer runs.
void leaveCrashedProgram(const QList<RecoveryDocument> &documents)
{
    // The crashed folder and its lock sit side by side under the root: the lock's path is the
    // folder's path plus .lock.
    const QString root = RecoveryStore::defaultRoot();
    QDir().mkpath(root + kCrashedFolder);
    // Copies are numbered from 1, as 1.recovery, 2.recovery and so on, in the order given.
    for (qsizetype i = 0; i < documents.size(); ++i)
        writeFile(root + kCrashedFolder + QStringLiteral("/%1.recovery").arg(i + 1), serializeRecovery(documents[i]));
    // A short process is started and waited for, so its pid is known but names no running process.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    const qint64 deadPid = gone.processId();
    gone.waitForFinished();
    {
        // QLockFile writes the lock in its own format, whose first line is the owner's pid. Only
        // that line is then replaced, so the next start sees a lock held by a process that is
        // gone.
        QLockFile lock(root + kCrashedFolder + QStringLiteral(".lock"));
        QVERIFY(lock.tryLock(0));
        QFile file(root + kCrashedFolder + QStringLiteral(".lock"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray contents = file.readAll();
        // Replaces the bytes up to the first newline, which keeps the rest of the lock's lines as
        // QLockFile wrote them.
        contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
        file.close();
        // unlock removes the lock file, so the edited contents are written back only after it.
        lock.unlock();
        writeFile(root + kCrashedFolder + QStringLiteral(".lock"), contents);
    }
}

} // namespace

void tst_Recovery::init()
{
    // Each test starts with no copies, whether earlier tests or real runs left them.
    QDir(RecoveryStore::defaultRoot()).removeRecursively();
}

void tst_Recovery::copiesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    // Mixed CR, LF and CRLF endings must come back unchanged, with no caption or path to fall back
    // on.
    QTest::newRow("untitled") << QString() << QStringLiteral("a\r\nb\rc\n");
    // A path holding =, % and a newline, and text with a character outside the BMP, must not
    // confuse the format.
    QTest::newRow("odd path") << QStringLiteral("/tmp/a=b%\nc.html") << QStringLiteral("\u00e4\U0001F600");
    // A lone high surrogate and a NUL are not valid text, yet must still come back as they were.
    QTest::newRow("lone surrogate and NUL") << QStringLiteral("/x") << QString(QChar(0xd800)) + QChar(0);
}

void tst_Recovery::copiesRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    const RecoveryDocument document{path, QStringLiteral("CAPTION"), {TextEncoding::Utf16BE, true}, text};
    QCOMPARE(parseRecovery(serializeRecovery(document)), document);
    // Bytes that are not a copy parse to an empty result rather than to a document.
    QVERIFY(!parseRecovery("not a copy"));
}

void tst_Recovery::modifiedEditorsAreKept()
{
    const QString file = writeFile(path(QStringLiteral("kept.html")), "old");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    editor->Text1->setSelText(QStringLiteral("typed "));
    // Copies are written after a delay, so five delays leave room for a slow run.
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles().size(), 1, 5 * RecoveryKeeper::kDelayMs);
    const QString copy = recoveryFiles().constFirst();
    // The file can exist before it parses, so the parse is retried until it succeeds.
    QTRY_VERIFY(parseRecovery(fileBytes(copy)).has_value());
    const RecoveryDocument kept = *parseRecovery(fileBytes(copy));
    QCOMPARE(kept.text, QStringLiteral("typed old"));
    QCOMPARE(kept.path, file);
    QCOMPARE(kept.caption, file.toUpper());
    struct stat status;
    // Copies hold unsaved text, so the permission bits must read 0600: owner read and write only.
    QCOMPARE(stat(QFile::encodeName(copy).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));

    // Saved: nothing left to recover.
    menuItem(*editor, "mnuFileSave")->trigger();
    // Saving leaves nothing modified, and the copy is removed in turn.
    QTRY_COMPARE(recoveryFiles().size(), 0);
}

void tst_Recovery::crashedProgramsDocumentsComeBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes recovers") << int(MsgBoxResult::Yes);
    QTest::newRow("No discards") << int(MsgBoxResult::No);
}

void tst_Recovery::crashedProgramsDocumentsComeBack()
{
    QFETCH(int, answer);
    const QString file = writeFile(path(QStringLiteral("page.html")), "on disk");
    // One copy belongs to a file on disk whose text differs from the copy. The other is an
    // untitled document with the default encoding.
    leaveCrashedProgram({{file, file.toUpper(), {TextEncoding::Utf8, true}, QStringLiteral("recovered \u00e4")},
                         {QString(), QStringLiteral("Untitled:2"), {}, QStringLiteral("never saved")}});
    // The scripted services record each message and take answers from msgBoxAnswers in order. The
    // one answer given here goes to the recover question.
    ScriptedUiServices ui;
    ui.msgBoxAnswers << answer;
    frmMDI frame{quilletCommandSets()};
    // Loading is what looks for copies left behind, so it comes after the crashed folder is in
    // place.
    frame.load();
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].prompt,
             QStringLiteral("Tarnwick Quillet did not close normally. Recover 2 unsaved document(s)?"));
    // Either answer removes the crashed folder, so the question is not asked again at the next
    // start.
    QCOMPARE(QFileInfo::exists(RecoveryStore::defaultRoot() + kCrashedFolder), false);
    if (answer == MsgBoxResult::No) {
        // After No, only the start's own editor is open.
        QCOMPARE(frame.openEditors().size(), 1);
        return;
    }
    // After Yes, the two recovered editors follow the start's own, in the order of the copies.
    QCOMPARE(frame.openEditors().size(), 3);
    frmNotePad *recovered = windowOf(frame.openEditors()[1]);
    QCOMPARE(recovered->Caption(), file.toUpper());
    QCOMPARE(recovered->FilePath, file);
    QCOMPARE(recovered->Text1->Text(), QStringLiteral("recovered \u00e4"));
    // The recovered text differs from the file on disk, so the editor counts as modified.
    QVERIFY(frame.isModified(*recovered));
    // Saving writes the recovered text in its encoding.
    menuItem(*recovered, "mnuFileSave")->trigger();
    // The copy's UTF-8 encoding is kept: ä is written as the two bytes C3 A4.
    QCOMPARE(fileBytes(file), QByteArray("recovered \xc3\xa4"));
    QCOMPARE(frame.openEditors()[2]->Caption(), QStringLiteral("Untitled:2"));
    QCOMPARE(frame.openEditors()[2]->Text1->Text(), QStringLiteral("never saved"));
}

void tst_Recovery::runningProgramsCopiesAreLeftAlone()
{
    // Another program that runs: its store's lock is held.
    RecoveryStore other;
    // A store opened in this process holds its lock, as a running program does. The start must
    // neither ask about this store's copy nor delete it.
    QVERIFY(other.isOpen());
    writeFile(other.fileFor(1), serializeRecovery({QString(), QStringLiteral("Untitled"), {}, QStringLiteral("x")}));
    TestProgram p;
    QVERIFY(p.ui.messages.isEmpty());
    QVERIFY(QFile::exists(other.fileFor(1)));
}

void tst_Recovery::fullDiskKeepsTheLastCopy()
{
    // Mounting needs root and a private mount namespace; otherwise the test is skipped with the
    // reason mount returns.
    FullDisk disk(path(QStringLiteral("state")));
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    // XDG_STATE_HOME points at the small disk, so the recovery root lies on it. The guard restores
    // the old value however the test ends.
    qputenv("XDG_STATE_HOME", QFile::encodeName(path(QStringLiteral("state"))));
    const auto restore = qScopeGuard([stateHome] { qputenv("XDG_STATE_HOME", stateHome); });

    TestProgram p;
    frmNotePad *editor = p.editor();
    editor->Text1->setSelText(QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles().size(), 1, 5 * RecoveryKeeper::kDelayMs);
    const QString copy = recoveryFiles().constFirst();
    QTRY_VERIFY(parseRecovery(fileBytes(copy)).has_value());
    // The rest of the space is taken only once the first copy is complete, so the next write
    // fails.
    QVERIFY(disk.fill());

    editor->Text1->setSelText(QStringLiteral(" and more, which the disk cannot take"));
    // The failure is told once, carrying the system's error text.
    QTRY_COMPARE_WITH_TIMEOUT(p.ui.messages.size(), 1, 5 * RecoveryKeeper::kDelayMs);
    QVERIFY2(p.ui.messages[0].prompt.contains(QStringLiteral("No space left on device")),
             qPrintable(p.ui.messages[0].prompt));
    // A failed write leaves the earlier copy whole rather than cut short.
    QCOMPARE(parseRecovery(fileBytes(copy))->text, QStringLiteral("first"));
    // Typing on asks nothing more.
    editor->Text1->setSelText(QStringLiteral("!"));
    // Waits past one more delay, so a second write attempt would have had time to run.
    QTest::qWait(RecoveryKeeper::kDelayMs + 500);
    QCOMPARE(p.ui.messages.size(), 1);
}

void tst_Recovery::recoveryOffIsToldOnce()
{
    // A state folder that is a file: no recovery folder can be made in it.
    const QString stateFile = writeFile(path(QStringLiteral("state-file")), "");
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    // A state home that is a file: no recovery folder can be made under it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFile));
    const auto restore = qScopeGuard([stateHome] { qputenv("XDG_STATE_HOME", stateHome); });

    TestProgram p;
    // Nothing is said at the start. The message comes only when a copy is first needed.
    QVERIFY(p.ui.messages.isEmpty());
    p.editor()->Text1->setSelText(QStringLiteral("typed"));
    QTRY_COMPARE(p.ui.messages.size(), 1);
    const QString prompt = p.ui.messages[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("Crash recovery is off")), qPrintable(prompt));
    QVERIFY2(prompt.contains(stateFile + QStringLiteral(" is not a folder")), qPrintable(prompt));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::Exclamation);

    // Typing on, here or in another editor, asks nothing more.
    p.editor()->Text1->setSelText(QStringLiteral(" more"));
    p.frame.OpenNewEditor()->Text1->setSelText(QStringLiteral("other"));
    // Posted events are delivered first, so any message they would raise is counted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(p.ui.messages.size(), 1);
}

QUILLET_GUI_TEST_MAIN(tst_Recovery)
#include "tst_recovery.moc"

/*
 * Exercises the editor frame's file commands with Qt Test: dialog open and save, Save As, close
 * prompts, frame close, and the recent-file list in the menus and the settings store. Each case
 * builds a TestProgram whose ui queues answers for file dialogs and message boxes, used in the
 * order they were queued. The ui also records every message and file dialog it shows, and the
 * assertions read those records. Files are created in one temporary directory shared by all cases.
 * init() empties the settings store before each case, so every case starts with no recent entries.
 */
#include "commands/files/FileCommands.h"
#include "commands/files/RecentFileMenus.h"
#include "core/files/RecentFileList.h"
#include "core/files/SettingsStore.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "frame/ImageButton.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>


namespace {

// Collects the captions of the recent-file entries a menu shows. It starts at index 1 because item
// 0 is not a file entry; its visibility is checked separately. Only visible items count, so
// hidden, unused slots are skipped. For example, items [0, a, b, hidden c] give {a, b}.
QStringList recentCaptions(const QList<QAction *> &items)
{
    QStringList captions;
    for (int i = 1; i < items.size(); ++i) {
        if (items[i]->isVisible())
            captions << items[i]->text();
    }
    return captions;
}

} // namespace

// Each private slot is one Qt Test case; a slot named with _data feeds rows to the slot of the
// same name without it.
class tst_FileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sizeLimitOfDialogOpen();
    void roundTripKeepsEveryByte_data();
    void roundTripKeepsEveryByte();
    void captionIsUpperCasePathButSaveUsesPathAsChosen();
    void openFailures();
    void saveUntitledAsksAndCancelWritesNothing();
    void saveAsProposals();
    void dialogFilterMemory();
    void diffLogCaptionSavesWithoutDialog();
    void writeFailureKeepsOldFileAndEditorState_data();
    void writeFailureKeepsOldFileAndEditorState();
    void unencodableCharactersAskFirst_data();
    void unencodableCharactersAskFirst();
    void saveOntoAFullDisk();
    void refusesFilesTooLargeForAnEditor();
    void closePromptAnswers();
    void frameCloseAsksEveryEditorInTurn();
    void frameCloseCancelKeepsEverything();
    void failedSaveInClosePromptKeepsEditor();
    void recentListKeepsLastFour();
    void recentListKeepsOrderAndCase();
    void recentEntryWithDeletedFile();
    void recentListSurvivesRestart();
    void editImagesShownAgainByDialogOpen();

private:
    // Created once for the test object, so files from earlier cases stay on disk; the cases use
    // different names, or rewrite the files they depend on.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// Qt Test calls init() before every case.
void tst_FileCommands::init()
{
    // Every case starts with an empty recent-file list.
    QFile::remove(SettingsStore().fileName());
    // Clearing through QSettings on the same path after the removal leaves the store empty either
    // way.
    QSettings(SettingsStore().fileName(), QSettings::IniFormat).clear();
}

// Dialog open accepts 65000 bytes and refuses 65001, while the recent list opens the larger file.
void tst_FileCommands::sizeLimitOfDialogOpen()
{
    TestProgram p;
    const QString fits = path(QStringLiteral("fits.txt"));
    const QString tooBig = path(QStringLiteral("toobig.txt"));
    writeFile(fits, QByteArray(65000, 'a'));
    writeFile(tooBig, QByteArray(65001, 'b'));

    p.ui.fileAnswers << fits << tooBig;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QCOMPARE(p.editor()->Text1->textLength(), 65000);
    menuItem(*p.editor(), "mnuFileOpen")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].prompt, QStringLiteral("The file is too large to open."));
    QCOMPARE(p.ui.messages[0].style, 0);
    // TestProgram starts with one editor; the 65000-byte file adds a second, and the refused file
    // adds none.
    QCOMPARE(p.editorCount(), 2);
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), QStringList{fits});
    // The dialog's file name keeps the refused path.
    QCOMPARE(p.frame.CMDialog1().FileName, tooBig);

    // The same file opens from the recent list at any size.
    SettingsStore store;
    PushRecentFile(store, tooBig);
    // The menu is not refreshed from the store here, so the entry's text is set by hand to the
    // pushed path before triggering it.
    menuItems(p.frame, "mnuRecentFile")[1]->setText(tooBig);
    menuItems(p.frame, "mnuRecentFile")[1]->trigger();
    QCOMPARE(p.editor()->Text1->textLength(), 65001);
    QVERIFY(!p.frame.gEditorStates()[p.editor()->slot()].Modified);
}

// Rows cover each line-end form, their mixtures, and every byte value 0 to 255, so any translation
// on load or save would change the bytes.
void tst_FileCommands::roundTripKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone LF") << QByteArray("a\nb\n");
    QTest::newRow("lone CR") << QByteArray("a\rb");
    QTest::newRow("every mix") << QByteArray("\r\n\n\r\r\r\n\n\n\r\n");
    QTest::newRow("all 256 bytes") << all;
    QTest::newRow("umlauts and mixed line ends fixture")
        << fileBytes(QStringLiteral(QUILLET_TEST_DATA "/files/mixed-line-ends.html"));
}

void tst_FileCommands::roundTripKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    TestProgram p;
    const QString file = path(QStringLiteral("round.bin"));
    writeFile(file, bytes);
    p.ui.fileAnswers << file;
    // An empty string is passed, so the queued answer supplies the path.
    OpenFileWithDialog(p.frame, QString());
    frmNotePad *editor = p.editor();
    QVERIFY(!p.frame.gEditorStates()[editor->slot()].Modified);
    QCOMPARE(editor->Caption(), file.toUpper());
    // The file is removed before the save, so the comparison below can only pass if the editor
    // wrote every byte itself.
    QFile::remove(file);
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(file), bytes);
    // No message means no encoding prompt, even for bytes 128 to 255.
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_FileCommands::captionIsUpperCasePathButSaveUsesPathAsChosen()
{
    TestProgram p;
    const QString file = path(QStringLiteral("Page.htm"));
    writeFile(file, "x");
    p.ui.fileAnswers << file;
    p.toolbar<ImageButton>("imgFileOpenButton")->clicked();
    frmNotePad *editor = p.editor();
    QCOMPARE(editor->Caption(), file.toUpper());
    editor->Text1->setText(QStringLiteral("changed"));
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(file), QByteArray("changed"));
    // On a case-sensitive file system, the upper-case caption would name a different file; the
    // save must not create it.
    QVERIFY(!QFile::exists(file.toUpper()));
    QVERIFY(!p.frame.gEditorStates()[editor->slot()].Modified);
    // Save As proposes the path as chosen.
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.FileName, file);
}

void tst_FileCommands::openFailures()
{
    TestProgram p;
    // A name without a file is not remembered.
    p.ui.fileAnswers << path(QStringLiteral("none.txt"));
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QCOMPARE(p.ui.messages.last().prompt, QStringLiteral("Can't open file: ") + path(QStringLiteral("none.txt")));
    // A file that cannot be opened is still remembered.
    const QString folder = path(QStringLiteral("folder.htm"));
    // A directory exists under this name but cannot be read as a file, so the open fails after the
    // name is remembered.
    QDir().mkpath(folder);
    p.ui.fileAnswers << folder;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QCOMPARE(p.ui.messages.last().prompt, QStringLiteral("Can't open file: ") + folder);
    QCOMPARE(p.editorCount(), 1);
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), QStringList{folder});
    // A cancelled dialog leaves the file name empty and does nothing else.
    const int messages = p.ui.messages.size();
    // No answer is queued, so the dialog comes back cancelled.
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QCOMPARE(p.frame.CMDialog1().FileName, QString());
    QCOMPARE(p.ui.messages.size(), messages);
}

void tst_FileCommands::saveUntitledAsksAndCancelWritesNothing()
{
    TestProgram p;
    // The startup editor holds slot 1, so a new editor gets slot 2 and the caption "Untitled:2".
    frmNotePad *editor = p.frame.OpenNewEditor();
    editor->Text1->setText(QStringLiteral("text"));
    // Saving an untitled editor opens a save dialog; with no queued answer it is cancelled and the
    // editor stays modified.
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.fileDialogs[0].save);
    QCOMPARE(p.ui.fileDialogs[0].before.FileName, QString());
    QCOMPARE(editor->Caption(), QStringLiteral("Untitled:2"));
    QVERIFY(p.frame.gEditorStates()[2].Modified);

    const QString file = path(QStringLiteral("saved.txt"));
    p.ui.fileAnswers << file;
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(file), QByteArray("text"));
    QCOMPARE(editor->Caption(), file.toUpper());
    QVERIFY(!p.frame.gEditorStates()[2].Modified);
    // Save never touches the recent list.
    QVERIFY(recentCaptions(menuItems(p.frame, "mnuRecentFile")).isEmpty());
}

void tst_FileCommands::saveAsProposals()
{
    TestProgram p;
    frmNotePad *editor = p.editor();
    // An untitled editor's Save As proposes "Untitled.txt"; cancelled, it adds nothing to the
    // recent list.
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.FileName, QStringLiteral("Untitled.txt"));
    QVERIFY(recentCaptions(menuItems(p.frame, "mnuRecentFile")).isEmpty());

    const QString file = path(QStringLiteral("as.txt"));
    p.ui.fileAnswers << file;
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), QStringList{file});
    // A successful Save As updates both the frame's menu and the editor's own menu.
    QCOMPARE(recentCaptions(menuItems(*editor, "mnuRecentFile")), QStringList{file});

    // The close prompt proposes the name in lower case.
    frmNotePad *other = p.frame.OpenNewEditor();
    other->Text1->setText(QStringLiteral("x"));
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    p.ui.fileAnswers << path(QStringLiteral("prompt.txt"));
    menuItem(*other, "mnuFileClose")->trigger();
    // The same untitled editor, saved from the close prompt, is offered "untitled.txt" in lower
    // case.
    QCOMPARE(p.ui.fileDialogs.last().before.FileName, QStringLiteral("untitled.txt"));
    QCOMPARE(fileBytes(path(QStringLiteral("prompt.txt"))), QByteArray("x"));
}

// The dialog filter carries over from the last dialog shown. Save As first gets the text filter
// with "TXT" as default extension. After the toolbar open it gets kWebFilter; after the menu open,
// whose filter is empty, it gets an empty filter.
void tst_FileCommands::dialogFilterMemory()
{
    TestProgram p;
    frmNotePad *editor = p.editor();
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.Filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(p.ui.fileDialogs.last().before.DefaultExt, QStringLiteral("TXT"));
    p.toolbar<ImageButton>("imgFileOpenButton")->clicked();
    QCOMPARE(p.ui.fileDialogs.last().before.Filter, kWebFilter);
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.Filter, kWebFilter);
    menuItem(*editor, "mnuFileOpen")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.Filter, QString());
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs.last().before.Filter, QString());
}

void tst_FileCommands::diffLogCaptionSavesWithoutDialog()
{
    // The relative caption "DiffLog.txt" resolves against the current directory, set here to the
    // temporary directory; the change lasts for the later cases.
    QDir::setCurrent(m_dir.path());
    TestProgram p;
    frmNotePad *log = p.frame.OpenNewEditor(QStringLiteral("DiffLog.txt"));
    log->Text1->setText(QStringLiteral("child 0\r\nb\r\n"));
    menuItem(*log, "mnuFileSave")->trigger();
    // An editor captioned DiffLog.txt saves straight to that name without a dialog.
    QVERIFY(p.ui.fileDialogs.isEmpty());
    QCOMPARE(fileBytes(path(QStringLiteral("DiffLog.txt"))), QByteArray("child 0\r\nb\r\n"));
}

void tst_FileCommands::writeFailureKeepsOldFileAndEditorState_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/x.txt");
    // "blocker" is a regular file, so a path through it cannot be created, just as a path under
    // missing folders cannot.
    QTest::newRow("path through a regular file") << QStringLiteral("blocker/x.txt");
}

void tst_FileCommands::writeFailureKeepsOldFileAndEditorState()
{
    QFETCH(QString, target);
    TestProgram p;
    // Written for both rows so the second row's path runs into a file; the first row only checks
    // that the file is left alone.
    writeFile(path(QStringLiteral("blocker")), "old content");
    frmNotePad *editor = p.editor();
    editor->Text1->setText(QStringLiteral("new"));
    p.ui.fileAnswers << path(target);
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    // Write failures are reported with style 48, naming the target path.
    QCOMPARE(p.ui.messages[0].style, 48);
    QVERIFY(p.ui.messages[0].prompt.contains(path(target)));
    // A failed write leaves the caption and the modified flag of slot 1, the startup editor, as
    // they were.
    QCOMPARE(editor->Caption(), QStringLiteral("Untitled"));
    QVERIFY(p.frame.gEditorStates()[1].Modified);
    QCOMPARE(fileBytes(path(QStringLiteral("blocker"))), QByteArray("old content"));
    // Save As remembers the name even when the write failed.
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), QStringList{path(target)});
}

void tst_FileCommands::unencodableCharactersAskFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("written");
    // One "?" a character, also for one beyond the BMP (two UTF-16 units).
    QTest::newRow("No: one ? for each") << int(MsgBoxResult::No) << QByteArray("line one\r\nalpha ? and ?, ?");
    // "Yes" writes the UTF-8 forms instead: two bytes each for α and β, and four for the emoji.
    QTest::newRow("Yes: UTF-8 instead") << int(MsgBoxResult::Yes)
                                        << QByteArray("line one\r\nalpha \xce\xb1 and \xce\xb2, \xf0\x9f\x98\x80");
    QTest::newRow("Cancel: nothing written") << int(MsgBoxResult::Cancel) << QByteArray("original");
}

void tst_FileCommands::unencodableCharactersAskFirst()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, written);
    TestProgram p;
    const QString file = path(QStringLiteral("greek.txt"));
    writeFile(file, "original");
    frmNotePad *editor = p.editor();
    // Saved as Windows-1252 unless it declares otherwise, as a file read as
    // ASCII is, or a new document under that choice.
    editor->Encoding = DocumentEncoding{TextEncoding::Windows1252, false};
    editor->Text1->setText(QStringLiteral("line one\r\nalpha \u03b1 and \u03b2, \U0001F600"));
    p.ui.fileAnswers << file;
    p.ui.msgBoxAnswers << answer;
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("\u03b1")));
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("U+03B1")));
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("line 2")));
    QCOMPARE(fileBytes(file), written);
    // Yes and No both write the file; only Cancel leaves it unsaved, still modified and still
    // "Untitled".
    const bool saved = answer != MsgBoxResult::Cancel;
    QCOMPARE(p.frame.isModified(*editor), !saved);
    QCOMPARE(editor->Caption(), saved ? file.toUpper() : QStringLiteral("Untitled"));
    // Declined, nothing was written, so nothing is remembered.
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), saved ? QStringList{file} : QStringList());
    // With Yes, the editor's encoding becomes UTF-8, so a later save raises no new prompt.
    if (answer == MsgBoxResult::Yes) {
        // The editor stays UTF-8: the next save asks nothing.
        editor->Text1->setSelText(QStringLiteral("\u00e4"));
        menuItem(*editor, "mnuFileSave")->trigger();
        QCOMPARE(p.ui.messages.size(), 1);
        // ä is written as its two UTF-8 bytes ahead of the rest, so the insertion lands at the
        // start of the text.
        QCOMPARE(fileBytes(file), "\xc3\xa4" + written);
    }
}

void tst_FileCommands::saveOntoAFullDisk()
{
    FullDisk disk(path(QStringLiteral("disk")));
    // mount() returns a reason when no full disk can be set up, and the case is skipped with that
    // reason.
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // The file is written before fill(), so it exists with known bytes on a disk that then has no
    // room left.
    const QString file = writeFile(path(QStringLiteral("disk/s.html")), " a \n");
    QVERIFY(disk.fill());

    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(editor);
    editor->Text1->setSelText(QStringLiteral("x"));
    // The single inserted "x" needs space the disk does not have, so the save fails.
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].style, 48);
    // The message carries both the path and the system's error text; the old bytes and the
    // modified flag stay unchanged.
    QVERIFY2(p.ui.messages[0].prompt.contains(file), qPrintable(p.ui.messages[0].prompt));
    QVERIFY2(p.ui.messages[0].prompt.contains(QStringLiteral("No space left on device")),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(fileBytes(file), QByteArray(" a \n"));
    QVERIFY(p.frame.gEditorStates()[editor->slot()].Modified);

    // The settings store on the same disk: told once, not at every open.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("disk")));
    // Restores the location from XDG_CONFIG_HOME when the case ends, even if a check fails first.
    const auto restore = qScopeGuard([] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
    });
    RememberRecentFile(p.frame, file);
    RememberRecentFile(p.frame, path(QStringLiteral("other.html")));
    // Two remembers give just one settings message on top of the save error: the failure is
    // reported once, not at every open.
    QCOMPARE(p.ui.messages.size(), 2);
    QVERIFY2(p.ui.messages[1].prompt.startsWith(QStringLiteral("The settings cannot be stored in %1/Quillet/Quillet.ini: "
                                                               "No space left on device.")
                                                    .arg(path(QStringLiteral("disk")))),
             qPrintable(p.ui.messages[1].prompt));
}

void tst_FileCommands::refusesFilesTooLargeForAnEditor()
{
    // 3 GiB without a byte on disk: refused from its size, before a read.
    const QString huge = path(QStringLiteral("huge.html"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The resize makes a sparse file of 3 << 30 = 3,221,225,472 bytes, so the refusal must come
    // from its size.
    QVERIFY(file.resize(qint64(3) << 30));
    file.close();

    TestProgram p;
    // The recent list opens at any size, as the command line does.
    SettingsStore store;
    PushRecentFile(store, huge);
    // Refreshing copies the pushed path from the store into the menu entries.
    RefreshRecentFileMenus(p.frame);
    menuItems(p.frame, "mnuRecentFile")[1]->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].style, 48);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("The file %1 is too large to open: ").arg(huge)),
             qPrintable(p.ui.messages[0].prompt));
    // The refusal adds no editor beside the startup one.
    QCOMPARE(p.editorCount(), 1);
}

void tst_FileCommands::closePromptAnswers()
{
    TestProgram p;
    // Unchanged: no prompt.
    menuItem(*p.editor(), "mnuFileClose")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(p.editorCount(), 0);

    const QString file = path(QStringLiteral("named.txt"));
    writeFile(file, "before");
    p.ui.fileAnswers << file;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    frmNotePad *editor = p.editor();
    editor->Text1->setText(QStringLiteral("after"));
    // A maximised editor puts its caption into the window title; the
    // prompt's title stays the frame's own.
    editor->subWindow()->showMaximized();

    // Cancel keeps the editor open and modified; the prompt shows the upper-case caption with
    // style 51.
    p.ui.msgBoxAnswers << MsgBoxResult::Cancel;
    menuItem(*editor, "mnuFileClose")->trigger();
    QCOMPARE(p.ui.messages.last().prompt, QStringLiteral("The text in [") + file.toUpper()
                                               + QStringLiteral("] has changed.\r\nDo you want to save the changes?"));
    QCOMPARE(p.ui.messages.last().style, 51);
    QCOMPARE(p.ui.messages.last().title,
             QStringLiteral("Tarnwick Quillet - by the Quillet developers at Tarnwick Software"));
    QCOMPARE(p.editorCount(), 1);
    QVERIFY(p.frame.gEditorStates()[editor->slot()].Modified);

    // No closes the editor without writing, so the file keeps "before".
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    menuItem(*editor, "mnuFileClose")->trigger();
    QCOMPARE(p.editorCount(), 0);
    QCOMPARE(fileBytes(file), QByteArray("before"));

    p.ui.fileAnswers << file;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    editor = p.editor();
    editor->Text1->setText(QStringLiteral("saved on close"));
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    const int dialogs = p.ui.fileDialogs.size();
    menuItem(*editor, "mnuFileClose")->trigger();
    // Yes on an editor with a file name saves to it without a dialog.
    QCOMPARE(p.ui.fileDialogs.size(), dialogs);
    QCOMPARE(fileBytes(file), QByteArray("saved on close"));
    QCOMPARE(p.editorCount(), 0);
}

void tst_FileCommands::frameCloseAsksEveryEditorInTurn()
{
    TestProgram p;
    const QString a = path(QStringLiteral("a.txt"));
    const QString b = path(QStringLiteral("b.txt"));
    writeFile(a, "a");
    writeFile(b, "b");
    p.ui.fileAnswers << a << b;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    frmNotePad *first = p.editor();
    // Opening from the active editor's menu adds a second editor; p.editor() then returns the
    // newest.
    menuItem(*p.frame.ActiveForm(), "mnuFileOpen")->trigger();
    frmNotePad *second = p.editor();
    first->Text1->setText(QStringLiteral("inactive editor's text"));
    second->Text1->setText(QStringLiteral("active editor's text"));
    // Slot 1 is the startup editor; with its flag cleared, only the two opened editors prompt,
    // giving the two messages counted below.
    p.frame.gEditorStates()[1].Modified = false;

    // The prompts come in the order of the opens: Yes saves a, No leaves b as it was.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes << MsgBoxResult::No;
    p.frame.close();
    QCOMPARE(p.ui.messages.size(), 2);
    QVERIFY(p.ui.messages[0].prompt.contains(a.toUpper()));
    QVERIFY(p.ui.messages[1].prompt.contains(b.toUpper()));
    QCOMPARE(fileBytes(a), QByteArray("inactive editor's text"));
    QCOMPARE(fileBytes(b), QByteArray("b"));
    QVERIFY(!p.frame.gEditorStates().AnyEditorOpen());
    // With every editor closed, the program is ended exactly once.
    QCOMPARE(p.ui.endProgramCalls, 1);
}

void tst_FileCommands::frameCloseCancelKeepsEverything()
{
    TestProgram p;
    const QString a = path(QStringLiteral("first.txt"));
    frmNotePad *first = p.editor();
    frmNotePad *second = p.frame.OpenNewEditor();
    first->Text1->setText(QStringLiteral("one"));
    second->Text1->setText(QStringLiteral("two"));
    // Yes saves the first editor through the queued Save As path; Cancel at the second stops the
    // exit.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes << MsgBoxResult::Cancel;
    p.ui.fileAnswers << a;
    // Exit from the second editor asks each modified editor; the cancel leaves both editors open
    // and never ends the program.
    menuItem(*second, "mnuFileExit")->trigger();
    QCOMPARE(p.editorCount(), 2);
    QVERIFY(p.frame.gEditorStates().AnyEditorOpen());
    QCOMPARE(p.ui.endProgramCalls, 0);
    // The editor answered Yes was saved already; the other stays modified.
    QCOMPARE(fileBytes(a), QByteArray("one"));
    QCOMPARE(first->Caption(), a.toUpper());
    QVERIFY(p.frame.gEditorStates()[2].Modified);
    // A later close asks again.
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    menuItem(*second, "mnuFileClose")->trigger();
    // The still-modified second editor is prompted again, making a third message.
    QCOMPARE(p.ui.messages.size(), 3);
}

void tst_FileCommands::failedSaveInClosePromptKeepsEditor()
{
    TestProgram p;
    frmNotePad *editor = p.editor();
    editor->Text1->setText(QStringLiteral("precious"));
    // A failed write keeps the editor open and modified.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    // The folder does not exist, so the save from the prompt fails with a style 48 message and the
    // editor stays.
    p.ui.fileAnswers << path(QStringLiteral("missing/folder/x.txt"));
    menuItem(*editor, "mnuFileClose")->trigger();
    QCOMPARE(p.editorCount(), 1);
    QVERIFY(p.frame.gEditorStates()[1].Modified);
    QCOMPARE(p.ui.messages.last().style, 48);
    // So does a cancelled save dialog, and the frame's close is called off.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    p.frame.close();
    QCOMPARE(p.editorCount(), 1);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("precious"));
    QCOMPARE(p.ui.endProgramCalls, 0);
}

void tst_FileCommands::recentListKeepsLastFour()
{
    TestProgram p;
    QStringList files;
    // Five opens in turn, each from the active editor's menu.
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}) {
        files << path(QString::fromLatin1(name));
        writeFile(files.last(), name);
        p.ui.fileAnswers << files.last();
        menuItem(*p.frame.ActiveForm(), "mnuFileOpen")->trigger();
    }
    // Newest first and four at most: 5, 4, 3, 2; the first file drops off.
    const QStringList expected{files[4], files[3], files[2], files[1]};
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), expected);
    QVERIFY(menuItems(p.frame, "mnuRecentFile")[0]->isVisible());
    QCOMPARE(recentCaptions(menuItems(*p.editor(), "mnuRecentFile")), expected);
    QStringList stored;
    // The settings store holds the same four paths in the same order as the menus.
    for (const auto &pair : SettingsStore().ReadAllSettings(kRecentSection))
        stored << pair.second;
    QCOMPARE(stored, expected);

    // An editor opened with New shows no entries until the next refresh.
    frmNotePad *fresh = p.frame.OpenNewEditor();
    QVERIFY(recentCaptions(menuItems(*fresh, "mnuRecentFile")).isEmpty());
    QVERIFY(!menuItems(*fresh, "mnuRecentFile")[0]->isVisible());
}

void tst_FileCommands::recentListKeepsOrderAndCase()
{
    TestProgram p;
    const QString lower = path(QStringLiteral("x.txt"));
    const QString other = path(QStringLiteral("y.txt"));
    writeFile(lower, "x");
    writeFile(other, "y");
    // Opens x, then y, then x again; the second open of x adds no new entry and does not move it,
    // leaving {y, x}.
    p.ui.fileAnswers << lower << other << lower;
    for (int i = 0; i < 3; ++i)
        menuItem(*p.frame.ActiveForm(), "mnuFileOpen")->trigger();
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), (QStringList{other, lower}));
    // Save As of a saved editor offers the path; a different spelling is listed twice.
    p.ui.fileAnswers << lower.toUpper();
    menuItem(*p.editor(), "mnuFileSaveAs")->trigger();
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), (QStringList{lower.toUpper(), other, lower}));
}

void tst_FileCommands::recentEntryWithDeletedFile()
{
    TestProgram p;
    const QString file = path(QStringLiteral("gone.txt"));
    writeFile(file, "x");
    p.ui.fileAnswers << file;
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QFile::remove(file);
    const int editors = p.editorCount();
    // The entry now names a deleted file: it gives an error, opens no editor, and stays in the
    // list.
    menuItems(*p.editor(), "mnuRecentFile")[1]->trigger();
    QCOMPARE(p.ui.messages.last().prompt, QStringLiteral("Can't open file: ") + file);
    QCOMPARE(p.editorCount(), editors);
    QCOMPARE(recentCaptions(menuItems(p.frame, "mnuRecentFile")), QStringList{file});
}

void tst_FileCommands::recentListSurvivesRestart()
{
    const QString file = path(QStringLiteral("kept.txt"));
    writeFile(file, "kept");
    {
        TestProgram p;
        // On a fresh start, the empty list hides item 0.
        QVERIFY(!menuItems(p.frame, "mnuRecentFile")[0]->isVisible());
        p.ui.fileAnswers << file;
        menuItem(p.frame, "mnuFileOpen")->trigger();
    }
    // The first program is gone; the new one reads the entry back from the settings store into
    // both the frame's and the editor's menus.
    TestProgram again;
    QCOMPARE(recentCaptions(menuItems(again.frame, "mnuRecentFile")), QStringList{file});
    QCOMPARE(recentCaptions(menuItems(*again.editor(), "mnuRecentFile")), QStringList{file});
    menuItems(*again.editor(), "mnuRecentFile")[1]->trigger();
    QCOMPARE(again.editor()->Text1->Text(), QStringLiteral("kept"));
}

void tst_FileCommands::editImagesShownAgainByDialogOpen()
{
    TestProgram p;
    const QString file = path(QStringLiteral("img.txt"));
    writeFile(file, "x");
    // Closing the only editor hides the edit buttons.
    menuItem(*p.editor(), "mnuFileClose")->trigger();
    QVERIFY(p.frame.gEditButtonsHidden());
    QVERIFY(p.toolbar<ImageButton>("imgCutButton")->isHidden());
    // The recent list's open leaves them hidden.
    SettingsStore store;
    PushRecentFile(store, file);
    menuItems(p.frame, "mnuRecentFile")[1]->setText(file);
    // Opening from the recent list leaves the edit buttons hidden.
    menuItems(p.frame, "mnuRecentFile")[1]->trigger();
    QVERIFY(p.toolbar<ImageButton>("imgCutButton")->isHidden());
    menuItem(*p.editor(), "mnuFileClose")->trigger();
    // A dialog open shows them again, even when the file cannot be opened.
    const QString folder = path(QStringLiteral("dir.txt"));
    QDir().mkpath(folder);
    p.ui.fileAnswers << folder;
    // The dialog open of a folder fails, yet it still shows cut, copy and paste and clears the
    // hidden flag.
    menuItem(p.frame, "mnuFileOpen")->trigger();
    QVERIFY(!p.toolbar<ImageButton>("imgCutButton")->isHidden());
    QVERIFY(!p.toolbar<ImageButton>("imgCopyButton")->isHidden());
    QVERIFY(!p.toolbar<ImageButton>("imgPasteButton")->isHidden());
    QVERIFY(!p.frame.gEditButtonsHidden());
}

// Supplies main(), running this test class under a GUI application.
QUILLET_GUI_TEST_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"

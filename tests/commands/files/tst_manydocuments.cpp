/*
 * Tests File › Save All and Window › Close All by triggering their menu items in a TestProgram
 * whose ui records each file dialog and message and answers them from queues filled beforehand
 * (fileAnswers, msgBoxAnswers). Each test builds its own program and its files in one temporary
 * directory kept for the whole class, with a distinct file name per test. The checks then read
 * back the files on disk, the editors' modified state and captions, and which editors are open and
 * in front.
 */
#include "commands/files/FileCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QDir>
#include <QTemporaryDir>

// File › Save All and Window › Close All, through the menus of an editor.
class tst_ManyDocuments : public QObject
{
    Q_OBJECT

private slots:
    void saveAllSavesEachAndGoesOnAfterAFailure();
    void saveAllCancelledNameSkipsOnlyThatEditor();
    void closeAllAsksEachAndCancelStopsTheRest();

private:
    // One directory serves all three tests and is removed with the test object; the tests use
    // different file names so they don't meet.
    QTemporaryDir m_dir;
    // Only joins the name onto the temporary directory; nothing is created on disk.
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_ManyDocuments::saveAllSavesEachAndGoesOnAfterAFailure()
{
    TestProgram p;
    frmNotePad *untitled = p.editor();
    // The folder must exist for doomed.txt to be written and loaded; it is replaced by a plain
    // file before saving.
    QVERIFY(QDir().mkpath(path(QStringLiteral("gone"))));
    const QString doomed = writeFile(path(QStringLiteral("gone/doomed.txt")), "doomed");
    const QString a = writeFile(path(QStringLiteral("a.txt")), "a");
    const QString unchanged = writeFile(path(QStringLiteral("same.txt")), "same");
    const QString b = writeFile(path(QStringLiteral("b.txt")), "b");
    Editor *failing = LoadFileIntoNewEditor(p.frame, doomed);
    Editor *first = LoadFileIntoNewEditor(p.frame, a);
    // Loaded but never edited, so Save All has to leave its bytes at "same"; its editor is not
    // needed afterwards.
    LoadFileIntoNewEditor(p.frame, unchanged);
    Editor *second = LoadFileIntoNewEditor(p.frame, b);
    QVERIFY(failing && first && second);
    // An edit in the editor with no file name makes Save All ask for a name, and it is the only
    // editor that does.
    untitled->Text1->setText(QStringLiteral("new text"));
    failing->Text1->setText(QStringLiteral("lost folder"));
    first->Text1->setText(QStringLiteral("a changed"));
    second->Text1->setText(QStringLiteral("b changed"));
    // The failing file's folder became a regular file: its path runs through it.
    QVERIFY(QDir(path(QStringLiteral("gone"))).removeRecursively());
    // With a regular file named "gone", no directory of that name can hold doomed.txt when Save
    // All writes it.
    writeFile(path(QStringLiteral("gone")), "a file now");

    const QString named = path(QStringLiteral("named.txt"));
    // The single queued answer is the name given to the one dialog the Untitled editor raises.
    p.ui.fileAnswers << named;
    // The front editor is second, the last one loaded, so this also checks that the front editor
    // is kept.
    menuItem(*p.editor(), "mnuFileSaveAll")->trigger();

    // One name asked, for the Untitled editor, as Save asks it.
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.fileDialogs[0].save);
    QCOMPARE(p.ui.fileDialogs[0].before.FileName, QString());
    QCOMPARE(fileBytes(named), QByteArray("new text"));
    // The caption is expected to be the new path in upper case.
    QCOMPARE(untitled->Caption(), named.toUpper());
    QCOMPARE(fileBytes(a), QByteArray("a changed"));
    QCOMPARE(fileBytes(b), QByteArray("b changed"));
    QCOMPARE(fileBytes(unchanged), QByteArray("same"));
    // The failure is told, naming the file, and its text stays unsaved.
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("Can't save file ") + doomed),
             qPrintable(p.ui.messages[0].prompt));
    // The style value is compared exactly as the message box received it.
    QCOMPARE(p.ui.messages[0].style, 48);
    QVERIFY(p.frame.isModified(*failing));
    QCOMPARE(failing->Text1->Text(), QStringLiteral("lost folder"));
    // The braced list needs one element type, so the frmNotePad pointer is cast to Editor.
    for (Editor *saved : {static_cast<Editor *>(untitled), first, second})
        QVERIFY(!p.frame.isModified(*saved));
    // The editor in front before stays in front.
    QCOMPARE(static_cast<Editor *>(p.editor()), second);
}

void tst_ManyDocuments::saveAllCancelledNameSkipsOnlyThatEditor()
{
    TestProgram p;
    frmNotePad *untitled = p.editor();
    const QString a = writeFile(path(QStringLiteral("c.txt")), "c");
    Editor *file = LoadFileIntoNewEditor(p.frame, a);
    untitled->Text1->setText(QStringLiteral("kept"));
    file->Text1->setText(QStringLiteral("c changed"));
    // An empty answer stands for a cancelled name dialog: only that editor stays unsaved, the file
    // editor is still saved and no message is shown.
    p.ui.fileAnswers << QString();
    menuItem(*p.editor(), "mnuFileSaveAll")->trigger();
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.frame.isModified(*untitled));
    // Without a name the editor keeps its Untitled caption.
    QCOMPARE(untitled->Caption(), QStringLiteral("Untitled"));
    QCOMPARE(fileBytes(a), QByteArray("c changed"));
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_ManyDocuments::closeAllAsksEachAndCancelStopsTheRest()
{
    TestProgram p;
    frmNotePad *plain = p.editor();
    const QString a = writeFile(path(QStringLiteral("d.txt")), "d");
    Editor *saved = LoadFileIntoNewEditor(p.frame, a);
    Editor *kept = p.frame.OpenNewEditor();
    // Of the four editors only saved and kept get edits, so Close All can raise at most two
    // prompts.
    Editor *untouched = p.frame.OpenNewEditor();
    saved->Text1->setText(QStringLiteral("d changed"));
    kept->Text1->setText(QStringLiteral("keep me"));
    // An unmodified editor is closed without a prompt.
    QVERIFY(!p.frame.isModified(*plain) && !p.frame.isModified(*untouched));

    // Yes saves the file and closes it; Cancel keeps its editor and every one after.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes << MsgBoxResult::Cancel;
    menuItem(*p.editor(), "mnuWindowCloseAll")->trigger();
    // Two prompts only: plain closed silently, and untouched was never reached after Cancel.
    QCOMPARE(p.ui.messages.size(), 2);
    QCOMPARE(p.ui.messages[0].prompt, QStringLiteral("The text in [") + a.toUpper()
                                          + QStringLiteral("] has changed.\r\nDo you want to save the changes?"));
    // The style value is compared exactly as the message box received it.
    QCOMPARE(p.ui.messages[0].style, 51);
    QCOMPARE(p.ui.messages[1].prompt, QStringLiteral("The text in [Untitled:3] has changed.\r\n"
                                                     "Do you want to save the changes?"));
    QCOMPARE(fileBytes(a), QByteArray("d changed"));
    // plain and saved are gone; kept and every editor after it stay, in their order.
    QCOMPARE(p.frame.openEditors(), (QList<Editor *>{kept, untouched}));
    QCOMPARE(static_cast<Editor *>(p.editor()), kept);
    QCOMPARE(kept->Text1->Text(), QStringLiteral("keep me"));

    // Without a Cancel everything goes, and the frame's own menus come back.
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    menuItem(*p.editor(), "mnuWindowCloseAll")->trigger();
    QVERIFY(p.frame.openEditors().isEmpty());
    QVERIFY(!p.frame.gEditorStates().AnyEditorOpen());
    // Closing every editor leaves the program running.
    QCOMPARE(p.ui.endProgramCalls, 0);
}

QUILLET_GUI_TEST_MAIN(tst_ManyDocuments)
#include "tst_manydocuments.moc"

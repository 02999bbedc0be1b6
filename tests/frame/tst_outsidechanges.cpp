#include "commands/files/FileCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Changes other programs make to open files, seen by the frame's watcher
// while the editor stays in front.
class tst_OutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void changeIsNoticedWhileTheEditorIsActive();
};

void tst_OutsideChanges::changeIsNoticedWhileTheEditorIsActive()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("w.html")), "mine");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    p.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frame));

    // Another program replaces the file by a rename, then writes it again:
    // one question, with no activation.
    const QString fresh = writeFile(dir.filePath(QStringLiteral("w.new")), "theirs");
    QCOMPARE(rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
    writeFile(file, "theirs, complete");
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    QTRY_COMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("Reload it?")));
    QCOMPARE(editor->Text1->Text(), QStringLiteral("theirs, complete"));

    // The frame looks at the active editor's file once a change has settled.
    auto *settled = p.frame.findChild<QTimer *>(QStringLiteral("tmrOutsideChange"));
    QVERIFY(settled);
    QSignalSpy looked(settled, &QTimer::timeout);

    // Our own save, which replaces the file by a rename too: nothing to ask.
    editor->Text1->setSelText(QStringLiteral("more "));
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(looked.wait());
    QCOMPARE(p.ui.messages.size(), 1);

    // Still watched: the next change is asked about. While that question
    // shows the file changes once more: no second question on top of it,
    // and the reload reads the newest text.
    writeFile(file, "again");
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    p.ui.whileMsgBoxShows << [&] {
        writeFile(file, "again and final");
        looked.clear();
        QVERIFY(looked.wait());
        QCOMPARE(p.ui.messages.size(), 2);
    };
    QTRY_COMPARE(p.ui.messages.size(), 2);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("again and final"));
    looked.clear();
    QVERIFY(looked.wait());
    QCOMPARE(p.ui.messages.size(), 2);

    // A change first brought up by a save's question is not asked about
    // again when the watcher reports it.
    editor->Text1->setSelText(QStringLiteral("mine: "));
    writeFile(file, "theirs at last");
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 3);
    QVERIFY(p.ui.messages[2].prompt.contains(QStringLiteral("Overwrite it with this text?")));
    looked.clear();
    QVERIFY(looked.wait());
    QCOMPARE(p.ui.messages.size(), 3);
}

QUILLET_GUI_TEST_MAIN(tst_OutsideChanges)
#include "tst_outsidechanges.moc"

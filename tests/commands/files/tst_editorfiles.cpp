/*
 * Tests what an editor does with the file behind it: how it picks an encoding, how it round-trips
 * bytes, and what it asks about on loading and saving. It also covers what happens when other
 * programs change, delete or replace the file. Each test writes files, loads them with
 * LoadFileIntoNewEditor, edits the text, saves through menu items or SaveEditorText, and compares
 * the bytes on disk with the prompts recorded in p.ui.messages. Answers to message boxes and file
 * dialogs are queued in p.ui before the action that asks. Changes made behind the editor's back
 * are noticed when the editor becomes active again, which reactivate brings about.
 */
#include "commands/files/FileCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>

// What an editor does with the file behind it: its encoding, and changes
// other programs make.
class tst_EditorFiles : public QObject
{
    Q_OBJECT

private slots:
    void utf8PageKeepsEveryOtherByte();
    void binaryFileSavesByteForByte();
    void doubledByteOrderMarkSavesByteForByte_data();
    void doubledByteOrderMarkSavesByteForByte();
    void veryLongLineIsAskedAbout();
    void asciiPageTakesItsDeclaredEncoding_data();
    void asciiPageTakesItsDeclaredEncoding();
    void encodingMenus();
    void bytesTheEncodingCannotHoldAreAskedAbout_data();
    void bytesTheEncodingCannotHoldAreAskedAbout();
    void changedFileIsAskedAboutOnce_data();
    void changedFileIsAskedAboutOnce();
    void sameBytesAreNoChange_data();
    void sameBytesAreNoChange();
    void deletedFileIsToldOnce();
    void fileReplacedByAFolderIsToldSo_data();
    void fileReplacedByAFolderIsToldSo();
    void saveAsksBeforeOverwritingAnotherProgramsWork();
    void changeNotReloadedIsAskedAboutOnSave();
    void specialFileIsNotSavedOver_data();
    void specialFileIsNotSavedOver();
    void dialogsStartInTheLastFolder();

private:
    // One folder serves the whole test object, so tests using path() pick distinct names.
    // Data-driven tests that reuse a name in every row make their own QTemporaryDir instead.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

namespace {

// Brings `editor` to the front again, as a click on it does.
void reactivate(TestProgram &p, frmNotePad *editor)
{
    // The target editor loses activation to a throwaway editor and then gets it back; the tests
    // rely on that activation to check the file on disk. The throwaway editor is unloaded again so
    // editor counts stay as they were.
    frmNotePad *other = p.frame.OpenNewEditor();
    p.frame.activateEditor(editor);
    other->unload();
}

} // namespace

void tst_EditorFiles::utf8PageKeepsEveryOtherByte()
{
    const QByteArray page = "<title>Gr\xc3\xbc\xc3\x9f" "e aus M\xc3\xbcnchen</title>\n";
    const QString file = writeFile(path(QStringLiteral("page.html")), page);
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(editor);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<title>Gr\u00fc\u00dfe aus M\u00fcnchen</title>\n"));
    // Everything before offset 7 is ASCII, so character offset 7 is also byte offset 7. The
    // expected file is the original bytes with the two-byte UTF-8 form of the inserted character
    // put in at 7.
    editor->Text1->setSelStart(7);
    editor->Text1->setSelText(QStringLiteral("\u00e4"));
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(file), QByteArray(page).insert(7, "\xc3\xa4"));
}

void tst_EditorFiles::binaryFileSavesByteForByte()
{
    // The program itself: NUL bytes, every byte value, lone CR and LF.
    const QString binary = QStringLiteral(QUILLET_BINARY);
    const QByteArray bytes = fileBytes(binary);
    const QString copy = path(QStringLiteral("quillet.copy"));
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, binary));
    QVERIFY(editor);
    // One character per byte means no byte was merged, dropped or expanded on reading, which the
    // byte-for-byte copy then confirms on writing.
    QCOMPARE(editor->Text1->Text().size(), bytes.size());
    QCOMPARE(SaveEditorText(p.frame, *editor, copy), SaveOutcome::Saved);
    QVERIFY(p.ui.messages.isEmpty());
    QVERIFY(fileBytes(copy) == bytes);
}

void tst_EditorFiles::doubledByteOrderMarkSavesByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The first mark is taken as the file's byte order mark. The second stays in the text as
    // U+FEFF and must be written back, so the saved bytes equal the loaded ones.
    QTest::newRow("UTF-8") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << QStringLiteral("\ufeffx");
    QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe\xff\xfe" "a\0", 6) << QStringLiteral("\ufeffa");
    QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\xfe\xff\0a", 6) << QStringLiteral("\ufeffa");
    // Valid UTF-8 that starts with the mark is UTF-8 with BOM; after a
    // Windows-1252 byte it is three characters.
    QTest::newRow("Windows-1252") << QByteArray("\xef\xbb\xbf\xff") << QStringLiteral("\u00ef\u00bb\u00bf\u00ff");
}

void tst_EditorFiles::doubledByteOrderMarkSavesByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString file = writeFile(path(QStringLiteral("marks.html")), bytes);
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(editor);
    QCOMPARE(editor->Text1->Text(), text);
    // Checks the first character through textMid as well as Text(), so the editor's own access
    // also keeps the leading U+FEFF.
    QCOMPARE(editor->Text1->textMid(0, 1), text.left(1));
    QCOMPARE(SaveEditorText(p.frame, *editor, file), SaveOutcome::Saved);
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(file), bytes);
}

void tst_EditorFiles::veryLongLineIsAskedAbout()
{
    const QString file = writeFile(path(QStringLiteral("minified.js")),
                                   "short\n" + QByteArray(kSlowLineLength + 1, 'a') + "\nshort");
    TestProgram p;
    const int editors = p.editorCount();
    // Answering No to the long-line question means no editor is opened: the load returns null and
    // the editor count is unchanged.
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    QVERIFY(!LoadFileIntoNewEditor(p.frame, file));
    QCOMPARE(p.ui.messages.size(), 1);
    // The length in the prompt is formatted with the system locale, so the expected text is built
    // the same way.
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("The file %1 has a line of %2 characters.")
                                                    .arg(file, QLocale::system().toString(kSlowLineLength + 1))),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(p.editorCount(), editors);
}

void tst_EditorFiles::asciiPageTakesItsDeclaredEncoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    // The typed character's encoded form shows which encoding the file was given: two bytes for
    // UTF-8, one for the single-byte encodings. An HTML file declaring nothing gets the
    // single-byte one, and XML without a declaration gets UTF-8.
    QTest::addColumn<QByteArray>("after"); // "ü" typed at the start
    QTest::newRow("meta charset utf-8") << QStringLiteral("a.html") << QByteArray("<meta charset=utf-8>")
                                        << QByteArray("\xc3\xbc<meta charset=utf-8>");
    QTest::newRow("iso-8859-1") << QStringLiteral("b.html") << QByteArray("<meta charset=iso-8859-1>")
                                << QByteArray("\xfc<meta charset=iso-8859-1>");
    QTest::newRow("nothing declared") << QStringLiteral("c.html") << QByteArray("<p>") << QByteArray("\xfc<p>");
    QTest::newRow("XML without declaration") << QStringLiteral("d.xml") << QByteArray("<r/>")
                                             << QByteArray("\xc3\xbc<r/>");
}

void tst_EditorFiles::asciiPageTakesItsDeclaredEncoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = writeFile(path(name), before);
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    editor->Text1->setSelText(QStringLiteral("\u00fc"));
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(file), after);
}

void tst_EditorFiles::encodingMenus()
{
    const QString file = writeFile(path(QStringLiteral("e.txt")), "\xc3\xa4");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QCOMPARE(editor->Text1->Text(), QStringLiteral("\u00e4"));
    QMenu *reopen = menuOf(*editor, QStringLiteral("mnuFileReopenEncoding"));
    // Menus set their check marks when about to show, so the signal is emitted before the checked
    // state is read.
    emit reopen->aboutToShow();
    QCOMPARE(menuItems(*editor, QStringLiteral("mnuReopenEncoding"))[0]->isChecked(), true); // UTF-8

    // Reopened as Windows-1252: the same bytes, other characters.
    menuItems(*editor, QStringLiteral("mnuReopenEncoding"))[2]->trigger();
    QCOMPARE(editor->Text1->Text(), QStringLiteral("\u00c3\u00a4"));
    // Reopening with another encoding reads the same bytes again and does not mark the text as
    // changed.
    QVERIFY(!p.frame.isModified(*editor));

    // A changed text is asked about first; No keeps it.
    editor->Text1->setSelText(QStringLiteral("x"));
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    // The queued No refuses reopening over the unsaved edit, so exactly one question is asked and
    // the text keeps the typed x.
    menuItems(*editor, QStringLiteral("mnuReopenEncoding"))[0]->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("x\u00c3\u00a4"));

    // Save with UTF-16 LE: marked modified, written with its mark.
    menuItems(*editor, QStringLiteral("mnuSaveEncoding"))[3]->trigger();
    // Choosing a save encoding alone marks the editor modified, so the next Save writes the file
    // in that encoding.
    QVERIFY(p.frame.isModified(*editor));
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(file), QByteArray("\xff\xfex\x00\xc3\x00\xa4\x00", 8));
    emit menuOf(*editor, QStringLiteral("mnuFileSaveEncoding"))->aboutToShow();
    QVERIFY(menuItems(*editor, QStringLiteral("mnuSaveEncoding"))[3]->isChecked());
}

void tst_EditorFiles::bytesTheEncodingCannotHoldAreAskedAbout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("reopenAs"); // index in the Reopen with Encoding menu
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("saved"); // what the file holds afterwards
    // The two single bytes in this text are not valid UTF-8. With Yes, each is written as the same
    // three-byte sequence, as the expected saved bytes show.
    const QByteArray latin = "caf\xe9 \r\n\xfc";
    const QString latinTold = QStringLiteral("was read as UTF-8, which cannot represent 2 of its bytes: the first, "
                                             "0xE9, at byte offset 3 in line 1.");
    QTest::newRow("Windows-1252 as UTF-8, Cancel") << latin << 0 << latinTold << int(MsgBoxResult::Cancel) << latin;
    QTest::newRow("Windows-1252 as UTF-8, No saves elsewhere") << latin << 0 << latinTold << int(MsgBoxResult::No)
                                                               << latin;
    QTest::newRow("Windows-1252 as UTF-8, Yes") << latin << 0 << latinTold << int(MsgBoxResult::Yes)
                                                << QByteArray("caf\xef\xbf\xbd \r\n\xef\xbf\xbd");
    // A mark and three more bytes: the last byte cannot form a UTF-16 unit. The prompt names it at
    // offset 4, and Yes saves without it.
    const QByteArray odd("\xff\xfe" "a\0b", 5);
    const QString oddTold = QStringLiteral("was read as UTF-16 LE, which cannot represent 1 of its bytes: the first, "
                                           "0x62, at byte offset 4 in line 1.");
    QTest::newRow("odd length as UTF-16 LE, Cancel") << odd << 3 << oddTold << int(MsgBoxResult::Cancel) << odd;
    QTest::newRow("odd length as UTF-16 LE, Yes") << odd << 3 << oddTold << int(MsgBoxResult::Yes)
                                                  << QByteArray("\xff\xfe" "a\0", 4);
}

void tst_EditorFiles::bytesTheEncodingCannotHoldAreAskedAbout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, reopenAs);
    QFETCH(QString, told);
    QFETCH(int, answer);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("r.html")), bytes);
    const QString other = dir.filePath(QStringLiteral("other.html"));
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    emit menuOf(*editor, QStringLiteral("mnuFileReopenEncoding"))->aboutToShow();
    menuItems(*editor, QStringLiteral("mnuReopenEncoding"))[reopenAs]->trigger();
    // Reopening itself asks nothing; the question about unrepresentable bytes comes only when
    // saving.
    QVERIFY(p.ui.messages.isEmpty());
    p.ui.msgBoxAnswers << answer;
    p.ui.fileAnswers << other;
    menuItem(*editor, "mnuFileSave")->trigger();

    QVERIFY(!p.ui.messages.isEmpty());
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("The file %1 %2").arg(file, told)),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::YesNoCancel + MsgBoxStyle::Exclamation);
    QCOMPARE(fileBytes(file), saved);
    // Only No goes on to a file dialog and saves under the other name, leaving the original bytes
    // untouched.
    QCOMPARE(QFileInfo::exists(other), answer == MsgBoxResult::No);
    if (answer == MsgBoxResult::Cancel) {
        QCOMPARE(editor->FilePath, file);
        return;
    }
    // Saved, here or there: the text and its file agree, and nothing more is asked.
    QCOMPARE(editor->FilePath, answer == MsgBoxResult::No ? other : file);
    // After either kind of save the text and its file agree, so a further Save must not repeat the
    // question.
    p.ui.messages.clear();
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
}

void tst_EditorFiles::changedFileIsAskedAboutOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("modified");
    // Yes reloads the other program's text and clears the modified flag. No keeps "mine" but marks
    // it modified, since it no longer matches the disk.
    QTest::newRow("Yes reloads") << int(MsgBoxResult::Yes) << QStringLiteral("theirs, longer") << false;
    QTest::newRow("No keeps the text") << int(MsgBoxResult::No) << QStringLiteral("mine") << true;
}

void tst_EditorFiles::changedFileIsAskedAboutOnce()
{
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(bool, modified);
    const QString file = writeFile(path(QStringLiteral("c.html")), "mine");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    writeFile(file, "theirs, longer");
    p.ui.msgBoxAnswers << answer;
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(file));
    QCOMPARE(editor->Text1->Text(), text);
    QCOMPARE(p.frame.isModified(*editor), modified);
    // The same change is not asked about again.
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 1);
}

void tst_EditorFiles::sameBytesAreNoChange_data()
{
    QTest::addColumn<QByteArray>("after");
    // With replaced, a new file is renamed over the old one, so the path names a different file
    // holding the same bytes.
    QTest::addColumn<bool>("replaced"); // a new file renamed over the old one
    QTest::addColumn<bool>("asked");
    QTest::newRow("touched") << QByteArray("mine") << false << false;
    QTest::newRow("rewritten alike by rename") << QByteArray("mine") << true << false;
    QTest::newRow("same size, other bytes") << QByteArray("MINE") << false << true;
}

void tst_EditorFiles::sameBytesAreNoChange()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, replaced);
    QFETCH(bool, asked);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("t.html")), "mine");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    if (replaced) {
        const QString fresh = writeFile(dir.filePath(QStringLiteral("t.new")), after);
        QCOMPARE(rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
    } else {
        writeFile(file, after);
    }
    // A minute on, as `touch` moves it, past any file system's granularity.
    QFile stamped(file);
    QVERIFY(stamped.open(QIODevice::ReadWrite));
    QVERIFY(stamped.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    stamped.close();
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), asked ? 1 : 0);
    if (asked)
        return;
    // Nor does a save find anything to ask about.
    editor->Text1->setSelText(QStringLiteral("more "));
    menuItem(*editor, "mnuFileSave")->trigger();
    QVERIFY(p.ui.messages.isEmpty());
    QCOMPARE(fileBytes(file), QByteArray("more mine"));
}

void tst_EditorFiles::deletedFileIsToldOnce()
{
    const QString file = writeFile(path(QStringLiteral("d.html")), "kept");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(QFile::remove(file));
    // Two activations, one message: the deletion is told once. The text is kept and marked
    // modified, since nothing on disk holds it any more.
    reactivate(p, editor);
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("deleted")));
    QVERIFY(p.frame.isModified(*editor));
    QCOMPARE(editor->Text1->Text(), QStringLiteral("kept"));
    // Saving writes it again, without a question.
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(fileBytes(file), QByteArray("kept"));
}

void tst_EditorFiles::fileReplacedByAFolderIsToldSo_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << true << QStringLiteral("a folder");
    QTest::newRow("named pipe") << false << QStringLiteral("a named pipe");
}

void tst_EditorFiles::fileReplacedByAFolderIsToldSo()
{
    QFETCH(bool, folder);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("f.html")), "kept");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    QVERIFY(QFile::remove(file));
    if (folder)
        QVERIFY(QDir().mkdir(file));
    else
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    // Nothing to reload: it is told, once, what the file has become.
    p.ui.msgBoxAnswers << MsgBoxResult::Yes;
    reactivate(p, editor);
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("The file %1 is now %2").arg(file, kind)),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::Exclamation);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("kept"));
    QVERIFY(p.frame.isModified(*editor));
}

void tst_EditorFiles::saveAsksBeforeOverwritingAnotherProgramsWork()
{
    const QString file = writeFile(path(QStringLiteral("s.html")), "mine");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    editor->Text1->setSelText(QStringLiteral("more "));
    writeFile(file, "theirs, longer");
    // No answers the first save's overwrite question and Yes the second's, so the other program's
    // text survives the first save only.
    p.ui.msgBoxAnswers << MsgBoxResult::No << MsgBoxResult::Yes;
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("changed by another program")));
    QCOMPARE(fileBytes(file), QByteArray("theirs, longer"));
    QVERIFY(p.frame.isModified(*editor));
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(fileBytes(file), QByteArray("more mine"));
    QVERIFY(!p.frame.isModified(*editor));
}

void tst_EditorFiles::changeNotReloadedIsAskedAboutOnSave()
{
    const QString file = writeFile(path(QStringLiteral("n.html")), "mine");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    writeFile(file, "theirs, longer");
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 1);
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("Reload it?")));

    // Not reloaded: their text is still not overwritten unasked, save after save.
    const QString overwrite = QStringLiteral("The file %1 was changed by another program since it was opened "
                                             "or saved here.\r\nOverwrite it with this text?")
                                  .arg(file);
    // Declining the reload leaves the file marked as changed by another program. Each save then
    // asks before overwriting, and a reactivation in between asks nothing new.
    p.ui.msgBoxAnswers << MsgBoxResult::No << MsgBoxResult::Yes;
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 2);
    QCOMPARE(p.ui.messages[1].prompt, overwrite);
    QCOMPARE(fileBytes(file), QByteArray("theirs, longer"));
    reactivate(p, editor);
    QCOMPARE(p.ui.messages.size(), 2);
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 3);
    QCOMPARE(p.ui.messages[2].prompt, overwrite);
    QCOMPARE(fileBytes(file), QByteArray("mine"));
    QVERIFY(!p.frame.isModified(*editor));
    // Answered and written: the next save asks nothing.
    menuItem(*editor, "mnuFileSave")->trigger();
    QCOMPARE(p.ui.messages.size(), 3);
}

void tst_EditorFiles::specialFileIsNotSavedOver_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("answer");
    QTest::newRow("pipe, No") << false << int(MsgBoxResult::No);
    QTest::newRow("link to a pipe, No") << true << int(MsgBoxResult::No);
    QTest::newRow("pipe, Yes saves under another name") << false << int(MsgBoxResult::Yes);
}

void tst_EditorFiles::specialFileIsNotSavedOver()
{
    QFETCH(bool, throughLink);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("p.html")), "mine");
    QString opened = file;
    // In the link row the editor opens the link, so the prompt must name the link path while the
    // named pipe replaces the target.
    if (throughLink) {
        opened = dir.filePath(QStringLiteral("link.html"));
        QVERIFY(QFile::link(file, opened));
    }
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, opened));
    editor->Text1->setSelText(QStringLiteral("more "));
    // The file is now a named pipe, as a device or a pipe the editor read
    // from would be; a pipe is one a test may make.
    QVERIFY(QFile::remove(file));
    QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const QString other = dir.filePath(QStringLiteral("saved.html"));
    p.ui.msgBoxAnswers << answer;
    p.ui.fileAnswers << other;
    menuItem(*editor, "mnuFileSave")->trigger();

    QVERIFY(p.ui.messages.size() >= 1);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("%1 is not a regular file but a named pipe")
                                                    .arg(opened)),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::YesNo + MsgBoxStyle::Exclamation);
    struct stat status;
    // lstat on the real path shows it is still a named pipe, so the save did not replace it with a
    // regular file.
    QCOMPARE(lstat(QFile::encodeName(file).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    // No leaves the editor on its old path with the edit still unsaved, and opens no file dialog.
    if (answer == MsgBoxResult::No) {
        QCOMPARE(p.ui.messages.size(), 1);
        QVERIFY(p.ui.fileDialogs.isEmpty());
        QCOMPARE(editor->FilePath, opened);
        QVERIFY(p.frame.isModified(*editor));
        return;
    }
    // Yes: the Save As dialog, and the text in the file chosen there.
    QCOMPARE(p.ui.fileDialogs.size(), 1);
    QVERIFY(p.ui.fileDialogs[0].save);
    QCOMPARE(fileBytes(other), QByteArray("more mine"));
    QCOMPARE(editor->FilePath, other);
    QVERIFY(!p.frame.isModified(*editor));
}

void tst_EditorFiles::dialogsStartInTheLastFolder()
{
    QDir().mkpath(path(QStringLiteral("site")));
    const QString file = writeFile(path(QStringLiteral("site/index.html")), "x");
    TestProgram p;
    // The first answer opens the file. The empty second answer is returned to the Save As dialog,
    // whose starting folder is all that is checked.
    p.ui.fileAnswers << file << QString();
    menuItem(p.frame, "mnuFileOpen")->trigger();
    // Before anything is opened, the Open dialog starts in the current directory. Save As then
    // starts in the folder of the file just opened.
    QCOMPARE(p.ui.fileDialogs[0].before.InitDir, QDir::currentPath());
    menuItem(*p.editor(), "mnuFileSaveAs")->trigger();
    QCOMPARE(p.ui.fileDialogs[1].before.InitDir, path(QStringLiteral("site")));
}

// Builds main for a GUI test run of this class.
QUILLET_GUI_TEST_MAIN(tst_EditorFiles)
#include "tst_editorfiles.moc"

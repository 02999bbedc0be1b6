/*
 * Checks the editing commands (copy, cut, paste, delete, select all and inserting the time and
 * date) against the active editor of a TestProgram, with the clipboard observed through
 * program.ui.clipboard. The table-driven test calls each command function directly and compares
 * text, selection, clipboard and the editor's Modified flag. Other tests reach the same commands
 * through shortcut keys and toolbar images, move clipboard text between two editors, and check
 * that with no editor open nothing happens. Each test builds its own Program, so no state carries
 * from one test to the next.
 */
#include "commands/editing/EditCommands.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "frame/ImageButton.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QAction>

namespace {

// Program adds prepare so each case starts from a known text, selection and an unmodified flag.
struct Program : TestProgram
{
    // Sets the active editor's text and selection and starts it unmodified.
    void prepare(const QString &text, int selStart, int selLength)
    {
        frmNotePad *active = editor();
        active->Text1->setText(text);
        active->Text1->setSelStart(selStart);
        active->Text1->setSelLength(selLength);
        // Clearing Modified for the active editor's slot lets command() assert that only the
        // command under test set the flag.
        frame.gEditorStates()[active->slot()].Modified = false;
    }
};

} // namespace

class tst_EditCommands : public QObject
{
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void cutAndPasteAcrossEditors();
    void copyNothingThenPasteDeletesSelection();
    void noEditorOpenDoesNothing();
    void keysRunTheCommands_data();
    void keysRunTheCommands();
    void toolbarImagesRunTheCommands();
    void toolbarImagesWithNoEditorDoNothing();
};

void tst_EditCommands::command_data()
{
    // Each row gives the input text and selection and the starting clipboard, then the text,
    // selection and clipboard expected after the command.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QString>("expectedClipboard");

    QTest::newRow("copy: the selection") << "Copy" << "hello world" << 6 << 5 << "old"
                                         << "hello world" << 6 << 5 << "world";
    // Copy with an empty selection still overwrites the clipboard, with empty text, instead of
    // leaving "old" there.
    QTest::newRow("copy: nothing selected gives the empty text")
        << "Copy" << "abc" << 1 << 0 << "old" << "abc" << 1 << 0 << "";
    // Selection 0..7 of "a\r\nb\rc\nd" is every character but the final "d", copied with its CR
    // LF, CR and LF kept exactly.
    QTest::newRow("copy: line ends as they are")
        << "Copy" << "a\r\nb\rc\nd" << 0 << 7 << "" << "a\r\nb\rc\nd" << 0 << 7 << "a\r\nb\rc\n";
    // Cutting 6 characters from 5 removes " world"; the caret stays at 5 with nothing selected.
    QTest::newRow("cut: the selection") << "Cut" << "hello world" << 5 << 6 << "old"
                                        << "hello" << 5 << 0 << " world";
    QTest::newRow("cut: nothing selected") << "Cut" << "abc" << 1 << 0 << "old" << "abc" << 1 << 0 << "";
    // Paste leaves the caret behind the inserted text: start 6 plus the 5 characters of "there"
    // gives 11.
    QTest::newRow("paste: replaces the selection, caret behind it")
        << "Paste" << "hello world" << 6 << 5 << "there" << "hello there" << 11 << 0 << "there";
    QTest::newRow("paste: at the caret") << "Paste" << "ac" << 1 << 0 << "b" << "abc" << 2 << 0 << "b";
    // The 7-character clipboard goes in at caret 1 without line-end conversion, so the caret ends
    // at 1 + 7 = 8.
    QTest::newRow("paste: line ends unchanged")
        << "Paste" << "ab" << 1 << 0 << "x\ny\r\nz\r" << "ax\ny\r\nz\rb" << 8 << 0 << "x\ny\r\nz\r";
    // An empty clipboard still replaces the selection, which amounts to deleting it.
    QTest::newRow("paste: no text deletes the selection")
        << "Paste" << "hello world" << 5 << 6 << "" << "hello" << 5 << 0 << "";
    QTest::newRow("delete: caret at the very end") << "Delete" << "abc" << 3 << 0 << "" << "abc" << 3 << 0 << "";
    // Delete treats CR LF as one unit and removes both characters.
    QTest::newRow("delete: before CR LF") << "Delete" << "a\r\nb" << 1 << 0 << "" << "ab" << 1 << 0 << "";
    QTest::newRow("delete: before a character") << "Delete" << "abc" << 1 << 0 << "" << "ac" << 1 << 0 << "";
    QTest::newRow("delete: the selection") << "Delete" << "abcdef" << 1 << 3 << "" << "aef" << 1 << 0 << "";
    // A CR not followed by LF is removed together with the character after it: "a\rbc" at 1 loses
    // "\rb".
    QTest::newRow("delete: lone CR with the next character")
        << "Delete" << "a\rbc" << 1 << 0 << "" << "ac" << 1 << 0 << "";
    // At the very end a lone CR has nothing after it and is removed alone.
    QTest::newRow("delete: lone CR at the end") << "Delete" << "ab\r" << 2 << 0 << "" << "ab" << 2 << 0 << "";
    // The emoji takes two UTF-16 code units; Delete removes both, so no half of the pair is left
    // behind.
    QTest::newRow("delete: surrogate pair whole")
        << "Delete" << QString::fromUtf8("a\U0001F600b") << 1 << 0 << "" << "ab" << 1 << 0 << "";
    QTest::newRow("select all") << "SelectAll" << "a\r\nb" << 2 << 0 << "" << "a\r\nb" << 0 << 4 << "";
    QTest::newRow("select all: empty text") << "SelectAll" << "" << 0 << 0 << "" << "" << 0 << 0 << "";
    // The expected stamp is 17 characters long, so replacing "DAY" at 3 leaves the caret at 3 + 17
    // = 20; in the next row it is 1 + 17 = 18.
    QTest::newRow("time/date: replaces the selected word")
        << "Time" << "on DAY here" << 3 << 3 << "" << "on 13.12.26 01:02:03 here" << 20 << 0 << "";
    QTest::newRow("time/date: at the caret") << "Time" << "ab" << 1 << 0 << "" << "a13.12.26 01:02:03b" << 18 << 0 << "";
}

void tst_EditCommands::command()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);
    QFETCH(QString, expectedClipboard);

    Program program;
    program.prepare(text, selStart, selLength);
    program.ui.clipboard = clipboard;
    frmNotePad *editor = program.editor();

    // A name not in this chain runs no command. Time is given the editor itself, while the others
    // take the frame and work on its active editor.
    if (command == u"Copy")
        CopySelection(program.frame);
    else if (command == u"Cut")
        CutSelection(program.frame);
    else if (command == u"Paste")
        PasteClipboard(program.frame);
    else if (command == u"Delete")
        DeleteSelection(program.frame);
    else if (command == u"SelectAll")
        SelectAll(program.frame);
    else if (command == u"Time")
        InsertTimeDate(*editor);

    QCOMPARE(editor->Text1->Text(), expectedText);
    QCOMPARE(editor->Text1->SelStart(), expectedStart);
    QCOMPARE(editor->Text1->SelLength(), expectedLength);
    QCOMPARE(program.ui.clipboard, expectedClipboard);
    // Modified must be set exactly when the text changed, so Copy, SelectAll and the rows where
    // Cut or Delete find nothing to remove expect it to stay false.
    QCOMPARE(program.frame.gEditorStates()[editor->slot()].Modified, expectedText != text);
}

// Cut text outlives the editor it came from: "\r\ntwo" cut from the first editor is pasted into a
// second one that OpenNewEditor makes active.
void tst_EditCommands::cutAndPasteAcrossEditors()
{
    Program program;
    frmNotePad *first = program.editor();
    first->Text1->setText(QStringLiteral("one\r\ntwo"));
    first->Text1->setSelStart(3);
    first->Text1->setSelLength(5);
    CutSelection(program.frame);
    QCOMPARE(first->Text1->Text(), QStringLiteral("one"));

    frmNotePad *second = program.frame.OpenNewEditor();
    QVERIFY(second);
    QCOMPARE(program.frame.ActiveForm(), second);
    second->Text1->setText(QStringLiteral("[]"));
    second->Text1->setSelStart(1);
    PasteClipboard(program.frame);
    // Paste goes only into the active editor: caret 1 of "[]" receives "\r\ntwo", and the first
    // editor keeps "one".
    QCOMPARE(second->Text1->Text(), QStringLiteral("[\r\ntwo]"));
    QCOMPARE(first->Text1->Text(), QStringLiteral("one"));
}

// Copying an empty selection empties the clipboard, so the later paste over "this" (4..9) only
// deletes it, leaving "keep" rather than "keepold".
void tst_EditCommands::copyNothingThenPasteDeletesSelection()
{
    Program program;
    program.ui.clipboard = QStringLiteral("old");
    program.prepare(QStringLiteral("keep this"), 4, 0);
    CopySelection(program.frame);
    program.editor()->Text1->setSelStart(4);
    program.editor()->Text1->setSelLength(5);
    PasteClipboard(program.frame);
    QCOMPARE(program.editor()->Text1->Text(), QStringLiteral("keep"));
}

void tst_EditCommands::noEditorOpenDoesNothing()
{
    Program program;
    // With the only editor unloaded there is no active form; each frame-level command must then
    // return without touching the clipboard or opening an editor.
    program.editor()->unload();
    QVERIFY(!program.frame.ActiveForm());
    program.ui.clipboard = QStringLiteral("kept");

    CutSelection(program.frame);
    CopySelection(program.frame);
    PasteClipboard(program.frame);
    DeleteSelection(program.frame);
    SelectAll(program.frame);
    QCOMPARE(program.ui.clipboard, QStringLiteral("kept"));
    QVERIFY(!program.frame.ActiveForm());
}

void tst_EditCommands::keysRunTheCommands_data()
{
    // Rows run through real key events; the clipboard always starts as "clip", so an unchanged
    // "clip" shows that no copy or cut happened.
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedClipboard");

    // The clipboard starts as "clip" and the texts differ from what the text
    // box would do on its own (its paste, its Del of a single CR).
    QTest::newRow("Ctrl+X") << QKeySequence(Qt::CTRL | Qt::Key_X) << "hello world" << 6 << 5 << "hello "
                            << "world";
    // Ctrl+C with nothing selected empties the clipboard, just as the Copy command does.
    QTest::newRow("Ctrl+C: nothing selected") << QKeySequence(Qt::CTRL | Qt::Key_C) << "hello" << 1 << 0
                                              << "hello" << "";
    // The selected "-" at 1 is replaced by "clip", giving "aclipb".
    QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V) << "a-b" << 1 << 1 << "aclipb" << "clip";
    QTest::newRow("Del: lone CR with the next character")
        << QKeySequence(Qt::Key_Delete) << "a\rbc" << 1 << 0 << "ac" << "clip";
    QTest::newRow("Del: CR LF as one") << QKeySequence(Qt::Key_Delete) << "a\r\nb" << 1 << 0 << "ab" << "clip";
    QTest::newRow("Del: at the very end") << QKeySequence(Qt::Key_Delete) << "ab" << 2 << 0 << "ab" << "clip";
}

void tst_EditCommands::keysRunTheCommands()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedClipboard);

    Program program;
    program.prepare(text, selStart, selLength);
    program.ui.clipboard = QStringLiteral("clip");
    // Key events reach the text box only once the frame window is active and the box has focus;
    // without both, the shortcut would not arrive.
    program.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frame));
    TextBox *box = program.editor()->Text1;
    box->setFocus();

    QTest::keySequence(box, keys);
    QCOMPARE(box->Text(), expectedText);
    QCOMPARE(program.ui.clipboard, expectedClipboard);
}

void tst_EditCommands::toolbarImagesRunTheCommands()
{
    Program program;
    program.prepare(QStringLiteral("hello world"), 6, 5);
    program.ui.clipboard = QStringLiteral("old");

    // Each click at (5, 5) lands inside the image. The sequence copies "world", cuts it leaving
    // "hello ", moves the caret to 0 and pastes, giving "worldhello ".
    QTest::mouseClick(program.toolbar<ImageButton>("imgCopyButton"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(program.ui.clipboard, QStringLiteral("world"));
    QTest::mouseClick(program.toolbar<ImageButton>("imgCutButton"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(program.editor()->Text1->Text(), QStringLiteral("hello "));
    program.editor()->Text1->setSelStart(0);
    QTest::mouseClick(program.toolbar<ImageButton>("imgPasteButton"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(program.editor()->Text1->Text(), QStringLiteral("worldhello "));
}

void tst_EditCommands::toolbarImagesWithNoEditorDoNothing()
{
    Program program;
    program.editor()->unload();
    QVERIFY(!program.frame.ActiveForm());
    // As after an open whose file could not be read: images shown, no editor.
    program.frame.showHiddenEditImages();
    program.ui.clipboard = QStringLiteral("kept");

    // Each of the three images is clicked in turn; none may act, because there is no active
    // editor.
    for (ImageButton *image : {program.toolbar<ImageButton>("imgCutButton"), program.toolbar<ImageButton>("imgCopyButton"),
                               program.toolbar<ImageButton>("imgPasteButton")})
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(program.ui.clipboard, QStringLiteral("kept"));
    QVERIFY(!program.frame.ActiveForm());
    // No message box may appear either.
    QVERIFY(program.ui.messages.isEmpty());
}

// The .moc include after this macro is needed because tst_EditCommands declares Q_OBJECT inside
// this source file.
QUILLET_GUI_TEST_MAIN(tst_EditCommands)
#include "tst_editcommands.moc"

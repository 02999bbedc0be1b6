/*
 * Tests the Edit › Line and Edit › Selection commands and editing with several selections, driven
 * by menu items, keys and the mouse on the editor's TextBox. Line commands are data-driven:
 * marked() turns a string with "|" or "{" and "}" into text plus a selection, both for the
 * starting state and for the expected result, and each row runs once per line end. Tests that
 * depend on key presses or clicks first show and activate the frame through shownBox. The other
 * tests type into the box or trigger menu items and then compare its text and its selections.
 */
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/TextBox.h"

namespace {

// A text written with "\n" for its line ends and the selection marked: "|"
// a caret, "{" and "}" its ends (the caret at "}").
struct Marked
{
    // Text with the markers removed and line ends expanded.
    QString text;
    int anchor = 0;
    // anchor and caret are indexes into text.
    int caret = 0;
};

Marked marked(QString text, const QString &lineEnd)
{
    // Line ends are expanded before the markers are found, so the indexes count real line ends:
    // "a\nb|" with CR LF becomes "a\r\nb" with the caret at 4.
    text.replace(u'\n', lineEnd);
    Marked result;
    // "|" takes precedence; with neither marker, both ends stay at 0.
    if (const int at = int(text.indexOf(u'|')); at >= 0) {
        text.remove(at, 1);
        result.anchor = result.caret = at;
    } else if (const int from = int(text.indexOf(u'{')); from >= 0) {
        text.remove(from, 1);
        result.anchor = from;
        // "}" is looked for after "{" is removed, so its index already counts that: "a{b}c" gives
        // anchor 1 and caret 2.
        result.caret = int(text.indexOf(u'}'));
        text.remove(result.caret, 1);
    }
    result.text = text;
    return result;
}

} // namespace

// The Edit › Line and Edit › Selection commands and several carets, in an
// editor as the user has it.
class tst_LineCommands : public QObject
{
    Q_OBJECT

private slots:
    void lineCommand_data();
    void lineCommand();
    void keysReachTheCommands();
    void severalCaretsTypeDeleteAndPaste();
    void columnSelectionByKeys();
    void mouseAddsCaretsAndColumns();
    void selectNextOccurrence();

private:
    // The frame shown and active, the text box focused, for keys to reach menus.
    static TextBox *shownBox(TestProgram &p)
    {
        p.frame.show();
        p.frame.activateWindow();
        // Returns nullptr if the frame never becomes active; every caller checks it with QVERIFY.
        if (!QTest::qWaitForWindowActive(&p.frame))
            return nullptr;
        TextBox *box = p.editor()->Text1;
        box->setFocus();
        return box;
    }
};

void tst_LineCommands::lineCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The rows write line ends as "\n"; marked() expands them for each run.
    const struct
    {
        const char *name;
        const char *command;
        const char *before;
        const char *after;
    } rows[] = {
        {"duplicate the caret's line", "mnuLineDuplicate", "a\nb|c\nd", "a\nbc\nb|c\nd"},
        {"duplicate the last line", "mnuLineDuplicate", "a\nb|", "a\nb\nb|"},
        {"duplicate selected lines", "mnuLineDuplicate", "{a\nb\n}c", "{a\nb\n}a\nb\nc"},
        {"duplicate a selection in a line", "mnuLineDuplicate", "a{b}c\n", "a{b}bc\n"},
        {"move up", "mnuLineMoveUp", "a\nb|\nc", "b|\na\nc"},
        {"move the last line up", "mnuLineMoveUp", "a\nb|", "b|\na"},
        {"move the first line up: nothing", "mnuLineMoveUp", "|a\nb", "|a\nb"},
        {"move selected lines up", "mnuLineMoveUp", "a\n{b\nc}\nd", "{b\nc}\na\nd"},
        {"move down, the selection ending at a line's start", "mnuLineMoveDown", "{a\n}b\nc", "b\n{a\n}c"},
        {"move down onto the last line", "mnuLineMoveDown", "|a\nb", "b\n|a"},
        {"move the last line down: nothing", "mnuLineMoveDown", "a\nb|", "a\nb|"},
        {"delete", "mnuLineDelete", "a\nb|\nc", "a\n|c"},
        {"delete the last line", "mnuLineDelete", "a\nb|", "a|"},
        {"delete selected lines", "mnuLineDelete", "{a\nb}\nc", "|c"},
        {"delete the only line", "mnuLineDelete", "a|", "|"},
        {"join with the next line", "mnuLineJoin", "a|\n  b\nc", "a b|\nc"},
        {"join selected lines", "mnuLineJoin", "{a\nb \n\tc}\nd", "a b c|\nd"},
        {"join on the last line: nothing", "mnuLineJoin", "a\nb|", "a\nb|"},
    };
    // Each of the 18 rows runs with LF, CR LF and CR, giving 54 test rows.
    for (const auto &[ending, name] : {std::pair{"\n", "LF"}, std::pair{"\r\n", "CR LF"}, std::pair{"\r", "CR"}}) {
        for (const auto &row : rows) {
            QTest::addRow("%s (%s)", row.name, name) << QString::fromLatin1(row.command) << QString::fromLatin1(ending)
                                                     << QString::fromLatin1(row.before) << QString::fromLatin1(row.after);
        }
    }
}

void tst_LineCommands::lineCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, lineEnd);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TestProgram p;
    TextBox *box = p.editor()->Text1;
    const Marked start = marked(before, lineEnd);
    box->setText(start.text);
    // Emptying the undo history makes the single undo below able to take back only the command,
    // not setText.
    box->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // One selection, which is also the main one (index 0).
    setSelections(*box, {{start.anchor, start.caret}}, 0);

    menuItem(*p.editor(), command)->trigger();
    const Marked expected = marked(after, lineEnd);
    QCOMPARE(box->Text(), expected.text);
    const Selection selection = selections(*box).value(0);
    QCOMPARE(selection.anchor, expected.anchor);
    QCOMPARE(selection.caret, expected.caret);
    // One undo step takes all of it back.
    menuItem(*p.editor(), "mnuEditUndo")->trigger();
    QCOMPARE(box->Text(), start.text);
}

void tst_LineCommands::keysReachTheCommands()
{
    TestProgram p;
    TextBox *box = shownBox(p);
    QVERIFY(box);
    box->setText(QStringLiteral("a\r\nb\r\nc"));
    // Index 3 is the start of "b"; Alt+Up moves that line up, and two Alt+Down then move it to the
    // end.
    box->setSelStart(3);
    QTest::keyClick(box, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(box->Text(), QStringLiteral("b\r\na\r\nc"));
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(box->Text(), QStringLiteral("a\r\nc\r\nb"));
    // Ctrl+Shift+D duplicates the "b" line, Ctrl+Shift+K deletes the copy and Ctrl+J joins "a"
    // with "c".
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->Text(), QStringLiteral("a\r\nc\r\nb\r\nb"));
    QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->Text(), QStringLiteral("a\r\nc\r\nb"));
    box->setSelStart(0);
    QTest::keyClick(box, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(box->Text(), QStringLiteral("a c\r\nb"));
}

void tst_LineCommands::severalCaretsTypeDeleteAndPaste()
{
    TestProgram p;
    TextBox *box = p.editor()->Text1;
    box->setText(QStringLiteral("one\r\ntwo\r\nthree"));
    // A caret after each "o"'s line start and a selection of "hre".
    setSelections(*box, {{0, 0}, {5, 5}, {11, 14}}, 0);
    QTest::keyClicks(box, QStringLiteral("<>"));
    QCOMPARE(box->Text(), QStringLiteral("<>one\r\n<>two\r\nt<>e"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->Text(), QStringLiteral("<one\r\n<two\r\nt<e"));

    // The menus' commands act in every selection too.
    menuItem(*p.editor(), "mnuEditDelete")->trigger();
    QCOMPARE(box->Text(), QStringLiteral("<ne\r\n<wo\r\nt<"));
    p.ui.clipboard = QStringLiteral("[\r\n]");
    // Each caret gets the whole two-line clipboard text.
    menuItem(*p.editor(), "mnuEditPaste")->trigger();
    QCOMPARE(box->Text(), QStringLiteral("<[\r\n]ne\r\n<[\r\n]wo\r\nt<[\r\n]"));
    menuItem(*p.editor(), "mnuEditUndo")->trigger();
    QCOMPARE(box->Text(), QStringLiteral("<ne\r\n<wo\r\nt<"));

    // After the undo, 0–1 and 5–6 select the "<" at the start of the first two lines; the main
    // selection is the second.
    setSelections(*box, {{0, 1}, {5, 6}}, 1);
    menuItem(*p.editor(), "mnuEditCopy")->trigger();
    // Copy joins the selected texts with CR LF.
    QCOMPARE(p.ui.clipboard, QStringLiteral("<\r\n<"));
    menuItem(*p.editor(), "mnuEditCut")->trigger();
    QCOMPARE(box->Text(), QStringLiteral("ne\r\nwo\r\nt<"));
    // The cut leaves both selections in place, now empty.
    QCOMPARE(selections(*box).size(), 2);
}

void tst_LineCommands::columnSelectionByKeys()
{
    TestProgram p;
    TextBox *box = shownBox(p);
    QVERIFY(box);
    box->setText(QStringLiteral("ab\ncd\nef"));
    QTest::keyClick(box, Qt::Key_Right);
    // From index 1, two Alt+Shift+Down extend a column over all three lines and Alt+Shift+Right
    // widens it to one character, so "X" replaces "b", "d" and "f".
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(selections(*box).size(), 3);
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(box->Text(), QStringLiteral("aX\ncX\neX"));
}

void tst_LineCommands::mouseAddsCaretsAndColumns()
{
    TestProgram p;
    TextBox *box = shownBox(p);
    QVERIFY(box);
    box->setText(QStringLiteral("first\nsecond"));
    box->setSelStart(0);
    // The character index is turned into Scintilla's byte position before asking for its point; 2
    // is added to the y value Scintilla returns so the click falls inside the line.
    const auto pointAt = [box](int index) {
        const long at = box->bytePosition(index);
        return QPoint(int(box->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, at)),
                      int(box->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, at)) + 2);
    };
    // In the line-number margin, Ctrl+click selects the line as a click does.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(2, pointAt(8).y()));
    QCOMPARE(selections(*box).size(), 1);
    box->setSelStart(0);
    // With a caret already at 0, Ctrl+click at 8 adds a second one, and "_" is typed at both.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(8));
    QCOMPARE(selections(*box).size(), 2);
    QTest::keyClicks(box, QStringLiteral("_"));
    QCOMPARE(box->Text(), QStringLiteral("_first\nse_cond"));

    // Alt+drag from "f|irst" to "_s|e": a column of two lines.
    QTest::mousePress(box->viewport(), Qt::LeftButton, Qt::AltModifier, pointAt(2));
    // The moves are sent directly so each one carries the held left button and Alt.
    for (const int index : {3, 9, 10}) {
        QMouseEvent move(QEvent::MouseMove, pointAt(index), box->viewport()->mapToGlobal(pointAt(index)), Qt::NoButton,
                         Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(box->viewport(), &move);
    }
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, Qt::AltModifier, pointAt(10));
    QVERIFY(box->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    QTest::keyClicks(box, QStringLiteral("|"));
    // The rectangle covers column 2 to 3 on both lines, so "|" replaces "i" and "_".
    QCOMPARE(box->Text(), QStringLiteral("_f|rst\nse|cond"));
}

void tst_LineCommands::selectNextOccurrence()
{
    TestProgram p;
    TextBox *box = shownBox(p);
    QVERIFY(box);
    box->setText(QStringLiteral("div p Div div\r\nx div"));
    // Index 1 is inside the first "div".
    box->setSelStart(1);
    // The word at the caret first, then each next one, matching case, round
    // to the start.
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(box->SelText(), QStringLiteral("div"));
    QCOMPARE(selections(*box).size(), 1);
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(selections(*box).size(), 3);
    QTest::keyClicks(box, QStringLiteral("span"));
    QCOMPARE(box->Text(), QStringLiteral("span p Div span\r\nx span"));
    // Each key is one step, in all the selections at once.
    menuItem(*p.editor(), "mnuEditUndo")->trigger();
    QCOMPARE(box->Text(), QStringLiteral("spa p Div spa\r\nx spa"));
}

QUILLET_GUI_TEST_MAIN(tst_LineCommands)
#include "tst_linecommands.moc"

/*
 * Drives the Find dialog and the Find and Find Next commands through scripts queued in the test
 * program's UI services: each script runs when a command shows a frmFind modally, types and clicks
 * in it, and records the editor selection after every search. Search state lives in
 * program.frame.findState() (search text, match case, direction, gNewSearch, gLastMatchStart) and
 * carries across dialogs and commands, so tests set it beforehand and read it afterwards. Other
 * tests check the dialog's layout in twips, fonts and window flags, and the "Cannot find" messages
 * collected in ui.messages.
 */
#include "commands/editing/FindCommands.h"
#include "commands/editing/frmFind.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// Program adds helpers for the active editor's box, for presetting text and selection, for queuing
// dialog scripts and for reading message prompts.
struct Program : TestProgram
{
    TextBox *box() { return editor()->Text1; }

    // selLength defaults to 0, which places only a caret.
    void prepare(const QString &text, int selStart, int selLength = 0)
    {
        box()->setText(text);
        box()->setSelStart(selStart);
        box()->setSelLength(selLength);
    }

    // Queues what the user does in the next Find dialog; it then stays open
    // unless the script closes it.
    void whenFindOpens(std::function<void(frmFind &)> script)
    {
        // Scripts are dequeued in order, one for each modal dialog; a dialog of any other class is
        // rejected without running the script. Returning dialog.result() after the script means a
        // Cancel clicked inside it yields Rejected.
        ui.modalScripts.enqueue([script](QDialog &dialog) {
            auto *find = qobject_cast<frmFind *>(&dialog);
            if (!find)
                return int(QDialog::Rejected);
            script(*find);
            return dialog.result();
        });
    }

    // Collects only the prompt texts, in the order the messages were shown, so they can be
    // compared as a list.
    QStringList prompts() const
    {
        QStringList list;
        for (const ScriptedUiServices::Message &message : ui.messages)
            list << message.prompt;
        return list;
    }
};

// Selecting all first makes the typed text replace whatever the box holds, and keyClicks sends
// real key events so the handlers that react to text changes, such as enabling Find, run.
void type(frmFind &dialog, const QString &text)
{
    dialog.Text1->selectAll();
    QTest::keyClicks(dialog.Text1, text);
}

// Gives the visible caption: label text, button text or group box title; any other widget, such as
// the line edit, gives an empty string.
QString captionOf(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title();
    return QString();
}

} // namespace

// Pairs the editor's current selection start and length so that sequences of matches compare as
// lists.
#define SELECTION(program) QPair<int, int>((program).box()->SelStart(), (program).box()->SelLength())

class tst_FindDialog : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void window();
    void loadSelectsStoredDirection_data();
    void loadSelectsStoredDirection();
    void stepThroughMatchesDownAndUp();
    void enterPressesFind();
    void presetWithSelectedWord();
    void presetEmptyLeavesFindDisabled();
    void presetMultiLineSelection();
    void presetLongSelectionWhole();
    void presetFromLastSearchAndCase();
    void matchCaseClicks();
    void cancelStoresTextAndCase();
    void escapeIsCancel();
    void closeBoxStoresNoText();
    void directionCarriesOver();
    void freshDialogEachTime();
    void newTextStartsAtCaretAgain();
    void findNextOpensDialogBeforeAnySearch();
    void findNextRepeatsWithoutDialog();
    void cancelThenFindNextSearchesFromCaret();
    void f3TypedInEditor();
    void longTextBeyond16Bits();
    void noEditorFindsNothing();
};

void tst_FindDialog::controls_data()
{
    // Each row names a control and gives its caption with its & mnemonic, its tooltip, its
    // rectangle in twips and whether it is bold.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "Label1" << "Fi&nd What:" << "" << QRect(120, 240, 975, 255) << false;
    // Text1 is the only bold control in the table.
    QTest::newRow("Text1") << "Text1" << "" << "Text to Find" << QRect(1200, 210, 2415, 285) << true;
    QTest::newRow("cmdFind") << "cmdFind" << "&Find" << "Start Search" << QRect(3720, 120, 1092, 372) << false;
    QTest::newRow("cmdcancel") << "cmdcancel" << "Cancel" << "Return to Notepad" << QRect(3720, 600, 1092, 372)
                               << false;
    QTest::newRow("chkCase") << "chkCase" << "Match &Case" << "Case Sensitivity" << QRect(120, 720, 1335, 495)
                             << false;
    QTest::newRow("Frame1") << "Frame1" << "Direction" << "" << QRect(1560, 720, 2052, 612) << false;
    QTest::newRow("optDirection(0)") << "optDirection0" << "&Up" << "Search to Beginning of Document"
                                     << QRect(240, 240, 612, 252) << false;
    QTest::newRow("optDirection(1)") << "optDirection1" << "&Down" << "Search to End of Document"
                                     << QRect(960, 240, 852, 252) << false;
}

void tst_FindDialog::controls()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QRect, twips);
    QFETCH(bool, bold);

    Program program;
    frmFind dialog(program.frame);
    QWidget *widget = nullptr;
    // Option buttons are reached through the dialog's optDirection list by the digit that ends the
    // row name and must sit inside Frame1; other controls are found by object name.
    if (control.startsWith(u"optDirection")) {
        widget = dialog.optDirection.value(control.right(1).toInt());
        QCOMPARE(widget->parentWidget(), dialog.Frame1);
    } else {
        widget = dialog.findChild<QWidget *>(control);
    }
    QVERIFY(widget);
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->toolTip(), toolTip);
    // The expected rectangle is given in twips and converted to pixels for this dialog before
    // comparing.
    QCOMPARE(widget->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), &dialog));
    QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(widget->font().pointSizeF(), 8.25);
    QCOMPARE(widget->font().bold(), bold);
}

void tst_FindDialog::window()
{
    Program program;
    frmFind dialog(program.frame);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmFind"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
    QVERIFY(dialog.font().bold());
    // Equal minimum and maximum sizes fix the dialog at 4950 by 1395 twips.
    const QSize inner(twipsToPixels(4950, &dialog), twipsToPixels(1395, &dialog));
    QCOMPARE(dialog.minimumSize(), inner);
    QCOMPARE(dialog.maximumSize(), inner);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Being the default button lets Return in Text1 press cmdFind, and Label1's buddy sends its
    // Alt+N mnemonic to Text1.
    QVERIFY(dialog.cmdFind->isDefault());
    QCOMPARE(dialog.Label1->buddy(), dialog.Text1);
    QVERIFY(!dialog.chkCase->isChecked());
}

void tst_FindDialog::loadSelectsStoredDirection_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("up") << 0;
    QTest::newRow("down") << 1;
}

void tst_FindDialog::loadSelectsStoredDirection()
{
    QFETCH(int, direction);
    Program program;
    // 0 means Up and 1 Down, matching the optDirection indexes; loading must check the stored
    // button and leave the stored value as it was.
    program.frame.findState().gSearchDirection = direction;
    frmFind dialog(program.frame);
    QVERIFY(dialog.optDirection[direction]->isChecked());
    QVERIFY(!dialog.optDirection[1 - direction]->isChecked());
    QCOMPARE(program.frame.findState().gSearchDirection, direction);
    // With nothing entered yet, Find starts disabled.
    QVERIFY(!dialog.cmdFind->isEnabled());
}

void tst_FindDialog::stepThroughMatchesDownAndUp()
{
    Program program;
    program.prepare(QStringLiteral("abcabc"), 0);
    QList<QPair<int, int>> selections;
    // Down from caret 0 in "abcabc": presses give 0..3, then 3..3, then find nothing more, keeping
    // 3..3 and showing a message. Switching to Up gives 0..3, then a second message with 0..3
    // kept.
    program.whenFindOpens([&](frmFind &dialog) {
        QVERIFY(!dialog.cmdFind->isEnabled());
        type(dialog, QStringLiteral("abc"));
        QVERIFY(dialog.cmdFind->isEnabled());
        for (int press = 0; press < 3; ++press) {
            dialog.cmdFind->click();
            selections << SELECTION(program);
        }
        dialog.optDirection[0]->click();
        QCOMPARE(program.frame.findState().gSearchDirection, 0);
        for (int press = 0; press < 2; ++press) {
            dialog.cmdFind->click();
            selections << SELECTION(program);
        }
    });
    // FindCommand blocks in the modal dialog, so the script runs inside this call and the checks
    // below see what it did.
    FindCommand(program.frame, *program.editor());

    const QList<QPair<int, int>> expected = {{0, 3}, {3, 3}, {3, 3}, {0, 3}, {0, 3}};
    QCOMPARE(selections, expected);
    // Two failed searches, one in each direction, give two identical prompts.
    QCOMPARE(program.prompts(), QStringList({QStringLiteral("Cannot find \"abc\""),
                                             QStringLiteral("Cannot find \"abc\"")}));
    for (const ScriptedUiServices::Message &message : std::as_const(program.ui.messages)) {
        QCOMPARE(message.style, MsgBoxStyle::OKOnly);
        QCOMPARE(message.title, QString()); // the application title
    }
    QCOMPARE(program.frame.findState().gSearchText, QStringLiteral("abc"));
    // All five presses happened within a single dialog.
    QCOMPARE(program.ui.modalDialogs, QStringList{QStringLiteral("frmFind")});
}

void tst_FindDialog::enterPressesFind()
{
    Program program;
    program.prepare(QStringLiteral("xx abc"), 0);
    program.whenFindOpens([&](frmFind &dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(dialog, QStringLiteral("abc"));
        // Return in the line edit presses the default cmdFind, selecting "abc" at 3; close() then
        // ends the dialog.
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
        dialog.close();
    });
    FindCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(3, 3));
}

void tst_FindDialog::presetWithSelectedWord()
{
    Program program;
    program.frame.findState().gSearchText = QStringLiteral("earlier");
    // A selected word wins over the stored "earlier" as the preset text; a preset enables Find and
    // marks the search as new.
    program.prepare(QStringLiteral("hello world"), 6, 5);
    program.whenFindOpens([&](frmFind &dialog) {
        QCOMPARE(dialog.Text1->text(), QStringLiteral("world"));
        QVERIFY(dialog.cmdFind->isEnabled());
        QVERIFY(program.frame.findState().gNewSearch);
        QVERIFY(!dialog.chkCase->isChecked());
    });
    FindCommand(program.frame, *program.editor());
}

void tst_FindDialog::presetEmptyLeavesFindDisabled()
{
    Program program;
    program.prepare(QStringLiteral("hello"), 2);
    // With no selection and no stored text the box is empty; Find follows whether the box holds
    // text, enabling on "l" and disabling again after Backspace.
    program.whenFindOpens([&](frmFind &dialog) {
        QCOMPARE(dialog.Text1->text(), QString());
        QVERIFY(!dialog.cmdFind->isEnabled());
        QTest::keyClicks(dialog.Text1, QStringLiteral("l"));
        QVERIFY(dialog.cmdFind->isEnabled());
        QTest::keyClick(dialog.Text1, Qt::Key_Backspace);
        QVERIFY(!dialog.cmdFind->isEnabled());
    });
    FindCommand(program.frame, *program.editor());
    // No search ran, so no message appeared.
    QVERIFY(program.ui.messages.isEmpty());
}

void tst_FindDialog::presetMultiLineSelection()
{
    Program program;
    const QString block = QStringLiteral("one\r\ntwo");
    // The editor holds "one\r\ntwo\r\none\r\ntwo"; selecting 0..8 presets the whole first block,
    // CR LF included.
    program.prepare(block + QStringLiteral("\r\n") + block, 0, 8);
    QList<QPair<int, int>> selections;
    program.whenFindOpens([&](frmFind &dialog) {
        QCOMPARE(dialog.Text1->text(), block);
        dialog.cmdFind->click();
        selections << SELECTION(program);
        dialog.cmdFind->click();
        selections << SELECTION(program);
    });
    FindCommand(program.frame, *program.editor());
    // The first press finds the preset at its own start, 0; the next one continues past it and
    // finds the copy at 8 + 2 (for the CR LF) = 10.
    const QList<QPair<int, int>> expected = {{0, 8}, {10, 8}};
    QCOMPARE(selections, expected);
}

void tst_FindDialog::presetLongSelectionWhole()
{
    Program program;
    // A selection of 40001 characters must be preset whole, not cut short.
    const QString block = QString(40000, u'y') + u'z';
    program.prepare(block, 0, int(block.size()));
    program.whenFindOpens([&](frmFind &dialog) { QCOMPARE(dialog.Text1->text(), block); });
    FindCommand(program.frame, *program.editor());
}

void tst_FindDialog::presetFromLastSearchAndCase()
{
    Program program;
    program.frame.findState().gSearchText = QStringLiteral("earlier");
    // 1 means match case and must show as a checked box.
    program.frame.findState().gSearchMatchCase = 1;
    program.prepare(QStringLiteral("hello"), 2);
    program.whenFindOpens([&](frmFind &dialog) {
        // Without a selection the last search text, "earlier", is preset and Find is enabled.
        QCOMPARE(dialog.Text1->text(), QStringLiteral("earlier"));
        QVERIFY(dialog.cmdFind->isEnabled());
        QVERIFY(dialog.chkCase->isChecked());
    });
    FindCommand(program.frame, *program.editor());
}

void tst_FindDialog::matchCaseClicks()
{
    Program program;
    program.prepare(QStringLiteral("xABC"), 0);
    program.whenFindOpens([&](frmFind &dialog) {
        type(dialog, QStringLiteral("aBc"));
        // Each click on chkCase writes gSearchMatchCase at once, before any search runs.
        dialog.chkCase->click();
        QCOMPARE(program.frame.findState().gSearchMatchCase, 1);
        dialog.cmdFind->click();
        // With case matched, "aBc" is not in "xABC", so the caret stays at 0 and a message
        // appears; without case it matches "ABC" at 1.
        QCOMPARE(SELECTION(program), qMakePair(0, 0));
        dialog.chkCase->click();
        QCOMPARE(program.frame.findState().gSearchMatchCase, 0);
        dialog.cmdFind->click();
        QCOMPARE(SELECTION(program), qMakePair(1, 3));
    });
    FindCommand(program.frame, *program.editor());
    // The message quotes the text as it was typed.
    QCOMPARE(program.prompts(), QStringList{QStringLiteral("Cannot find \"aBc\"")});
}

void tst_FindDialog::cancelStoresTextAndCase()
{
    Program program;
    program.prepare(QStringLiteral("text"), 0);
    int result = -1;
    program.whenFindOpens([&](frmFind &dialog) {
        dialog.show();
        type(dialog, QStringLiteral("typed"));
        dialog.chkCase->click();
        // Cancel hides the dialog with Rejected yet stores the typed text and the case; no search
        // runs, so no message appears.
        dialog.cmdcancel->click();
        QVERIFY(dialog.isHidden());
        result = dialog.result();
    });
    FindCommand(program.frame, *program.editor());
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(program.frame.findState().gSearchText, QStringLiteral("typed"));
    QCOMPARE(program.frame.findState().gSearchMatchCase, 1);
    QVERIFY(program.ui.messages.isEmpty());
}

void tst_FindDialog::escapeIsCancel()
{
    Program program;
    program.prepare(QStringLiteral("text"), 0);
    program.whenFindOpens([&](frmFind &dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(dialog, QStringLiteral("typed"));
        // Escape in the text box acts as Cancel, so the typed text is stored too.
        QTest::keyClick(dialog.Text1, Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
    });
    FindCommand(program.frame, *program.editor());
    QCOMPARE(program.frame.findState().gSearchText, QStringLiteral("typed"));
}

void tst_FindDialog::closeBoxStoresNoText()
{
    Program program;
    program.frame.findState().gSearchText = QStringLiteral("before");
    program.prepare(QStringLiteral("text"), 0);
    program.whenFindOpens([&](frmFind &dialog) {
        dialog.show();
        type(dialog, QStringLiteral("other"));
        dialog.chkCase->click();
        dialog.optDirection[0]->click();
        // Closing through the close box keeps the earlier "before" text, unlike Cancel, which
        // stores what was typed.
        dialog.close();
        QVERIFY(dialog.isHidden());
    });
    FindCommand(program.frame, *program.editor());
    QCOMPARE(program.frame.findState().gSearchText, QStringLiteral("before"));
    // Case and direction were stored by their clicks.
    QCOMPARE(program.frame.findState().gSearchMatchCase, 1);
    QCOMPARE(program.frame.findState().gSearchDirection, 0);
}

void tst_FindDialog::directionCarriesOver()
{
    Program program;
    program.prepare(QStringLiteral("text"), 0);
    // The two queued scripts are used in order by the two FindCommand calls: the first dialog
    // opens with Down checked, the second with the Up that the first one stored.
    program.whenFindOpens([](frmFind &dialog) {
        QVERIFY(dialog.optDirection[1]->isChecked());
        dialog.optDirection[0]->click();
        dialog.cmdcancel->click();
    });
    program.whenFindOpens([](frmFind &dialog) {
        QVERIFY(dialog.optDirection[0]->isChecked());
        dialog.optDirection[1]->click();
    });
    FindCommand(program.frame, *program.editor());
    QCOMPARE(program.frame.findState().gSearchDirection, 0);
    FindCommand(program.frame, *program.editor());
    QCOMPARE(program.frame.findState().gSearchDirection, 1);
}

void tst_FindDialog::freshDialogEachTime()
{
    Program program;
    program.prepare(QStringLiteral("text"), 0);
    QPointer<QDialog> first;
    program.whenFindOpens([&](frmFind &dialog) {
        first = &dialog;
        dialog.show();
        type(dialog, QStringLiteral("unsaved"));
        dialog.close();
    });
    program.whenFindOpens([&](frmFind &dialog) {
        // The close box kept no text, so the new dialog starts from the stored one.
        QCOMPARE(dialog.Text1->text(), QString());
    });
    FindCommand(program.frame, *program.editor());
    // The QPointer is null once FindCommand returns, so that dialog was destroyed and the next
    // call builds a new one.
    QVERIFY(first.isNull());
    FindCommand(program.frame, *program.editor());
    QCOMPARE(program.ui.modalDialogs.size(), 2);
}

void tst_FindDialog::newTextStartsAtCaretAgain()
{
    Program program;
    program.prepare(QStringLiteral("abab"), 0);
    QList<QPair<int, int>> selections;
    // In "abab" the first press finds 0..2. Retyping the same "ab" marks the search as new, so the
    // next press searches again from the selection start and finds 0..2 instead of 2..2; the press
    // after that goes on to 2..2.
    program.whenFindOpens([&](frmFind &dialog) {
        type(dialog, QStringLiteral("ab"));
        dialog.cmdFind->click();
        selections << SELECTION(program);
        type(dialog, QStringLiteral("a"));
        QTest::keyClicks(dialog.Text1, QStringLiteral("b"));
        dialog.cmdFind->click();
        selections << SELECTION(program);
        dialog.cmdFind->click();
        selections << SELECTION(program);
    });
    FindCommand(program.frame, *program.editor());
    const QList<QPair<int, int>> expected = {{0, 2}, {0, 2}, {2, 2}};
    QCOMPARE(selections, expected);
}

void tst_FindDialog::findNextOpensDialogBeforeAnySearch()
{
    Program program;
    program.prepare(QStringLiteral("abc"), 0);
    // With no search text stored, Find Next opens the dialog instead of searching, and nothing is
    // reported.
    program.whenFindOpens([](frmFind &dialog) { QCOMPARE(dialog.Text1->text(), QString()); });
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(program.ui.modalDialogs, QStringList{QStringLiteral("frmFind")});
    QVERIFY(program.ui.messages.isEmpty());
}

void tst_FindDialog::findNextRepeatsWithoutDialog()
{
    Program program;
    program.prepare(QStringLiteral("ab ab ab"), 0);
    // The press in the script finds 0..2 before Cancel; the stored text then lets later Find Next
    // calls skip the dialog.
    program.whenFindOpens([](frmFind &dialog) {
        type(dialog, QStringLiteral("ab"));
        dialog.cmdFind->click();
        dialog.cmdcancel->click();
    });
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(0, 2));
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(3, 2));
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(6, 2));
    // No match follows 6, so the selection stays where it was and the only message is shown.
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(6, 2));
    QCOMPARE(program.ui.modalDialogs.size(), 1);
    QCOMPARE(program.prompts(), QStringList{QStringLiteral("Cannot find \"ab\"")});
}

void tst_FindDialog::cancelThenFindNextSearchesFromCaret()
{
    Program program;
    program.prepare(QStringLiteral("xx ab ab"), 3);
    // An earlier search ended at the caret; typing makes the next one new.
    program.frame.findState().gLastMatchStart = 3;
    program.whenFindOpens([](frmFind &dialog) {
        type(dialog, QStringLiteral("ab"));
        dialog.cmdcancel->click();
    });
    // Typing "ab" in the dialog marks the search as new, so Find Next starts at caret 3 and finds
    // 3..2 instead of moving past the recorded match at 3 to the one at 6.
    FindCommand(program.frame, *program.editor());
    QVERIFY(program.ui.messages.isEmpty());
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(3, 2));
}

void tst_FindDialog::f3TypedInEditor()
{
    Program program;
    program.prepare(QStringLiteral("ab ab"), 0);
    program.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frame));
    program.box()->setFocus();
    program.whenFindOpens([](frmFind &dialog) {
        type(dialog, QStringLiteral("ab"));
        dialog.cmdcancel->click();
    });
    // F3 in the focused editor runs Find Next. The first press has no search text and opens the
    // dialog, whose Cancel leaves the caret at 0; the next presses find 0..2 and then 3..2 with no
    // further dialog.
    QTest::keyClick(program.box(), Qt::Key_F3);
    QCOMPARE(program.ui.modalDialogs.size(), 1);
    QCOMPARE(SELECTION(program), qMakePair(0, 0));
    QTest::keyClick(program.box(), Qt::Key_F3);
    QCOMPARE(SELECTION(program), qMakePair(0, 2));
    QTest::keyClick(program.box(), Qt::Key_F3);
    QCOMPARE(SELECTION(program), qMakePair(3, 2));
    QCOMPARE(program.ui.modalDialogs.size(), 1);
}

void tst_FindDialog::longTextBeyond16Bits()
{
    Program program;
    // 70000 x characters, with "ab" at 7 (after the "\r\n" placed at 5) and "AB" at 65541, past
    // the largest 16-bit value, 65535.
    QString text(70000, u'x');
    text.replace(5, 4, QStringLiteral("\r\nab"));
    text.replace(65541, 2, QStringLiteral("AB"));
    program.prepare(text, 65000);
    program.frame.findState().gSearchText = QStringLiteral("ab");
    // Storing the search text with gNewSearch set lets Find Next search from caret 65000 without
    // opening a dialog.
    program.frame.findState().gNewSearch = true;
    FindNextCommand(program.frame, *program.editor());
    // Down from 65000 matches the uppercase "AB" at 65541 because case is not matched here, and
    // gLastMatchStart keeps the full offset.
    QCOMPARE(SELECTION(program), qMakePair(65541, 2));
    QCOMPARE(program.frame.findState().gLastMatchStart, 65541);
    FindNextCommand(program.frame, *program.editor());
    QCOMPARE(SELECTION(program), qMakePair(65541, 2));
    // A second Down finds nothing further, keeps the selection and shows exactly one message.
    QCOMPARE(program.ui.messages.size(), 1);
    program.frame.findState().gSearchDirection = 0;
    FindNextCommand(program.frame, *program.editor());
    // Up from 65541 passes back over the x characters to the "ab" at 7.
    QCOMPARE(SELECTION(program), qMakePair(7, 2));
}

void tst_FindDialog::noEditorFindsNothing()
{
    Program program;
    program.editor()->unload();
    program.frame.findState().gSearchText = QStringLiteral("abc");
    // Find Next with no editor open returns without searching or showing a message, even though a
    // search text is stored.
    FindNextMatch(program.frame);
    QVERIFY(program.ui.messages.isEmpty());
}

// The .moc include after this macro is needed because tst_FindDialog declares Q_OBJECT inside this
// source file.
QUILLET_GUI_TEST_MAIN(tst_FindDialog)
#include "tst_finddialog.moc"

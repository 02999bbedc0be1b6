/*
 * Drives a real editor window with key clicks and menu actions to test abbreviation expansion.
 * Each test builds its own Program, which focuses the editor's text box so key events reach it.
 * page() then sets up an HTML document with tab indentation and the caret at the end. The Tab
 * option test relies on its setting outliving one Program and being read by the next.
 */
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QStatusBar>

// Abbreviations in the running editor: Tab and Ctrl+E expand, Tab without one
// indents, a refusal is told in the status bar, Wrap with Abbreviation asks
// through the UI services, and the Tab option is remembered.

namespace {

struct Program : TestProgram
{
    Program()
    {
        // Focus goes to the text box so QTest key events reach it.
        frame.activateWindow();
        box()->setFocus();
    }
    TextBox *box() const { return editor()->Text1; }
    // An HTML page indented with tabs, holding `text`, the caret at its end.
    void page(const QString &text)
    {
        box()->setLanguage(DocumentLanguage::Html);
        box()->setIndentationsUseTabs(true);
        box()->setText(text);
        // The abbreviation is read from the text before the caret, so the caret goes to the end.
        box()->setSelStart(int(text.size()));
    }
    QString status() const { return frame.statusBar()->currentMessage(); }
};

} // namespace

class tst_AbbreviationCommands : public QObject
{
    Q_OBJECT

private slots:
    void tabExpandsAsOneStep();
    void tabWithoutAbbreviationIndents();
    void refusedChangesNothing();
    void ctrlEExpands();
    void wrapsTheSelection();
    void tabOptionIsRemembered();
};

void tst_AbbreviationCommands::tabExpandsAsOneStep()
{
    Program program;
    // The two spaces before the abbreviation are kept on every expanded line, and each level adds
    // a tab after them.
    program.page(QStringLiteral("<body>\r\n  "));
    QTest::keyClicks(program.box(), QStringLiteral("ul>li*3"));
    QTest::keyClick(program.box(), Qt::Key_Tab);
    const QString list = QStringLiteral("<ul>\r\n  \t<li></li>\r\n  \t<li></li>\r\n  \t<li></li>\r\n  </ul>");
    QCOMPARE(program.box()->Text(), QStringLiteral("<body>\r\n  ") + list);
    // The caret lands inside the first li: "<body>\r\n  <ul>\r\n  \t<li>" is 6+2+2+4+2+2+1+4 = 23
    // characters.
    QCOMPARE(program.box()->SelStart(), int(QStringLiteral("<body>\r\n  <ul>\r\n  \t<li>").size()));
    QCOMPARE(program.box()->SelLength(), 0);
    // A single undo brings back the typed text, which shows the expansion is one undo step.
    program.box()->undo();
    QCOMPARE(program.box()->Text(), QStringLiteral("<body>\r\n  ul>li*3"));
}

void tst_AbbreviationCommands::tabWithoutAbbreviationIndents()
{
    Program program;
    program.page(QStringLiteral("Hello "));
    QTest::keyClick(program.box(), Qt::Key_Tab);
    QCOMPARE(program.box()->Text(), QStringLiteral("Hello \t"));
    // Prose is no abbreviation, and neither is a plain text document's word.
    program.page(QStringLiteral("The end."));
    QTest::keyClick(program.box(), Qt::Key_Tab);
    QCOMPARE(program.box()->Text(), QStringLiteral("The end.\t"));
    // "ul" would expand in HTML, so the language is switched after page(), which always sets HTML.
    program.page(QStringLiteral("ul"));
    program.box()->setLanguage(DocumentLanguage::PlainText);
    QTest::keyClick(program.box(), Qt::Key_Tab);
    QCOMPARE(program.box()->Text(), QStringLiteral("ul\t"));
}

void tst_AbbreviationCommands::refusedChangesNothing()
{
    Program program;
    // 99999999 repetitions are over the element limit, so the text stays as it is and the reason
    // appears in the status bar.
    program.page(QStringLiteral("a*99999999"));
    QTest::keyClick(program.box(), Qt::Key_Tab);
    QCOMPARE(program.box()->Text(), QStringLiteral("a*99999999"));
    QVERIFY2(program.status().contains(QStringLiteral("more than 10,000 elements")), qPrintable(program.status()));
}

void tst_AbbreviationCommands::ctrlEExpands()
{
    Program program;
    // Waits for the frame to be the active window so the Ctrl+E key sequence reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&program.frame));
    program.page(QStringLiteral("<p>my-tag"));
    QTest::keySequence(program.box(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(program.box()->Text(), QStringLiteral("<p><my-tag></my-tag>"));
    // 11 is the length of "<p><my-tag>", which puts the caret between the opening and closing tag.
    QCOMPARE(program.box()->SelStart(), 11);
    // After the first expansion the text before the caret ends in ">", so there is no abbreviation
    // to find.
    QTest::keySequence(program.box(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(program.status(), QStringLiteral("No abbreviation before the caret."));
}

void tst_AbbreviationCommands::wrapsTheSelection()
{
    Program program;
    program.page(QStringLiteral("\tone\r\n\ttwo\r\nend"));
    program.box()->setSelStart(0);
    // "\tone\r\n\ttwo\r\n" is 1+3+2+1+3+2 = 12 characters.
    program.box()->setSelLength(12); // both lines with their line ends
    // The queued answer is taken by the prompt that the Wrap command opens.
    program.ui.inputAnswers.enqueue(QStringLiteral("ul>li.x"));
    menuItem(*program.editor(), QStringLiteral("mnuEditWrapAbbreviation"))->trigger();
    QCOMPARE(program.ui.inputPrompts, QStringList{QStringLiteral("Abbreviation:")});
    // The wrapper keeps the first line's tab, and the wrapped lines are indented one tab deeper
    // than the li.
    QCOMPARE(program.box()->Text(),
             QStringLiteral("\t<ul>\r\n\t\t<li class=\"x\">\r\n\t\t\tone\r\n\t\t\ttwo\r\n\t\t</li>\r\n\t</ul>\r\nend"));
    // Cancelled: nothing changes.
    program.box()->setSelStart(0);
    program.box()->setSelLength(3);
    // No answer is queued this time, which the test treats as a cancelled prompt.
    menuItem(*program.editor(), QStringLiteral("mnuEditWrapAbbreviation"))->trigger();
    QCOMPARE(program.box()->Text().left(5), QStringLiteral("\t<ul>"));
}

void tst_AbbreviationCommands::tabOptionIsRemembered()
{
    {
        Program program;
        // The option starts out checked.
        QAction *option = menuItem(*program.editor(), QStringLiteral("mnuOptionsAbbreviationTab"));
        QVERIFY(option->isChecked());
        option->trigger();
        QVERIFY(!option->isChecked());
        program.page(QStringLiteral("ul"));
        QTest::keyClick(program.box(), Qt::Key_Tab);
        QCOMPARE(program.box()->Text(), QStringLiteral("ul\t"));
    }
    // A second Program made after the first is destroyed must read the unchecked option back.
    Program again;
    QVERIFY(!menuItem(*again.editor(), QStringLiteral("mnuOptionsAbbreviationTab"))->isChecked());
    again.page(QStringLiteral("ul"));
    QTest::keyClick(again.box(), Qt::Key_Tab);
    QCOMPARE(again.box()->Text(), QStringLiteral("ul\t"));
}

QUILLET_GUI_TEST_MAIN(tst_AbbreviationCommands)
#include "tst_abbreviationcommands.moc"

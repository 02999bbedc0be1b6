/*
 * Drives the XML menu commands through a test program's editor and checks the text, selection,
 * undo and messages they leave behind. formats runs a table of Pretty Print and Linearize cases
 * over whole documents and over selections. brokenTextIsLeftAndPlaced checks that malformed text
 * stays untouched and is reported with a place counted in the document.
 * xpathDockQueriesAndGoesToNodes opens the XPath dock, evaluates expressions and activates a
 * result row. Each test builds its own TestProgram and reads the messages raised by the commands
 * from p.ui.messages.
 */
#include "commands/xml/XPathDock.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Gathers the text of every row in order, so a whole result list can be compared with one
// QStringList; an empty list gives an empty QStringList.
QStringList rows(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// The caret's 1-based line.
int caretLine(const TextBox &box)
{
    int line = 0;
    int index = 0;
    box.getCursorPosition(&line, &index);
    // getCursorPosition gives a 0-based line, so a line index of 3 becomes 4, matching the line
    // numbers the XPath dock lists.
    return line + 1;
}

} // namespace

// XML › Pretty Print and XML › Linearize in an editor as the user has it.
class tst_XmlCommands : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void brokenTextIsLeftAndPlaced_data();
    void brokenTextIsLeftAndPlaced();
    void xpathDockQueriesAndGoesToNodes();
};

void tst_XmlCommands::formats_data()
{
    // The columns are the menu item's object name, the text before, a selection start and length
    // (0 and 0 in the document rows), and the expected text afterwards.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("after");

    // A document that indents nothing gets what Tab inserts: a tab.
    QTest::newRow("pretty print the document")
        << "mnuXmlPrettyPrint" << "<r><a><b/></a></r>\r\n" << 0 << 0 << "<r>\r\n\t<a>\r\n\t\t<b/>\r\n\t</a>\r\n</r>\r\n";
    // Linearize drops the line breaks and indentation between tags but keeps the document's final
    // line break.
    QTest::newRow("linearize the document") << "mnuXmlLinearize" << "<r>\n  <a>\n    <b/>\n  </a>\n</r>\n" << 0 << 0
                                            << "<r><a><b/></a></r>\n";
    // The selection "<b><c/></b>" keeps the indentation of its line.
    QTest::newRow("pretty print a selection")
        << "mnuXmlPrettyPrint" << "<r>\n  <a/>\n  <b><c/></b>\n</r>\n" << 13 << 11
        << "<r>\n  <a/>\n  <b>\n  \t<c/>\n  </b>\n</r>\n";
    // Start 4 skips "<r>\n" and length 14 covers "<a>\n <b/>\n</a>", so only that part is joined
    // while the outer lines stay.
    QTest::newRow("linearize a selection") << "mnuXmlLinearize" << "<r>\n<a>\n <b/>\n</a>\n</r>" << 4 << 14
                                           << "<r>\n<a><b/></a>\n</r>";
}

void tst_XmlCommands::formats()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, after);

    TestProgram p;
    TextBox *box = p.editor()->Text1;
    box->setText(before);
    // Clearing the undo history leaves the command's edits as the only ones Undo can reach.
    box->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    box->setSelStart(selStart);
    box->setSelLength(selLength);
    // The action is looked up by the object name in `command`; a null result fails the row before
    // trigger is reached.
    QAction *item = menuItem(*p.editor(), command);
    QVERIFY(item);
    item->trigger();
    QCOMPARE(box->Text(), after);
    // A successful format raises no message.
    QVERIFY(p.ui.messages.isEmpty());
    if (selLength > 0) {
        // The formatted text stays selected.
        QCOMPARE(box->SelStart(), selStart);
        // The new length is the old one plus the growth of the whole text: for "pretty print a
        // selection" that is 11 + (37 − 30) = 18, the length of the formatted "<b>\n  \t<c/>\n
        // </b>".
        QCOMPARE(box->SelLength(), int(after.size() - before.size() + selLength));
    }
    // One undo step takes all of it back.
    menuItem(*p.editor(), "mnuEditUndo")->trigger();
    QCOMPARE(box->Text(), before);
}

void tst_XmlCommands::brokenTextIsLeftAndPlaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("prompt");

    // The expected prompt names what was checked, its place, the parser's reason, and then says
    // nothing was changed.
    QTest::newRow("document") << "<r>\n  <a>\n</r>\n" << 0 << 0
                              << "The document is not well-formed XML at line 3, column 5: Opening and ending tag "
                                 "mismatch: a line 2 and r\n\nNothing was changed.";
    // Placed in the document, not in the selection "<b>\n<c></b>".
    QTest::newRow("selection") << "<r>\n  <b>\n<c></b>\n</r>" << 6 << 11
                               << "The selection is not well-formed XML at line 3, column 8: Opening and ending tag "
                                  "mismatch: c line 2 and b\n\nNothing was changed.";
}

void tst_XmlCommands::brokenTextIsLeftAndPlaced()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, prompt);

    TestProgram p;
    TextBox *box = p.editor()->Text1;
    box->setText(text);
    box->setSelStart(selStart);
    box->setSelLength(selLength);
    menuItem(*p.editor(), "mnuXmlPrettyPrint")->trigger();
    // The malformed text is left exactly as it was.
    QCOMPARE(box->Text(), text);
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].prompt, prompt);
    // Exactly one message, with the Exclamation style and the command's name as its title.
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::Exclamation);
    QCOMPARE(p.ui.messages[0].title, QStringLiteral("Pretty Print"));
}

void tst_XmlCommands::xpathDockQueriesAndGoesToNodes()
{
    TestProgram p;
    TextBox *box = p.editor()->Text1;
    // CR LF line ends and a blank line test how lines are counted; the default namespace has no
    // prefix in the text itself.
    box->setText(QStringLiteral("<feed xmlns=\"urn:atom\">\r\n  <entry id=\"1\"/>\r\n\r\n  <entry id=\"2\">two</entry>\r\n</feed>"));
    p.frame.show();
    // The frame must be shown and exposed before the dock's visibility can be checked.
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    QAction *item = menuItem(*p.editor(), "mnuXmlXPath");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    item->trigger();
    auto *dock = p.frame.findChild<XPathDock *>(QStringLiteral("dockXPath"));
    QVERIFY(dock && dock->isVisible());
    // The dock offers "d" as the prefix that stands for the document's default namespace.
    QCOMPARE(dock->txtPrefix->text(), QStringLiteral("d"));

    // The default namespace through its prefix; Enter evaluates.
    QTest::keyClicks(dock->txtExpression, QStringLiteral("//d:entry"));
    QTest::keyClick(dock->txtExpression, Qt::Key_Return);
    QCOMPARE(dock->lblCount->text(), QStringLiteral("2 nodes"));
    // Each row reads "line: <name>", followed by the text content when the element has any; only
    // the second entry contains "two".
    QCOMPARE(rows(*dock->lstResults), QStringList({"2: <entry>", "4: <entry> two"}));
    // Activating a node puts the caret on its line (CR LF counted once).
    dock->lstResults->setCurrentRow(1);
    // Return on the current row activates it.
    QTest::keyClick(dock->lstResults, Qt::Key_Return);
    QCOMPARE(caretLine(*box), 4);

    // Another prefix for the default namespace.
    dock->txtPrefix->setText(QStringLiteral("atom"));
    dock->txtExpression->setText(QStringLiteral("count(//atom:entry[@id > 1])"));
    dock->cmdEvaluate->click();
    // A number result shows its kind in the label and its value as the single row; only the entry
    // with id 2 passes @id > 1.
    QCOMPARE(dock->lblCount->text(), QStringLiteral("1 number"));
    QCOMPARE(rows(*dock->lstResults), QStringList{"1"});

    // An invalid expression is named with its place, and nothing is listed.
    dock->txtExpression->setText(QStringLiteral("//atom:entry["));
    dock->cmdEvaluate->click();
    // "//atom:entry[" is 13 characters long, so character 14 is the place just past its end.
    QCOMPARE(dock->lblCount->text(),
             QStringLiteral("The expression is not valid at character 14: the expression is not complete or not "
                            "valid here."));
    QCOMPARE(dock->lstResults->count(), 0);
    // Errors go to the label, not to a message box.
    QVERIFY(p.ui.messages.isEmpty());
}

QUILLET_GUI_TEST_MAIN(tst_XmlCommands)
#include "tst_xmlcommands.moc"

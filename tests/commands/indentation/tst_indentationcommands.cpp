/*
 * Tests the indentation field in the frame's status area and the Edit › Indent and Unindent items.
 * A click on the field pops up a menu whose items change the indentation of only the active
 * document; the field's accessible name reports the result and follows the active document. The
 * indent items carry Tab and Shift+Tab as shortcuts, yet a Tab typed into the text box or into
 * another widget goes to that widget and not to the items.
 */
#include "commands/files/FileCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

class tst_IndentationCommands : public QObject
{
    Q_OBJECT

private slots:
    void statusFieldChangesTheActiveDocument();
    void indentItemsShowTheKeysTheTextBoxKeeps();

private:
    QTemporaryDir m_dir;
};

void tst_IndentationCommands::statusFieldChangesTheActiveDocument()
{
    TestProgram p;
    Editor *untitled = p.editor();
    // Two-space indentation in the file is what the field is expected to detect.
    const QString file = writeFile(m_dir.filePath(QStringLiteral("a.html")), "<ul>\n  <li>\n</ul>\n");
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    auto *field = p.frame.findChild<QLabel *>(QStringLiteral("lblIndentation"));
    // QTRY_COMPARE keeps processing events until the field updates or a timeout fails the test.
    QTRY_COMPARE(field->accessibleName(), QStringLiteral("Indentation: 2 spaces"));

    // The field's menu pops up, not run in a loop of its own; a click on an
    // item closes it. `checked`: the item's check mark before the click.
    const auto choose = [&p, field](const char *name, bool &checked) {
        QTest::mouseClick(field, Qt::LeftButton);
        // The test waits below for this pointer to become null, so it expects the menu to be
        // destroyed once an item is clicked.
        QPointer<QMenu> menu = p.frame.findChild<QMenu *>(QStringLiteral("lblIndentationMenu"));
        QTRY_VERIFY(menu && menu->isVisible());
        QAction *item = menu->findChild<QAction *>(QLatin1String(name));
        checked = item->isChecked();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu);
    };
    const auto checkedBefore = [&](const char *name) {
        bool checked = false;
        choose(name, checked);
        // A failed QTRY inside choose only returns from the lambda, leaving checked as it was, so
        // a failure must count as false here.
        return checked && !QTest::currentTestFailed();
    };
    QVERIFY(checkedBefore("mnuIndentSpaces"));
    QVERIFY(checkedBefore("mnuIndentWidth2"));
    // Tabs is unchecked before the click; choosing it keeps the width of 2.
    QVERIFY(!checkedBefore("mnuIndentTabs"));
    QTRY_COMPARE(field->accessibleName(), QStringLiteral("Indentation: tabs, 2 wide"));
    QVERIFY(!checkedBefore("mnuIndentWidth8"));
    QTRY_COMPARE(field->accessibleName(), QStringLiteral("Indentation: tabs, 8 wide"));
    // Tabs is now checked, as chosen three steps earlier.
    QVERIFY(checkedBefore("mnuIndentTabs"));

    // Enter follows the new style.
    editor->Text1->setSelStart(11);
    QTest::keyClick(editor->Text1, Qt::Key_Return);
    QCOMPARE(editor->Text1->Text(), QStringLiteral("<ul>\n  <li>\n  \t\n</ul>\n"));
    // The other document keeps its own.
    QCOMPARE(indentStyle(*untitled->Text1), kDefaultIndentStyle);
    p.frame.activateEditor(untitled);
    // The field now describes untitled, which still has kDefaultIndentStyle.
    QTRY_COMPARE(field->accessibleName(), QStringLiteral("Indentation: tabs, 8 wide"));
}

void tst_IndentationCommands::indentItemsShowTheKeysTheTextBoxKeeps()
{
    TestProgram p;
    p.frame.activateWindow();
    // Keys reach shortcuts only in the active window with the box focused.
    QVERIFY(QTest::qWaitForWindowActive(&p.frame));
    TextBox *box = p.editor()->Text1;
    box->setFocus();
    box->setText(QStringLiteral("abc\r\nd"));
    QAction *indent = menuItem(*p.editor(), "mnuEditIndent");
    QAction *unindent = menuItem(*p.editor(), "mnuEditUnindent");
    QCOMPARE(indent->shortcut(), QKeySequence(Qt::Key_Tab));
    QCOMPARE(unindent->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Tab));

    // The menu item indents the caret's line; the key, Scintilla's own, inserts at the caret.
    box->setSelStart(2);
    // With the caret at 2 inside "abc", the item indents the whole line.
    indent->trigger();
    QCOMPARE(box->Text(), QStringLiteral("\tabc\r\nd"));
    // The caret moved one right with the inserted tab, so the key's tab lands between "b" and "c".
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->Text(), QStringLiteral("\tab\tc\r\nd"));
    // Undoing the key's tab leaves "\tabc" for Unindent to remove, and undoing that brings it
    // back.
    box->undo();
    unindent->trigger();
    QCOMPARE(box->Text(), QStringLiteral("abc\r\nd"));
    box->undo();
    QCOMPARE(box->Text(), QStringLiteral("\tabc\r\nd"));

    // Tab elsewhere in the window is not the item's either.
    QLineEdit other(&p.frame);
    other.show();
    other.setFocus();
    // The line edit takes the Tab, and the indent item does not run.
    QTest::keyClick(&other, Qt::Key_Tab);
    QCOMPARE(box->Text(), QStringLiteral("\tabc\r\nd"));

    // Both lines of a selection, as one undo step.
    box->setSelStart(0);
    // Selecting everything covers both lines, and each gains one tab.
    box->setSelLength(box->textLength());
    indent->trigger();
    QCOMPARE(box->Text(), QStringLiteral("\t\tabc\r\n\td"));
    // One undo restores both lines.
    box->undo();
    QCOMPARE(box->Text(), QStringLiteral("\tabc\r\nd"));
}

QUILLET_GUI_TEST_MAIN(tst_IndentationCommands)
#include "tst_indentationcommands.moc"

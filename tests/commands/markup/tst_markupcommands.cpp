/*
 * Tests two HTML typing features through a TestProgram's editor. Ctrl+/ picks the comment syntax
 * of the language at the caret, CSS inside a style block and HTML outside it, and each toggle is
 * one undo step. The close-tags menu option is stored in settings, read by new editors and applied
 * to every open one.
 */
#include "core/files/SettingsStore.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/MarkupTyping.h"
#include "textbox/TextBox.h"

class tst_MarkupCommands : public QObject
{
    Q_OBJECT

private slots:
    void ctrlSlashTogglesCommentsInTheLanguageAtTheCaret();
    void closeTagsOptionIsRememberedAndApplied();
};

void tst_MarkupCommands::ctrlSlashTogglesCommentsInTheLanguageAtTheCaret()
{
    TestProgram program;
    program.frame.activateWindow();
    // Key clicks need the window active and the box focused.
    QVERIFY(QTest::qWaitForWindowActive(&program.frame));
    TextBox *box = program.editor()->Text1;
    box->setLanguage(DocumentLanguage::Html);
    box->setText(QStringLiteral("<style>\r\n\r\n</style>\r\n<p>x</p>"));
    box->setFocus();
    // "<style>\r\n" is nine characters, so caret 9 is on the empty line inside the style block.
    box->setSelStart(9);
    QTest::keyClicks(box, QStringLiteral("p { color: red }"));

    QTest::keyClick(box, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(box->Text(), QStringLiteral("<style>\r\n/* p { color: red } */\r\n</style>\r\n<p>x</p>"));
    // Two characters before the end lies inside "<p>x</p>", which is HTML.
    box->setSelStart(box->textLength() - 2);
    QTest::keyClick(box, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(box->Text(), QStringLiteral("<style>\r\n/* p { color: red } */\r\n</style>\r\n<!-- <p>x</p> -->"));
    // Adding "<!-- " (5) and " -->" (4) grows the text by 9; the caret moves from length−2 by 5,
    // which ends at the new length minus 6.
    QCOMPARE(box->SelStart(), box->textLength() - 6);
    QTest::keyClick(box, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(box->Text(), QStringLiteral("<style>\r\n/* p { color: red } */\r\n</style>\r\n<p>x</p>"));
    // Each toggle is one undo step.
    box->undo();
    QCOMPARE(box->Text(), QStringLiteral("<style>\r\n/* p { color: red } */\r\n</style>\r\n<!-- <p>x</p> -->"));
    box->undo();
    box->undo();
    // Two more undos take back the HTML comment, then the CSS one.
    QCOMPARE(box->Text(), QStringLiteral("<style>\r\np { color: red }\r\n</style>\r\n<p>x</p>"));
}

void tst_MarkupCommands::closeTagsOptionIsRememberedAndApplied()
{
    TestProgram program;
    TextBox *box = program.editor()->Text1;
    box->setLanguage(DocumentLanguage::Html);
    QAction *item = menuItem(*windowOf(program.editor()), QStringLiteral("mnuOptionsCloseTags"));
    QVERIFY(item);
    QVERIFY(item->isChecked());

    item->trigger();
    // Unchecking the item is saved as "0" under Options/CloseTags.
    QCOMPARE(SettingsStore().ReadSetting(QStringLiteral("Options"), QStringLiteral("CloseTags")), QStringLiteral("0"));
    QTest::keyClicks(box, QStringLiteral("<p>"));
    QCOMPARE(box->Text(), QStringLiteral("<p>"));
    // A new editor takes the stored choice, and its item shows it.
    Editor *second = program.frame.OpenNewEditor();
    QVERIFY(!second->Text1->findChild<MarkupTyping *>()->closesTags());
    QVERIFY(!menuItem(*windowOf(second), QStringLiteral("mnuOptionsCloseTags"))->isChecked());

    // Switched on again, in every open editor.
    item->trigger();
    // Checking it again applies to the editor opened meanwhile, not just the first.
    QVERIFY(second->Text1->findChild<MarkupTyping *>()->closesTags());
    box->setText(QString());
    QTest::keyClicks(box, QStringLiteral("<p>"));
    QCOMPARE(box->Text(), QStringLiteral("<p></p>"));
}

QUILLET_GUI_TEST_MAIN(tst_MarkupCommands)
#include "tst_markupcommands.moc"

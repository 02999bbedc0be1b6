/*
 * Drives a TextBox with Qt Test key clicks to check its automatic indentation. Enter after an HTML
 * tag opens an indented line, and Tab and Shift+Tab shift the selected lines. Loading a document
 * sets the indent style those keys use. The edits made by Enter, Tab and Shift+Tab must each undo
 * in one step.
 */
#include "support/TestMain.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"

class tst_TextBoxIndentation : public QObject
{
    Q_OBJECT

private slots:
    void enterIndentsAsOneUndoStep_data();
    void enterIndentsAsOneUndoStep();
    void loadedDocumentSetsTheStyle();
    void tabIndentsSelectedLinesAsOneUndoStep();
};

void tst_TextBoxIndentation::enterIndentsAsOneUndoStep_data()
{
    // "|" marks the caret (or "[...]" a selection) before and after Enter.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The new line takes the opening line's two spaces plus one tab, and the closing tag drops to
    // its own line at those two spaces.
    QTest::newRow("between tags, new document") << "<ul>\r\n  <li>|</li>" << "<ul>\r\n  <li>\r\n  \t|\r\n  </li>";
    QTest::newRow("LF document") << "<div>\n\t<p>|\n</div>\n" << "<div>\n\t<p>\n\t\t|\n</div>\n";
    // With no line break in the text to copy, Enter writes CRLF.
    QTest::newRow("replaces the selection") << "  <p>[abc]</p>" << "  <p>\r\n  \t|\r\n  </p>";
    // Positions count ä and ö as one unit each, so the caret ends at 12: the 7 before it plus
    // CRLF, two spaces and a tab.
    QTest::newRow("UTF-16 positions after umlauts") << "  <p>\u00e4\u00f6|" << "  <p>\u00e4\u00f6\r\n  \t|";
}

void tst_TextBoxIndentation::enterIndentsAsOneUndoStep()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    QString plain = text;
    plain.remove(u'|').remove(u'[').remove(u']');
    box.setText(plain);
    const qsizetype caret = text.indexOf(u'|');
    const auto select = [&] {
        // For "  <p>[abc]</p>" the selection starts at 5, where a lands once the brackets are
        // gone, and is 9 - 5 - 1 = 3 long.
        box.setSelStart(int(caret >= 0 ? caret : text.indexOf(u'[')));
        box.setSelLength(caret >= 0 ? 0 : int(text.indexOf(u']') - text.indexOf(u'[') - 1));
    };
    select();
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), QString(expected).remove(u'|'));
    QCOMPARE(box.SelStart(), expected.indexOf(u'|'));
    QCOMPARE(box.SelLength(), 0);
    // A single undo must restore the whole text, including the abc of a selection row.
    box.undo();
    QCOMPARE(box.Text(), plain);
    // The keypad's Enter does the same.
    select();
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(box.Text(), QString(expected).remove(u'|'));
}

void tst_TextBoxIndentation::loadedDocumentSetsTheStyle()
{
    TextBox box;
    QCOMPARE(indentStyle(box), kDefaultIndentStyle);
    // A tab-indented file gives tabs at width 8, and the space-indented one below gives spaces at
    // width 2.
    box.loadText(QStringLiteral("<ul>\n\t<li>\n</ul>\n"));
    QCOMPARE(indentStyle(box), (IndentStyle{true, 8}));
    QVERIFY(box.indentationsUseTabs());
    box.loadText(QStringLiteral("a {\n  b: c;\n}\n"));
    QCOMPARE(indentStyle(box), (IndentStyle{false, 2}));
    QCOMPARE(box.indentationWidth(), 2);
    // Typed text is no reason to change it.
    box.setText(QStringLiteral("<ul>\n\t<li>\n</ul>\n"));
    QCOMPARE(indentStyle(box), (IndentStyle{false, 2}));
}

void tst_TextBoxIndentation::tabIndentsSelectedLinesAsOneUndoStep()
{
    TextBox box;
    const QString text = QStringLiteral("<ul>\n<li>\n<li>\n</ul>\n");
    box.loadText(text);
    setIndentStyle(box, {true, 8});
    // Start 5 and length 10 end at 15, the very start of "</ul>", and that line stays unindented
    // while both <li> lines get a tab.
    box.setSelStart(5);
    box.setSelLength(10); // from the first <li> into the second
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(box.Text(), QStringLiteral("<ul>\n\t<li>\n\t<li>\n</ul>\n"));
    QTest::keyClick(&box, Qt::Key_Tab);
    QTest::keyClick(&box, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(box.Text(), QStringLiteral("<ul>\n\t<li>\n\t<li>\n</ul>\n"));
    // The Tabs and the Shift+Tab undo one at a time, so the first undo brings back the two tabs.
    box.undo();
    QCOMPARE(box.Text(), QStringLiteral("<ul>\n\t\t<li>\n\t\t<li>\n</ul>\n"));
    box.undo();
    box.undo();
    QCOMPARE(box.Text(), text);

    // Without a selection, Tab inserts one level of the document's style.
    setIndentStyle(box, {false, 3});
    box.setSelStart(0);
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(box.Text(), QStringLiteral("   ") + text);
}

QUILLET_GUI_TEST_MAIN(tst_TextBoxIndentation)
#include "tst_textboxindentation.moc"

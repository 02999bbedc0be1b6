#include "support/TestMain.h"
#include "textbox/MarkupTyping.h"
#include "textbox/TextBox.h"

class tst_MarkupTyping : public QObject
{
    Q_OBJECT

private slots:
    void typedTagsAreClosedCompletedAndRenamed();
};

void tst_MarkupTyping::typedTagsAreClosedCompletedAndRenamed()
{
    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    box.show();

    // ">" closes the tag, the caret between; the key and its end tag are one undo step.
    QTest::keyClicks(&box, QStringLiteral("<ul class=\"a\">"));
    QCOMPARE(box.Text(), QStringLiteral("<ul class=\"a\"></ul>"));
    QCOMPARE(box.SelStart(), 14);
    box.undo();
    QCOMPARE(box.Text(), QStringLiteral("<ul class=\"a\""));
    QTest::keyClicks(&box, QStringLiteral("><li>x<br>"));
    QCOMPARE(box.Text(), QStringLiteral("<ul class=\"a\"><li>x<br></li></ul>"));

    // "</" completes the innermost open element.
    box.setText(QStringLiteral("<ul>\n<li>x"));
    box.setSelStart(box.textLength());
    QTest::keyClicks(&box, QStringLiteral("</"));
    QCOMPARE(box.Text(), QStringLiteral("<ul>\n<li>x</li>"));
    QCOMPARE(box.SelStart(), box.textLength());

    // Typing in a start tag's name renames its end tag, as one undo step.
    box.setText(QStringLiteral("<b>x</b>"));
    box.setSelStart(2);
    QTest::keyClicks(&box, QStringLiteral("ig"));
    QCOMPARE(box.Text(), QStringLiteral("<big>x</big>"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), QStringLiteral("<bi>x</bi>"));
    box.undo();
    QCOMPARE(box.Text(), QStringLiteral("<big>x</big>"));

    // A ">" or "/" that adds nothing is typed as any key: one undo step with the typing around it.
    box.setText(QString());
    QTest::keyClicks(&box, QStringLiteral("1 > 2/3"));
    QCOMPARE(box.Text(), QStringLiteral("1 > 2/3"));
    box.undo();
    QCOMPARE(box.Text(), QString());

    // Switched off, and in a language without tags, keys are only typed.
    auto *typing = box.findChild<MarkupTyping *>();
    QVERIFY(typing);
    QVERIFY(typing->closesTags());
    typing->setCloseTags(false);
    box.setText(QString());
    QTest::keyClicks(&box, QStringLiteral("<p>"));
    QCOMPARE(box.Text(), QStringLiteral("<p>"));
    typing->setCloseTags(true);
    box.setLanguage(DocumentLanguage::JavaScript);
    box.setText(QString());
    QTest::keyClicks(&box, QStringLiteral("<p>"));
    QCOMPARE(box.Text(), QStringLiteral("<p>"));
}

QUILLET_GUI_TEST_MAIN(tst_MarkupTyping)
#include "tst_markuptyping.moc"

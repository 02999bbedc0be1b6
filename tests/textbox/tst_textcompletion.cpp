/*
 * Checks the completion list a TextBox shows for HTML. Typing the start of a tag, attribute or
 * entity opens the list as you type, Down moves through it, and Enter or Tab puts the chosen item
 * in as one undo step. Accepting an attribute must open the list of its values, and words from the
 * document appear only when complete() is called. setAsYouType(false) stops the automatic list.
 * Each test reaches the list through TextCompletion::of on a box that is shown, and reads the
 * items from the QListWidget it returns.
 */
#include "support/TestMain.h"
#include "textbox/TextBox.h"
#include "textbox/TextCompletion.h"

#include <QListWidget>

namespace {

// Collects the row texts in list order, so tests can compare order as well as content.
QStringList itemsOf(const QListWidget &list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items << list.item(row)->text();
    return items;
}

// The text with "|" at the caret.
QString withCaret(const TextBox &box)
{
    // With the caret marked, one comparison checks both the text and where the caret is.
    return box.Text().insert(box.SelStart(), u'|');
}

} // namespace

class tst_TextCompletion : public QObject
{
    Q_OBJECT

private slots:
    void typingShowsAndKeysAccept_data();
    void typingShowsAndKeysAccept();
    void valuesFollowAnAcceptedAttribute();
    void askedForWords();
    void notAsYouTypeWhenOff();
};

void tst_TextCompletion::typingShowsAndKeysAccept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered"); // an item the list shows
    QTest::addColumn<int>("downs");       // Down presses before accepting
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");

    // downs counts the Down presses that make the offered item current, and the test checks this
    // before it sends the accepting key.
    QTest::newRow("<di, Down, Enter") << "<di" << "div" << 1 << int(Qt::Key_Return) << "<div|";
    QTest::newRow("<di, Down, Tab") << "<di" << "div" << 1 << int(Qt::Key_Tab) << "<div|";
    QTest::newRow("typing on filters") << "<spa" << "span" << 0 << int(Qt::Key_Return) << "<span|";
    // Accepting an attribute adds an equals sign and a pair of quotes, and leaves the caret
    // between the quotes.
    QTest::newRow("attribute") << "<a hre" << "href" << 0 << int(Qt::Key_Tab) << "<a href=\"|\"";
    QTest::newRow("entity") << "x &amp" << "amp" << 0 << int(Qt::Key_Return) << "x &amp;|";
    // Right after an opening quote, the list offers values with none of their letters typed yet.
    QTest::newRow("value after the quote") << "<a target=\"" << "_blank" << 0 << int(Qt::Key_Return)
                                           << "<a target=\"_blank|";
}

void tst_TextCompletion::typingShowsAndKeysAccept()
{
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(QString, result);

    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    box.show();
    box.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TextCompletion *completion = TextCompletion::of(box);
    QVERIFY(completion);

    QTest::keyClicks(&box, typed);
    // The list may appear only once events are processed, so the check retries.
    QTRY_VERIFY(completion->isShown());
    QListWidget *list = completion->list();
    QVERIFY(list);
    QVERIFY2(itemsOf(*list).contains(offered), qPrintable(itemsOf(*list).join(u' ').left(200)));
    // The list leaves the keyboard to the text.
    QCOMPARE(QApplication::focusWidget(), &box);
    QCOMPARE(withCaret(box), typed + u'|');

    for (int i = 0; i < downs; ++i)
        QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(list->currentItem()->text(), offered);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(withCaret(box), result);
    // What the list put in is one step, undone back to what was typed.
    box.undo();
    QCOMPARE(box.Text(), typed);
}

void tst_TextCompletion::valuesFollowAnAcceptedAttribute()
{
    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TextCompletion *completion = TextCompletion::of(box);
    QTest::keyClicks(&box, QStringLiteral("<form meth"));
    QTRY_VERIFY(completion->isShown());
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(withCaret(box), QStringLiteral("<form method=\"|\""));
    // The value list opens by itself once the attribute is accepted, with no further typing.
    QTRY_VERIFY(completion->isShown());
    QCOMPARE(itemsOf(*completion->list()), (QStringList{"dialog", "get", "post"}));
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(withCaret(box), QStringLiteral("<form method=\"get|\""));
}

void tst_TextCompletion::askedForWords()
{
    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    // A word in another case is offered too (a lexer set after the box was
    // made had turned Scintilla's list case-sensitive).
    box.setText(QStringLiteral("<p>Completion compiles</p>\n<p>"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setSelStart(box.textLength());
    TextCompletion *completion = TextCompletion::of(box);
    QTest::keyClicks(&box, QStringLiteral("com"));
    QVERIFY(!completion->isShown()); // words only when asked

    completion->complete();
    QVERIFY(completion->isShown());
    // The order ignores case: "compi" sorts before "compl" that way, while plain code-unit order
    // would put the capital C of "Completion" first.
    QCOMPARE(itemsOf(*completion->list()), (QStringList{"compiles", "Completion"}));
    QTest::keyClicks(&box, QStringLiteral("ple"));
    QVERIFY(completion->isShown());
    // Further typing narrows the open list, and "comple" still matches "Completion" regardless of
    // case.
    QCOMPARE(itemsOf(*completion->list()), QStringList{"Completion"});
    QTest::keyClick(&box, Qt::Key_Return);
    // The accepted word replaces the typed "comple" with the list's own spelling.
    QVERIFY(box.Text().endsWith(QStringLiteral("<p>Completion")));
}

void tst_TextCompletion::notAsYouTypeWhenOff()
{
    TextBox box;
    box.setLanguage(DocumentLanguage::Html);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TextCompletion *completion = TextCompletion::of(box);
    completion->setAsYouType(false);
    QTest::keyClicks(&box, QStringLiteral("<di"));
    // With as-you-type off, the list opens only when complete() is called.
    QVERIFY(!completion->isShown());
    completion->complete();
    QVERIFY(completion->isShown());
    QVERIFY(itemsOf(*completion->list()).contains(QStringLiteral("div")));
}

QUILLET_GUI_TEST_MAIN(tst_TextCompletion)
#include "tst_textcompletion.moc"

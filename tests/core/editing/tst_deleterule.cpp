/*
 * Tests deleteRange, which gives the span to remove for a caret or a selection. Each data row runs
 * through one test function: when a range comes back, it must start at the selection's start, and
 * removing it from the text must leave the expected string. With no selection, a CR LF pair, a
 * lone CR with the character after it, and a surrogate pair are each deleted as a unit.
 */
#include "core/editing/DeleteRule.h"

#include <QtTest>

class TestDeleteRule : public QObject
{
    Q_OBJECT

private slots:
    void deleteRange_data();
    void deleteRange();
};

void TestDeleteRule::deleteRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");

    QTest::newRow("caret at the very end") << "abc" << 3 << 0 << "abc";
    QTest::newRow("empty text") << "" << 0 << 0 << "";
    QTest::newRow("before an ordinary character") << "abc" << 1 << 0 << "ac";
    QTest::newRow("before CR LF: both go") << "a\r\nb" << 1 << 0 << "ab";
    QTest::newRow("before the last CR LF") << "a\r\n" << 1 << 0 << "a";
    // With the caret between CR and LF, only the LF is taken, so "a\r\nb" at 2 leaves "a\rb".
    QTest::newRow("between CR and LF: the LF goes") << "a\r\nb" << 2 << 0 << "a\rb";
    QTest::newRow("before a lone LF") << "a\nb" << 1 << 0 << "ab";
    // A lone CR is not deleted alone when a character follows it: "a\rbc" at 1 removes "\rb" and
    // leaves "ac".
    QTest::newRow("before a lone CR: it goes with the next character") << "a\rbc" << 1 << 0 << "ac";
    // Here the lone CR goes with the CR after it, and the LF that follows stays: "a\r\r\nb"
    // becomes "a\nb".
    QTest::newRow("before a lone CR then CR LF") << "a\r\r\nb" << 1 << 0 << "a\nb";
    QTest::newRow("before a lone CR at the end: it goes alone") << "ab\r" << 2 << 0 << "ab";
    QTest::newRow("selection: exactly the selection") << "abcdef" << 1 << 3 << "aef";
    // A selection is taken as it stands, even when it splits a CR LF pair.
    QTest::newRow("selection of a CR alone") << "a\r\nb" << 1 << 1 << "a\nb";
    QTest::newRow("selection of the whole text") << "a\r\nb" << 0 << 4 << "";
    QTest::newRow("before a surrogate pair: the character goes whole")
        << QString::fromUtf8("a\U0001F600b") << 1 << 0 << "ab";
}

void TestDeleteRule::deleteRange()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);

    const std::optional<TextRange> range = ::deleteRange(text, selStart, selLength);
    // A range must come back exactly when the text changes, so a deletion with nothing to delete
    // must return no range rather than an empty one.
    QCOMPARE(range.has_value(), expected != text);
    if (range) {
        // Only the length varies; the start is always the selection's start, as every row here
        // shows.
        QCOMPARE(range->start, selStart);
        text.remove(range->start, range->length);
    }
    QCOMPARE(text, expected);
}

QTEST_APPLESS_MAIN(TestDeleteRule)
#include "tst_deleterule.moc"

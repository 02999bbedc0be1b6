/*
 * Checks findNext, which takes a text, a caret and a FindState, and returns the next match of the
 * state's pattern as a FindMatch with found, selStart and selLength. Each data row runs several
 * searches in a row and feeds each match's start back in as the next caret. The rows pin down
 * where a first search begins, where a repeated one goes on, and what a case-blind search accepts.
 * The state carries the pattern, case and direction in, and carries gNewSearch and gLastMatchStart
 * from one call to the next. The last test shows that a caret away from gLastMatchStart starts the
 * search again at the caret.
 */
#include "core/editing/FindSearch.h"

#include <QtTest>

// Successive searches from one caret: each entry is the start of the match
// the search selects, or -1 when it finds nothing.
using Starts = QList<int>;

class TestFindSearch : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the text, pattern, case flag, direction flag and caret. Direction 1 searches
    // down and any other value searches up, and any non-zero matchCase matches case.
    void successiveSearches_data();
    void successiveSearches();
    void newSearchStartsAtCaret();
    void movedCaretStartsAtCaret();
};

namespace {

// `filler` characters, then `word` at each of `positions` (ascending).
QString longText(qsizetype size, const QString &word, const QList<int> &positions)
{
    QString text(size, u'x');
    // Each replace covers exactly as many characters as the word has, so the text stays `size`
    // long and each position is the exact start of the word. Each position must be at most size
    // minus the word's length, as 80000 - 6 is for an 80000-character text.
    for (const int at : positions)
        text.replace(at, word.size(), word);
    return text;
}

} // namespace

void TestFindSearch::successiveSearches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("matchCase");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("caret");
    QTest::addColumn<Starts>("starts");

    QTest::newRow("down: each match in turn, then nothing")
        << "abcabc" << "abc" << 0 << 1 << 0 << Starts{0, 3, -1, -1};
    QTest::newRow("up: each match in turn, then nothing")
        << "abcabc" << "abc" << 0 << 0 << 6 << Starts{3, 0, -1, -1};
    // Upwards, a first search finds only matches that start at least two characters before the
    // caret. From caret 3 the b at 2 is passed over while the a at 1 is found, and from caret 1
    // nothing can be found.
    QTest::newRow("up: a match just before the caret is skipped")
        << "xab" << "b" << 0 << 0 << 3 << Starts{-1};
    QTest::newRow("up: a match two before the caret is found")
        << "xab" << "a" << 0 << 0 << 3 << Starts{1, -1};
    QTest::newRow("down: a match at the caret is found")
        << "xxabab" << "ab" << 0 << 1 << 2 << Starts{2, 4, -1};
    QTest::newRow("down: a match before the caret is not found")
        << "abxx" << "ab" << 0 << 1 << 1 << Starts{-1};
    QTest::newRow("down: from the end") << "abc" << "c" << 0 << 1 << 3 << Starts{-1};
    QTest::newRow("up: caret at 0") << "abc" << "a" << 0 << 0 << 0 << Starts{-1};
    QTest::newRow("up: caret at 1, start below 2") << "abc" << "a" << 0 << 0 << 1 << Starts{-1};
    // After a match, the next search goes on from one character past the match's start, not past
    // its end. So "aa" in "aaaa" is found at 0, 1 and 2 going down, and at 2, 1 and 0 going up.
    QTest::newRow("down: overlapping matches one by one")
        << "aaaa" << "aa" << 0 << 1 << 0 << Starts{0, 1, 2, -1};
    QTest::newRow("up: overlapping matches one by one")
        << "aaaa" << "aa" << 0 << 0 << 4 << Starts{2, 1, 0, -1};
    QTest::newRow("any direction but 1 searches up")
        << "abcabc" << "abc" << 0 << 2 << 6 << Starts{3, 0, -1};
    QTest::newRow("pattern longer than the text") << "ab" << "abc" << 0 << 1 << 0 << Starts{-1};
    QTest::newRow("empty pattern finds nothing") << "abc" << "" << 0 << 1 << 0 << Starts{-1};
    QTest::newRow("empty text") << "" << "a" << 0 << 1 << 0 << Starts{-1};
    // Each of CR and LF counts as one character, so the three b's sit at 3, 5 and 7.
    QTest::newRow("line ends count as characters")
        << "a\r\nb\rb\nb" << "b" << 1 << 1 << 0 << Starts{3, 5, 7, -1};

    QTest::newRow("case blind: abc finds ABC") << "xxABC" << "abc" << 0 << 1 << 0 << Starts{2, -1};
    QTest::newRow("case blind: ABC finds abc") << "xxabc" << "ABC" << 0 << 1 << 0 << Starts{2, -1};
    QTest::newRow("case blind: ABC finds abc upwards") << "xxabcx" << "ABC" << 0 << 0 << 6 << Starts{2, -1};
    QTest::newRow("match case: abc misses ABC") << "xxABC" << "abc" << 1 << 1 << 0 << Starts{-1};
    QTest::newRow("match case: any non-zero value") << "ABCabc" << "abc" << -1 << 1 << 0 << Starts{3, -1};
    // G, R, Ü, N, a space, then g, r, ü, n put the two matches at 2 and 7.
    QTest::newRow("case blind: umlauts") << QString::fromUtf8("GRÜN grün") << QString::fromUtf8("üN")
                                         << 0 << 1 << 0 << Starts{2, 7, -1};
    // Upper-casing unit by unit is the rule, not Unicode case folding.
    QTest::newRow("case blind: dotless i upper-cases to I")
        << QString::fromUtf8("\u0131") << "i" << 0 << 1 << 0 << Starts{0};
    QTest::newRow("case blind: micro sign and mu upper-case alike")
        << QString::fromUtf8("\u00b5") << QString::fromUtf8("\u03bc") << 0 << 1 << 0 << Starts{0};
    QTest::newRow("case blind: Kelvin sign is not k")
        << QString::fromUtf8("\u212a") << "k" << 0 << 1 << 0 << Starts{-1};
    QTest::newRow("case blind: capital sharp s is not sharp s")
        << QString::fromUtf8("\u1e9e") << QString::fromUtf8("\u00df") << 0 << 1 << 0 << Starts{-1};
    // STRASSE is seven characters and the pattern only six, so only the lower-case word at 8
    // matches.
    QTest::newRow("case blind: sharp s stays one character")
        << QString::fromUtf8("STRASSE stra\u00dfe") << QString::fromUtf8("stra\u00dfe") << 0 << 1 << 0
        << Starts{8, -1};
    // The emoji takes two UTF-16 units, so in a, emoji, b, emoji the matches start at 1 and 4, and
    // each selection is two long.
    QTest::newRow("surrogate pairs count two")
        << QString::fromUtf8("a\U0001F600b\U0001F600") << QString::fromUtf8("\U0001F600") << 0 << 1 << 0
        << Starts{1, 4, -1};

    // Positions go beyond 16 bits. 65536 + 5 would read as 5 when cut.
    const QString word = QStringLiteral("needle");
    QTest::newRow("long: down beyond 32767")
        << longText(100000, word, {40000, 70000}) << word << 0 << 1 << 0 << Starts{40000, 70000, -1};
    QTest::newRow("long: up from beyond 32767")
        << longText(100000, word, {40000, 70000}) << word << 0 << 0 << 100000 << Starts{70000, 40000, -1};
    QTest::newRow("long: caret beyond 32767 down")
        << longText(100000, word, {10, 50000, 90000}) << "NEEDLE" << 0 << 1 << 50000
        << Starts{50000, 90000, -1};
    // After the match at 65541, the next two searches expect nothing. A search that started again
    // from a position read as 5 would reach 65541 a second time.
    QTest::newRow("long: a match at 65541 is not found twice")
        << longText(70000, word, {5, 65541}) << word << 0 << 1 << 65530 << Starts{65541, -1, -1};
    QTest::newRow("long: up across 65536")
        << longText(70000, word, {5, 65541}) << word << 1 << 0 << 70000 << Starts{65541, 5, -1};
    // The word fills the last six characters, 79994 to 79999, and is found from a caret at 32767.
    QTest::newRow("long: match at the very end")
        << longText(80000, word, {80000 - 6}) << word << 0 << 1 << 32767 << Starts{80000 - 6, -1};
}

void TestFindSearch::successiveSearches()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, matchCase);
    QFETCH(int, direction);
    QFETCH(int, caret);
    QFETCH(Starts, starts);

    FindState state;
    state.gSearchText = pattern;
    state.gSearchMatchCase = matchCase;
    state.gSearchDirection = direction;
    state.gNewSearch = true;

    // selStart plays the caret: after a match it moves to the match's start, and after a miss it
    // stays. Either way the state must record it as gLastMatchStart, clear gNewSearch and leave
    // the pattern unchanged.
    int selStart = caret;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const FindMatch match = findNext(text, selStart, state);
        const int expected = starts.at(i);
        QCOMPARE(match.found, expected >= 0);
        if (match.found) {
            QCOMPARE(match.selStart, expected);
            QCOMPARE(match.selLength, pattern.size());
            selStart = match.selStart;
        }
        QCOMPARE(state.gLastMatchStart, selStart);
        QCOMPARE(state.gNewSearch, false);
        QCOMPARE(state.gSearchText, pattern);
    }
}

void TestFindSearch::newSearchStartsAtCaret()
{
    FindState state;
    state.gSearchText = QStringLiteral("abc");
    state.gSearchDirection = 1;
    state.gNewSearch = true;
    QCOMPARE(findNext(u"abcabc", 0, state).selStart, 0);
    // A changed search text starts again at the caret, finding the same match.
    state.gNewSearch = true;
    QCOMPARE(findNext(u"abcabc", 0, state).selStart, 0);
    // gNewSearch was not set again and the caret still equals the last match's start, so the
    // search goes on and finds 3.
    QCOMPARE(findNext(u"abcabc", 0, state).selStart, 3);
}

void TestFindSearch::movedCaretStartsAtCaret()
{
    FindState state;
    state.gSearchText = QStringLiteral("abc");
    state.gSearchDirection = 1;
    state.gNewSearch = true;
    QCOMPARE(findNext(u"abcabcabc", 0, state).selStart, 0);
    // The caret no longer stands on the last match: the search is new there.
    const FindMatch match = findNext(u"abcabcabc", 3, state);
    QVERIFY(match.found);
    QCOMPARE(match.selStart, 3);

    // After nothing was found the caret counts as the last match: the next
    // search from there goes on one character further.
    state.gSearchText = QStringLiteral("zzz");
    state.gNewSearch = true;
    QVERIFY(!findNext(u"zzz", 1, state).found);
    QCOMPARE(state.gLastMatchStart, 1);
    state.gSearchText = QStringLiteral("z");
    state.gSearchDirection = 0;
    // The direction turns up while gNewSearch stays false. A new upward search from caret 1 finds
    // nothing, as the "caret at 1" row shows, so finding 0 proves that the recorded position 1 was
    // treated as the last match.
    const FindMatch upwards = findNext(u"zzz", 1, state);
    QVERIFY(upwards.found);
    QCOMPARE(upwards.selStart, 0);
}

// Runs the slots without creating a QApplication object.
QTEST_APPLESS_MAIN(TestFindSearch)
#include "tst_findsearch.moc"

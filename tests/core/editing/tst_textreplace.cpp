/*
 * Tests the search-and-replace path. TextSearch compiles a pattern with SearchOptions,
 * ReplacementTemplate parses the replacement text, replacementError checks the two against each
 * other, and replaceAll runs them over a range of a text. replaceAll does not return the whole new
 * text but a ReplaceOutcome: a span [spanStart, spanEnd) of the original, the text to put there,
 * and a count. It can also list where each replacement landed in the new text. The last tests
 * check TextSearch on its own: matchExactly on a selection, asciiLiteral, and forEachMatch, which
 * searches in parts. forEachMatch must give the same matches as one QRegularExpression over the
 * whole text, and it must stop once its cancel flag is set.
 */
#include "core/editing/ReplacementTemplate.h"
#include "core/editing/TextReplace.h"
#include "core/editing/TextSearch.h"

#include <QtTest>

// Replace All on a text, as the editor and Find in Files run it.
class TestTextReplace : public QObject
{
    Q_OBJECT

private slots:
    void replaceEveryMatch_data();
    void replaceEveryMatch();
    void invalidExpression_data();
    void invalidExpression();
    void onlyTheSpanChanges();
    void placedReplacements();
    void matchExactly_data();
    void matchExactly();
    void asciiLiteral_data();
    void asciiLiteral();
    void partsFindWhatOneSearchFinds_data();
    void partsFindWhatOneSearchFinds();
    void cancelStopsWithinAFewLines();
};

namespace {

// Options as letters: c match case, w whole word, r regular expression.
SearchOptions optionsFrom(const QString &letters)
{
    // Default options are set from the letters, and any other letter is ignored.
    SearchOptions options;
    options.matchCase = letters.contains(u'c');
    options.wholeWord = letters.contains(u'w');
    options.regularExpression = letters.contains(u'r');
    return options;
}

} // namespace

void TestTextReplace::replaceEveryMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("from"); // In Selection: [from, to); -1 for the whole text
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("plain") << "abc xabc abc" << "abc" << "xyz" << "" << -1 << -1 << "xyz xxyz xyz" << 3;
    QTest::newRow("plain: case ignored") << "Abc ABC abc" << "abc" << "x" << "" << -1 << -1 << "x x x" << 3;
    QTest::newRow("plain: match case") << "Abc ABC abc" << "abc" << "x" << "c" << -1 << -1 << "Abc ABC x" << 1;
    QTest::newRow("plain: no match leaves the text") << "abc" << "q" << "x" << "" << -1 << -1 << "abc" << 0;
    // The search resumes after each match, so "aaaa" holds two "aa" matches and not three.
    QTest::newRow("plain: matches do not overlap") << "aaaa" << "aa" << "b" << "" << -1 << -1 << "bb" << 2;
    // Without the r option the replacement is taken literally, so "$1" and the backslash-n come
    // out as written.
    QTest::newRow("plain: $1 and \\n are literal") << "a.b" << "." << "$1\\n" << "" << -1 << -1 << "a$1\\nb" << 1;
    QTest::newRow("whole word") << "cat concat cat_ cat. (cat)" << "cat" << "dog" << "w" << -1 << -1
                                << "dog concat cat_ dog. (dog)" << 3;
    // "ü" counts as a word character, so the "ber" inside "über" is not a whole word.
    QTest::newRow("whole word: umlauts are letters") << "über ber" << "ber" << "x" << "w" << -1 << -1 << "über x" << 1;
    QTest::newRow("regex: \\1-style groups") << "John Smith" << "(\\w+) (\\w+)" << "\\2, \\1" << "r" << -1 << -1
                                             << "Smith, John" << 1;
    QTest::newRow("regex: $1-style groups") << "a=1; b=2" << "(\\w)=(\\d)" << "$2=$1" << "r" << -1 << -1
                                            << "1=a; 2=b" << 2;
    // $0 is the whole match, ${2} is group 2, $$ gives one dollar sign and a doubled backslash
    // gives one backslash, so "ab" becomes "[ab|b|$|\]".
    QTest::newRow("regex: whole match, ${N}, $$, \\\\") << "ab" << "(a)(b)" << "[$0|${2}|$$|\\\\]" << "r" << -1 << -1
                                                         << "[ab|b|$|\\]" << 1;
    QTest::newRow("regex: escapes for line ends and tabs") << "a,b" << "," << "\\r\\n\\t" << "r" << -1 << -1
                                                           << "a\r\n\tb" << 1;
    QTest::newRow("regex: a group that took no part is empty") << "ac" << "a(b)?c" << "[\\1]" << "r" << -1 << -1
                                                               << "[]" << 1;
    QTest::newRow("regex: case ignored") << "ABC abc" << "a.c" << "x" << "r" << -1 << -1 << "x x" << 2;
    QTest::newRow("regex: match case") << "ABC abc" << "a.c" << "x" << "rc" << -1 << -1 << "ABC x" << 1;
    QTest::newRow("regex: whole word") << "ab xab ab" << "a\\w" << "Q" << "rw" << -1 << -1 << "Q xab Q" << 2;
    // "^" matches at the start of each line, but not at the end of the text after the final CR LF,
    // so two matches are counted.
    QTest::newRow("empty matches: ^ on CR LF lines") << "a\r\nb\r\n" << "^" << "> " << "r" << -1 << -1
                                                     << "> a\r\n> b\r\n" << 2;
    QTest::newRow("empty matches: $ before CR LF") << "a\r\nb" << "$" << ";" << "r" << -1 << -1 << "a;\r\nb;" << 2;
    QTest::newRow("empty matches: ^ on lone LF and lone CR") << "a\nb\rc" << "^" << "-" << "r" << -1 << -1
                                                             << "-a\n-b\r-c" << 3;
    // The matches are "a", the empty one before CR, and the empty ones before and after "b". None
    // falls between CR and LF, which gives four.
    QTest::newRow("empty matches: a* never splits CR LF") << "a\r\nb" << "a*" << "-" << "r" << -1 << -1
                                                         << "--\r\n-b-" << 4;
    // A plain pattern holding CR LF matches only that exact line end, not the lone LF.
    QTest::newRow("across CR LF: plain") << "c\r\nd c\nd" << "c\r\nd" << "X" << "" << -1 << -1 << "X c\nd" << 1;
    QTest::newRow("across CR LF: regex \\R") << "c\r\nd c\nd" << "c\\Rd" << "X" << "r" << -1 << -1 << "X X" << 2;
    // "." does not match CR or LF, so "b.*" stops at the line end.
    QTest::newRow("across CR LF: . stops at a line end") << "ab\r\ncd" << "b.*" << "X" << "r" << -1 << -1
                                                        << "aX\r\ncd" << 1;
    // [2, 9) covers "c abc ab", and only the middle "abc" lies wholly inside it.
    QTest::newRow("in selection") << "abc abc abc" << "abc" << "x" << "" << 2 << 9 << "abc x abc" << 1;
    // [0, 5) cuts the second "abc" before its last character, so that one stays unchanged.
    QTest::newRow("in selection: a match reaching out is left") << "abcabc" << "abc" << "x" << "" << 0 << 5
                                                                << "xabc" << 1;
    // The selection is "ab", but "\b" looks at the "x" before it. There is no word boundary there,
    // so nothing matches.
    QTest::newRow("in selection: regex anchors see the whole text") << "xab" << "\\bab" << "Q" << "r" << 1 << 3
                                                                    << "xab" << 0;
    // Each emoji is two UTF-16 units, and both the match and the replacement leave them whole.
    QTest::newRow("surrogate pairs stay whole") << "😀a😀" << "a" << "b" << "" << -1 << -1 << "😀b😀" << 1;
}

void TestTextReplace::replaceEveryMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, options);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(int, count);

    const SearchOptions searchOptions = optionsFrom(options);
    const TextSearch search(pattern, searchOptions);
    // errorMessage gives the reason to show if the pattern does not compile.
    QVERIFY2(search.isValid(), qPrintable(search.errorMessage()));
    const ReplacementTemplate replacing(replacement, searchOptions.regularExpression);
    // An empty string means the replacement fits the pattern, for instance it names no group the
    // pattern lacks.
    QCOMPARE(replacementError(search, replacing), QString());
    // A from or to of -1 stands for the whole text, [0, text.size()).
    const ReplaceOutcome outcome = replaceAll(text, from < 0 ? 0 : from, to < 0 ? text.size() : to, search, replacing);
    QString result = text;
    // The replacement span is spliced back into a copy of the original to get the full result.
    result.replace(outcome.spanStart, outcome.spanEnd - outcome.spanStart, outcome.replaced);
    QCOMPARE(result, expected);
    QCOMPARE(int(outcome.count), count);
}

void TestTextReplace::invalidExpression_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing parenthesis")
        << "a(b" << "x" << "The regular expression \"a(b\" is not valid: missing closing parenthesis at offset 3.";
    QTest::newRow("nothing to repeat")
        << "*a" << "x" << "The regular expression \"*a\" is not valid: quantifier does not follow a repeatable item at offset 0.";
    QTest::newRow("group the expression lacks")
        << "(a)" << "\\2" << "The replacement refers to group 2, but the regular expression has only 1 group.";
}

void TestTextReplace::invalidExpression()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, message);

    const SearchOptions options = optionsFrom(QStringLiteral("r"));
    const TextSearch search(pattern, options);
    const ReplacementTemplate replacing(replacement, true);
    // The pattern's own error takes precedence, and the replacement is checked against the pattern
    // only when the pattern compiles.
    const QString error = search.errorMessage().isEmpty() ? replacementError(search, replacing) : search.errorMessage();
    QCOMPARE(error, message);
    // Nothing is found, so nothing can be replaced.
    const QString text = QStringLiteral("a(b *a (a)");
    // Only the two rows whose pattern does not compile reach this check. The group-count row's
    // pattern is valid.
    if (!search.isValid())
        QCOMPARE(replaceAll(text, 0, text.size(), search, replacing).count, 0);
}

void TestTextReplace::onlyTheSpanChanges()
{
    const QString text = QStringLiteral("head abc mid abc tail");
    const TextSearch search(QStringLiteral("abc"), SearchOptions());
    const ReplaceOutcome outcome = replaceAll(text, 0, text.size(), search, ReplacementTemplate(QStringLiteral("x"), false));
    // The span runs from the first match's start, 5, to the last match's end, 13 + 3 = 16, so
    // "head " and " tail" are left out.
    QCOMPARE(outcome.spanStart, 5);
    QCOMPARE(outcome.spanEnd, 16);
    QCOMPARE(outcome.replaced, QStringLiteral("x mid x"));
}

void TestTextReplace::placedReplacements()
{
    const QString text = QStringLiteral("a-bb-a");
    const TextSearch search(QStringLiteral("a|bb"), optionsFrom(QStringLiteral("r")));
    QList<PlacedReplacement> placed;
    replaceAll(text, 0, text.size(), search, ReplacementTemplate(QStringLiteral("[$0]"), true), &placed);
    // "[a]-[bb]-[a]"
    QCOMPARE(placed.size(), 3);
    const QList<qsizetype> places = {placed[0].start, placed[0].length, placed[1].start, placed[1].length,
                                     placed[2].start, placed[2].length};
    // The offsets are in the new text: "[a]" at 0 with length 3, "[bb]" at 4 with length 4, and
    // "[a]" at 9 with length 3.
    QCOMPARE(places, (QList<qsizetype>{0, 3, 4, 4, 9, 3}));
}

void TestTextReplace::matchExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("match");

    QTest::newRow("plain: the selection is the match") << "xabcx" << "abc" << "" << 1 << 3 << true;
    QTest::newRow("plain: case ignored") << "xABCx" << "abc" << "" << 1 << 3 << true;
    QTest::newRow("plain: a part of it") << "xabcx" << "abc" << "" << 1 << 2 << false;
    QTest::newRow("plain: not a whole word") << "xabcx" << "abc" << "w" << 1 << 3 << false;
    QTest::newRow("regex: the selection is the match") << "a123b" << "\\d+" << "r" << 1 << 3 << true;
    // At offset 1, "\d+" would take all three digits, so a selection of two is not an exact match.
    QTest::newRow("regex: the match would be longer") << "a123b" << "\\d+" << "r" << 1 << 2 << false;
    // "$" looks at the "c" after the selection, so "ab" does not match even though it fills the
    // selection.
    QTest::newRow("regex: anchors look past the selection") << "abc" << "ab$" << "r" << 0 << 2 << false;
}

void TestTextReplace::matchExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, match);

    QCOMPARE(TextSearch(pattern, optionsFrom(options)).matchExactly(text, start, length).found(), match);
}

void TestTextReplace::asciiLiteral_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("literal");

    QTest::newRow("plain ASCII, match case") << "footer" << "c" << QByteArray("footer");
    QTest::newRow("case ignored: ı and ſ upper-case to I and S") << "footer" << "" << QByteArray();
    QTest::newRow("non-ASCII") << "café" << "c" << QByteArray();
    QTest::newRow("regex") << "footer" << "cr" << QByteArray();
}

void TestTextReplace::asciiLiteral()
{
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QByteArray, literal);

    QCOMPARE(TextSearch(pattern, optionsFrom(options)).asciiLiteral(), literal);
}

void TestTextReplace::partsFindWhatOneSearchFinds_data()
{
    QTest::addColumn<QString>("pattern");

    QTest::newRow("^") << "^";
    QTest::newRow("$") << "$";
    QTest::newRow("a line end between anchors") << "$\\R^";
    QTest::newRow("a line end, then a line start") << "c$\\n?^d";
    QTest::newRow("empty lines") << "^$";
    QTest::newRow("blanks before a line end") << "[ \\t]+$";
    QTest::newRow("across lines, lazily") << "(?s)a.*?d";
    QTest::newRow("a run of lines") << "(?:^.*\\R){3}";
    QTest::newRow("lookbehind over a line end") << "(?<=\\n)a";
    QTest::newRow("lookahead to a CR LF") << "b(?=\\r\\n)";
    QTest::newRow("lookahead far on") << "y(?=[\\s\\S]*q)";
    QTest::newRow("word boundaries") << "\\b\\w+\\b";
    QTest::newRow("empty matches") << "a*";
    QTest::newRow("surrogate pairs") << ".😀.";
    QTest::newRow("end of text") << "\\w\\s*\\z";
}

// A regular expression runs over parts of the text; what it finds is what
// one search of the whole text finds, whatever falls on a part's edge.
// Searches from each of the first 300 places of a long line move the end
// of the first part over every kind of place in the lines after it: inside
// a line, after CR, between CR and LF, after a line end, inside a pair.
void TestTextReplace::partsFindWhatOneSearchFinds()
{
    QFETCH(QString, pattern);

    // 300 "x" characters come first, so each of the 300 start places lies inside one long line.
    QString text(300, u'x');
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("ab c\nd z\r\nc\r\ndy\t😀a\r\rb  \n\nx😀\ncd\r\n");
    text += QStringLiteral("q");
    // The oracle is one QRegularExpression over the whole text. (*ANYCRLF) makes CR, LF and CR LF
    // count as line ends for ^ and $ under MultilineOption.
    const QRegularExpression oracle(QStringLiteral("(*ANYCRLF)") + pattern, QRegularExpression::MultilineOption);
    const TextSearch search(pattern, optionsFrom(QStringLiteral("rc")));
    for (qsizetype from = 0; from < 300; ++from) {
        if (text[from].isLowSurrogate())
            continue;
        QList<QPair<qsizetype, qsizetype>> expected;
        QRegularExpressionMatchIterator matches = oracle.globalMatch(text, from);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype start = match.capturedStart();
            // The oracle can match an empty string between CR and LF, which TextSearch does not
            // report (see the "a* never splits CR LF" row), so such matches are dropped from the
            // expected list.
            const bool splitsCrLf =
                match.capturedLength() == 0 && start > 0 && text[start - 1] == u'\r' && text[start] == u'\n';
            if (!splitsCrLf)
                expected << qMakePair(start, match.capturedLength());
        }
        QList<QPair<qsizetype, qsizetype>> found;
        // The callback returns true after each match so that the search goes on.
        const SearchEnd end = search.forEachMatch(text, from, text.size(), [&found](const TextMatch &match) {
            found << qMakePair(match.start, match.length);
            return true;
        });
        // Finished means the whole range was searched without a cancel.
        QCOMPARE(end.status, SearchEnd::Finished);
        QVERIFY2(found == expected, qPrintable(QStringLiteral("from %1").arg(from)));
    }
}

// Between parts of a few lines a cancel takes effect: 20,000 lines on which
// (a+)+b|c takes a millisecond each are left after the first match.
void TestTextReplace::cancelStopsWithinAFewLines()
{
    QString text;
    // Each line is "c", 17 "a" characters, "!" and LF. The only "b" is at the very end, so (a+)+b
    // backtracks heavily on every run of a's before it fails.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("c") + QString(17, u'a') + QStringLiteral("!\n");
    text += u'b';
    const TextSearch search(QStringLiteral("(a+)+b|c"), optionsFrom(QStringLiteral("rc")));
    std::atomic<bool> cancel = false;
    int visited = 0;
    // The first match, the "c" at offset 0, sets the flag. Any later match would raise visited
    // above 1.
    const auto cancelAtOnce = [&](const TextMatch &) {
        ++visited;
        cancel = true;
        return true;
    };
    // The flag is passed by pointer. Cancelled status and a single visit show that the search
    // stopped before the "c" of the next line.
    const SearchEnd end = search.forEachMatch(text, 0, text.size(), cancelAtOnce, &cancel);
    QCOMPARE(end.status, SearchEnd::Cancelled);
    QCOMPARE(visited, 1);
}

QTEST_GUILESS_MAIN(TestTextReplace)
#include "tst_textreplace.moc"

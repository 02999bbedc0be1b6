/*
 * Checks the fuzzy path matching behind quick open. rankPaths takes a FuzzyPathList, a query and
 * RankBoosts, and returns a Ranking: indexes into the list, best first, plus a count of every path
 * that matched. FuzzyMatcher gives one text's score and matched positions. The rows pin down the
 * scoring rules: query letters in order, case ignored unless the query has an upper-case letter,
 * bonuses for runs and word starts, the file name before folders, and ties broken by length, then
 * name. FuzzyPathList is also changed in place by add and remove, and parseQuickOpenQuery splits a
 * trailing line number off the typed text.
 */
#include "core/files/FuzzyMatch.h"

#include <QtTest>

#include <climits>

class tst_FuzzyMatch : public QObject
{
    Q_OBJECT

private slots:
    void ranking_data();
    void ranking();
    void positions_data();
    void positions();
    void limitKeepsTheBestAndCountsAll();
    void listKeptCurrent();
    void quickOpenQuery_data();
    void quickOpenQuery();
};

void tst_FuzzyMatch::ranking_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("expected");

    // An empty list, for rows without open or recent paths.
    const QStringList none;
    QTest::newRow("letters in order, not adjacent")
        << QStringList{"css/site.css", "js/app.js", "index.html"} << "ixh" << none << none
        << QStringList{"index.html"};
    // "ba.txt" holds both letters, but not a before b, so it is left out.
    QTest::newRow("order matters") << QStringList{"ab.txt", "ba.txt"} << "ab" << none << none
                                   << QStringList{"ab.txt"};
    QTest::newRow("no match") << QStringList{"a.txt", "b.txt"} << "z" << none << none << QStringList{};
    QTest::newRow("lower-case query ignores case")
        << QStringList{"src/Readme.md", "src/read.c"} << "read" << none << none
        << QStringList{"src/read.c", "src/Readme.md"};
    QTest::newRow("an upper-case letter makes case count")
        << QStringList{"src/read.c", "src/Readme.md"} << "Read" << none << none << QStringList{"src/Readme.md"};
    // A lower-case ü matches Ü as well, while the plain u of "uber" does not match ü.
    QTest::newRow("case is ignored beyond ASCII too")
        << QStringList{"docs/Über.html", "docs/uber.html"} << "über" << none << none
        << QStringList{"docs/Über.html"};
    // The capital Ü makes case count, so "über.html" is left out.
    QTest::newRow("an upper-case letter beyond ASCII makes case count")
        << QStringList{"docs/über.html", "docs/Über.html"} << "Üb" << none << none
        << QStringList{"docs/Über.html"};
    // In "thread.c" the four letters sit together; in "rxexaxd.c" a letter stands between each.
    // The run wins even though it does not start the name.
    QTest::newRow("consecutive letters beat gaps")
        << QStringList{"src/rxexaxd.c", "src/thread.c"} << "read" << none << none
        << QStringList{"src/thread.c", "src/rxexaxd.c"};
    // The B of fooBar is a hump and starts a word; the b inside fabric does not.
    QTest::newRow("camelCase hump is a word start")
        << QStringList{"src/fabric.js", "src/fooBar.js"} << "fb" << none << none
        << QStringList{"src/fooBar.js", "src/fabric.js"};
    // Each b after a separator starts a word, so "fumble", whose b sits inside the word, comes
    // last.
    QTest::newRow("underscore, dash and dot start words")
        << QStringList{"lib/fumble.js", "lib/fu_b.js", "lib/f-b.js", "lib/f.b.js"} << "fb" << none << none
        << QStringList{"lib/f-b.js", "lib/f.b.js", "lib/fu_b.js", "lib/fumble.js"};
    // "lib/main.c" wins although "main/a.c" is shorter, since its match lies in the file name.
    QTest::newRow("file name beats a shorter folder match")
        << QStringList{"main/a.c", "lib/main.c"} << "main" << none << none
        << QStringList{"lib/main.c", "main/a.c"};
    // Every placing of the letters is weighed. Taking the first a of "xa_ab.txt" leaves a gap, but
    // the later "ab" after the underscore is a word-start run and beats "yab.txt".
    QTest::newRow("the best fit counts, not the first")
        << QStringList{"xa_ab.txt", "yab.txt"} << "ab" << none << none
        << QStringList{"xa_ab.txt", "yab.txt"};
    // Four equal scores: "ab.c" is shortest, and the rest share a length and sort by code unit, so
    // "X" comes before "x".
    QTest::newRow("equal scores: shorter path, then alphabetical")
        << QStringList{"y/ab.c", "x/ab.c", "ab.c", "X/ab.c"} << "ab" << none << none
        << QStringList{"ab.c", "X/ab.c", "x/ab.c", "y/ab.c"};
    // Open paths lead whatever the others score. Among them, "admin/index.php" has "ind" at a word
    // start, while "zindex.txt" has it inside a word.
    QTest::newRow("open files first, by score among themselves")
        << QStringList{"index.html", "admin/find.js", "admin/index.php", "zindex.txt"} << "ind"
        << QStringList{"zindex.txt", "admin/index.php"} << none
        << QStringList{"admin/index.php", "zindex.txt", "index.html", "admin/find.js"};
    // "c.html" is both open and recent and counts as open; "d.html" is only recent.
    QTest::newRow("open, then recent, then the rest")
        << QStringList{"a.html", "b.html", "c.html", "d.html"} << "html" << QStringList{"c.html"}
        << QStringList{"d.html", "c.html"} << QStringList{"c.html", "d.html", "a.html", "b.html"};
    // "b.js" is open but holds no "css", so the boost cannot bring it in.
    QTest::newRow("boosts lift only paths that fit")
        << QStringList{"a.css", "b.js"} << "css" << QStringList{"b.js"} << none << QStringList{"a.css"};
    // With an empty query every path matches: the open path leads, then the rest by length, then
    // by name.
    QTest::newRow("empty query lists all by group, length, name")
        << QStringList{"long/name.txt", "b.txt", "a.txt", "open/z.txt"} << "" << QStringList{"open/z.txt"} << none
        << QStringList{"open/z.txt", "a.txt", "b.txt", "long/name.txt"};
}

void tst_FuzzyMatch::ranking()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, query);
    QFETCH(QStringList, open);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, expected);
    RankBoosts boosts;
    boosts.open = QSet<QString>(open.begin(), open.end());
    boosts.recent = QSet<QString>(recent.begin(), recent.end());
    // Each RankedPath keeps the index of its path in the list handed in, so the test maps it back
    // through paths.
    const Ranking ranking = rankPaths(FuzzyPathList(paths), query, boosts);
    QStringList actual;
    for (const RankedPath &ranked : ranking.paths)
        actual << paths[ranked.index];
    QCOMPARE(actual, expected);
    // With no limit, matched equals the number of paths returned.
    QCOMPARE(ranking.matched, expected.size());
}

void tst_FuzzyMatch::positions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("expected");

    // "src/" takes indexes 0 to 3, so f is at 4 and the hump B at 7.
    QTest::newRow("camelCase") << "fb" << "src/fooBar.js" << QList<qsizetype>{4, 7};
    // The folder "main" at 0 to 3 is passed over for the file name at 9 to 12.
    QTest::newRow("a run in the file name, not the folder")
        << "main" << "main/lib/main.c" << QList<qsizetype>{9, 10, 11, 12};
    QTest::newRow("a word start later, not the first letter")
        << "ab" << "xa_ab" << QList<qsizetype>{3, 4};
    QTest::newRow("a run inside a word") << "read" << "src/thread.c" << QList<qsizetype>{6, 7, 8, 9};
    // R at 0, then the m after the dot at 7, rather than the M at 4 inside the word "README".
    QTest::newRow("ignoring case") << "rm" << "README.md" << QList<qsizetype>{0, 7};
    // An empty query still matches, with no positions.
    QTest::newRow("empty query") << "" << "a.txt" << QList<qsizetype>{};
}

void tst_FuzzyMatch::positions()
{
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, expected);
    const FuzzyMatcher matcher(query);
    const std::optional<FuzzyMatcher::Match> match = matcher.match(text);
    QVERIFY(match);
    QCOMPARE(match->positions, expected);
    // The score that match gives agrees with the one score() gives alone.
    QCOMPARE(match->score, *matcher.score(text));
}

// Enough paths to be scored in slices on several threads.
void tst_FuzzyMatch::limitKeepsTheBestAndCountsAll()
{
    QStringList paths;
    // Each of these 30000 paths holds "page" in both its folder and its file name.
    for (int i = 0; i < 30000; ++i)
        paths << QStringLiteral("dir%1/page%1.html").arg(i);
    paths << QStringLiteral("page.html") << QStringLiteral("other.css");
    // With limit 3 only three entries come back, but matched counts every hit: 30000 plus
    // "page.html", while "other.css" has no p.
    const Ranking ranking = rankPaths(FuzzyPathList(paths), u"page", {}, 3);
    QCOMPARE(ranking.matched, 30001);
    QCOMPARE(ranking.paths.size(), 3);
    // "page.html" is the shortest. dir0 to dir9 then tie at 15 characters, and by name dir0 and
    // dir1 come next.
    QCOMPARE(paths[ranking.paths[0].index], QStringLiteral("page.html"));
    QCOMPARE(paths[ranking.paths[1].index], QStringLiteral("dir0/page0.html"));
    QCOMPARE(paths[ranking.paths[2].index], QStringLiteral("dir1/page1.html"));
}

namespace {

// Every path at its index, folded as a new list folds it.
void verifyConsistent(const FuzzyPathList &list)
{
    // A list built anew from the same paths is the reference for folding and masks.
    const FuzzyPathList fresh(list.paths());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // indexOf must find each path at the index where it now sits.
        QCOMPARE(list.indexOf(list.paths()[i]), i);
        QCOMPARE(list.folded(i), fresh.folded(i));
        QCOMPARE(list.mask(i), fresh.mask(i));
    }
}

} // namespace

void tst_FuzzyMatch::listKeptCurrent()
{
    FuzzyPathList list({"a/b/one.html", "a/b/c/two.html", "a/three.css", "Four.js", "a/bee.js"});
    // add returns true for a path the list did not hold, and false for one it holds already.
    QVERIFY(list.add(QStringLiteral("a/b/Five.HTML")));
    QVERIFY(!list.add(QStringLiteral("Four.js")));
    verifyConsistent(list);
    // holdsFolder is true for a folder above a held path, and false for a file's own path.
    QVERIFY(list.holdsFolder(QStringLiteral("a/b/c")));
    QVERIFY(!list.holdsFolder(QStringLiteral("a/b/one.html")));

    // A folder goes with all below it, and only that: a/bee.js starts with "a/b" too.
    QCOMPARE(list.remove(QStringLiteral("a/b")), 3);
    QVERIFY(!list.holdsFolder(QStringLiteral("a/b")));
    QVERIFY(!list.holdsFolder(QStringLiteral("a/b/c")));
    QVERIFY(list.holdsFolder(QStringLiteral("a")));
    // remove returns how many paths went: one for a file, zero for a path not held.
    QCOMPARE(list.remove(QStringLiteral("Four.js")), 1);
    QCOMPARE(list.remove(QStringLiteral("gone.js")), 0);
    verifyConsistent(list);
    // Sorted before comparing, since the test does not rely on the order remove leaves.
    QStringList left = list.paths();
    left.sort();
    QCOMPARE(left, QStringList({"a/bee.js", "a/three.css"}));

    // A folder removed and made again is new to the list.
    QCOMPARE(list.remove(QStringLiteral("a")), 2);
    QVERIFY(!list.holdsFolder(QStringLiteral("a")));
    QVERIFY(list.add(QStringLiteral("a/new.js")));
    QVERIFY(list.holdsFolder(QStringLiteral("a")));
    // Ranking the changed list still finds the new path at its new index.
    const Ranking ranking = rankPaths(list, u"new");
    QCOMPARE(ranking.matched, 1);
    QCOMPARE(list.paths()[ranking.paths[0].index], QStringLiteral("a/new.js"));
}

void tst_FuzzyMatch::quickOpenQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("line");

    QTest::newRow("name only") << "index.html" << "index.html" << 0;
    QTest::newRow("name and line") << "index.html:12" << "index.html" << 12;
    QTest::newRow("colon typed, number not yet") << "index.html:" << "index.html" << 0;
    // A colon at the start leaves an empty pattern with a line.
    QTest::newRow("line alone") << ":5" << "" << 5;
    QTest::newRow("blanks around") << "  idx :7 " << "idx" << 7;
    // "b" is no number, so the colon stays in the pattern.
    QTest::newRow("colon inside a name") << "a:b" << "a:b" << 0;
    // The minus sign makes "-3" no number, so nothing is split off.
    QTest::newRow("negative is no line") << "x:-3" << "x:-3" << 0;
    // Zero is split off like any number, but stands for no line.
    QTest::newRow("line zero asks for none") << "x:0" << "x" << 0;
    // A number past the range of int is clamped to INT_MAX.
    QTest::newRow("huge number goes to the end") << "x:99999999999999999999" << "x" << INT_MAX;
    // Only the text after the last colon is read as the line.
    QTest::newRow("last colon counts") << "a:1:2" << "a:1" << 2;
}

void tst_FuzzyMatch::quickOpenQuery()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, line);
    const QuickOpenQuery query = parseQuickOpenQuery(text);
    QCOMPARE(query.pattern, pattern);
    QCOMPARE(query.line, line);
}

QTEST_APPLESS_MAIN(tst_FuzzyMatch)
#include "tst_fuzzymatch.moc"

/*
 * Checks pure line helpers. coveredLines turns a selection's ends into the span of lines it
 * touches, and mergedSpans sorts and merges such spans. swappedBlocks exchanges two neighbouring
 * blocks of lines, duplicatedLines repeats a block, and joinedLines makes a block into one line.
 * Blocks are passed as text with their line ends, and the rows check mixes of LF, CR LF and CR, as
 * well as a last line without an end. The free functions are called with :: because the slots of
 * the same names hide them inside the class.
 */
#include "core/editing/LineOperations.h"

#include <QtTest>

class TestLineOperations : public QObject
{
    Q_OBJECT

private slots:
    void coveredLines_data();
    void coveredLines();
    void mergedSpans();
    void swappedBlocks_data();
    void swappedBlocks();
    void duplicatedLines_data();
    void duplicatedLines();
    void joinedLines_data();
    void joinedLines();
};

void TestLineOperations::coveredLines_data()
{
    QTest::addColumn<int>("startLine");
    QTest::addColumn<int>("endLine");
    QTest::addColumn<int>("endColumn");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("caret") << 3 << 3 << 5 << 3 << 3;
    QTest::newRow("caret at a line's start") << 3 << 3 << 0 << 3 << 3;
    QTest::newRow("within two lines") << 1 << 2 << 4 << 1 << 2;
    // A selection that ends at column 0 of a later line leaves that line out. When start and end
    // are on one line, that line stays, even at column 0.
    QTest::newRow("ends at the start of a line: left out") << 1 << 3 << 0 << 1 << 2;
    QTest::newRow("one whole line by Shift+Down") << 4 << 5 << 0 << 4 << 4;
}

void TestLineOperations::coveredLines()
{
    QFETCH(int, startLine);
    QFETCH(int, endLine);
    QFETCH(int, endColumn);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(::coveredLines(startLine, endLine, endColumn), (LineSpan{first, last}));
}

void TestLineOperations::mergedSpans()
{
    QCOMPARE(::mergedSpans({}), QList<LineSpan>{});
    // Out of order, overlapping, touching and apart.
    QCOMPARE(::mergedSpans({{9, 9}, {2, 4}, {3, 3}, {5, 6}, {12, 13}}),
             (QList<LineSpan>{{2, 6}, {9, 9}, {12, 13}}));
}

void TestLineOperations::swappedBlocks_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("firstOffset");
    // The expected text is the second block followed by the first. firstOffset is where the first
    // block now begins, for example 4 after "bc" and CR LF.
    QTest::newRow("LF lines") << "a\n" << "b\n" << "b\na\n" << 2;
    QTest::newRow("CR LF lines") << "a\r\n" << "bc\r\n" << "bc\r\na\r\n" << 4;
    QTest::newRow("CR lines") << "a\r" << "b\r" << "b\ra\r" << 2;
    // When the second block ends the document without a line end, the first block's end moves to
    // it. "b" gets CR LF, and "a" becomes the new last line at offset 3.
    QTest::newRow("second ends the document: takes the first's end") << "a\r\n" << "b" << "b\r\na" << 3;
    QTest::newRow("several lines end the document") << "a\n" << "b\nc" << "b\nc\na" << 4;
    QTest::newRow("each line keeps its own end") << "a\r\n" << "b\n" << "b\na\r\n" << 2;
    QTest::newRow("empty lines") << "\r\n" << "x\r\n" << "x\r\n\r\n" << 3;
    // An empty last line is handled the same way: it gets the LF, and "a" starts at 1.
    QTest::newRow("empty last line") << "a\n" << "" << "\na" << 1;
}

void TestLineOperations::swappedBlocks()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    QFETCH(int, firstOffset);
    const SwappedBlocks swapped = ::swappedBlocks(first, second);
    QCOMPARE(swapped.text, expected);
    QCOMPARE(swapped.firstOffset, firstOffset);
}

void TestLineOperations::duplicatedLines_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("expected");
    // A block that ends with a line end is repeated as it is. The lineEnd argument only parts a
    // block without one from its copy.
    QTest::newRow("CR LF line") << "a\r\n" << "\n" << "a\r\na\r\n";
    QTest::newRow("CR line") << "a\r" << "\n" << "a\ra\r";
    QTest::newRow("several lines") << "a\nb\n" << "\r\n" << "a\nb\na\nb\n";
    QTest::newRow("last line: parted by Enter's line end") << "x" << "\r\n" << "x\r\nx";
    QTest::newRow("lines ending the document") << "a\rb" << "\r" << "a\rb\ra\rb";
    // An empty last line gets just the given line end.
    QTest::newRow("empty last line") << "" << "\n" << "\n";
}

void TestLineOperations::duplicatedLines()
{
    QFETCH(QString, block);
    QFETCH(QString, lineEnd);
    QFETCH(QString, expected);
    QCOMPARE(::duplicatedLines(block, lineEnd), expected);
}

void TestLineOperations::joinedLines_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");
    // Lines are joined with one space. Each later line loses its leading blanks, each line before
    // a join loses its trailing ones, and only the final line end remains.
    QTest::newRow("two LF lines") << "a\nb\n" << "a b\n";
    QTest::newRow("CR LF, indentation goes") << "<p>\r\n    text\r\n" << "<p> text\r\n";
    QTest::newRow("CR lines, trailing blanks go") << "a \t\rb\r" << "a b\r";
    QTest::newRow("last line of the document") << "a\r\n\tb" << "a b";
    QTest::newRow("empty line: no space") << "a\n\nb\n" << "a b\n";
    QTest::newRow("blank line: nothing of it") << "a\n   \nb" << "a b";
    // An empty first line adds no leading space, so the result starts at "b".
    QTest::newRow("first line empty") << "\n  b\n" << "b\n";
    QTest::newRow("first line's indentation stays") << "  a\nb\n" << "  a b\n";
    QTest::newRow("last line's trailing blanks stay") << "a\nb  \n" << "a b  \n";
    QTest::newRow("mixed line ends: the last one stays") << "a\r\nb\nc\r" << "a b c\r";
    QTest::newRow("one line") << "a\n" << "a\n";
}

void TestLineOperations::joinedLines()
{
    QFETCH(QString, block);
    QFETCH(QString, expected);
    QCOMPARE(::joinedLines(block), expected);
}

QTEST_APPLESS_MAIN(TestLineOperations)
#include "tst_lineoperations.moc"

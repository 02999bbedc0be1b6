/*
 * Tests LspText, which converts between string indices and protocol line and character positions.
 * It counts characters in UTF-16 units and treats CR LF, a lone CR and a lone LF each as one line
 * break. replace edits the text, keeps the line table current and returns the change to send, with
 * its range measured in the text before the edit. The checks compare each conversion both ways,
 * clamp positions past a line's end, widen edits that split a CR LF pair, and check many random
 * edits against a table rebuilt from scratch.
 */
#include "core/lsp/LspText.h"

#include <QRandomGenerator>
#include <QtTest>

class tst_LspText : public QObject
{
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void indexClampsToLineEnd_data();
    void indexClampsToLineEnd();
    void replaceReportsTheOldRange();
    void editInsideCrLfTakesThePair_data();
    void editInsideCrLfTakesThePair();
    void randomEditsKeepLineTable();
};

void tst_LspText::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");

    QTest::newRow("start") << QStringLiteral("ab\ncd") << 0 << 0 << 0;
    QTest::newRow("after LF") << QStringLiteral("ab\ncd") << 3 << 1 << 0;
    QTest::newRow("CR LF is one break") << QStringLiteral("ab\r\ncd") << 5 << 1 << 1;
    QTest::newRow("lone CR") << QStringLiteral("ab\rcd") << 4 << 1 << 1;
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << 3 << 2 << 0;
    // An index at the end of text that ends with a break is on a new, empty line.
    QTest::newRow("end after break") << QStringLiteral("a\r\n") << 3 << 1 << 0;
    QTest::newRow("end after lone CR") << QStringLiteral("a\r") << 2 << 1 << 0;
    // U+1F600 is two UTF-16 units, as the protocol counts it.
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600x\ny") << 2 << 0 << 2;
}

void tst_LspText::positions()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, line);
    QFETCH(int, character);

    const LspText lsp(text);
    QCOMPARE(lsp.position(index), (LspPosition{line, character}));
    // Each row is checked both ways: index to position, and position back to index.
    QCOMPARE(lsp.index({line, character}), index);
}

void tst_LspText::indexClampsToLineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("index");

    // A character past the line's end clamps to the index of the line break. For CR LF that is the
    // CR at 2, never the point between CR and LF.
    QTest::newRow("past LF") << QStringLiteral("ab\ncd") << 0 << 9 << 2;
    QTest::newRow("past CR LF") << QStringLiteral("ab\r\ncd") << 0 << 9 << 2;
    QTest::newRow("past lone CR") << QStringLiteral("ab\rcd") << 0 << 9 << 2;
    // On the last line, and for lines past the end, the index clamps to the text's end, 5.
    QTest::newRow("past last line") << QStringLiteral("ab\ncd") << 1 << 9 << 5;
    QTest::newRow("line past the end") << QStringLiteral("ab\ncd") << 7 << 0 << 5;
}

void tst_LspText::indexClampsToLineEnd()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(int, index);
    QCOMPARE(LspText(text).index({line, character}), index);
}

void tst_LspText::replaceReportsTheOldRange()
{
    LspText lsp(QStringLiteral("one\r\ntwo\r\nthree"));
    const QJsonObject change = lsp.replace(7, 6, QStringLiteral("X\nY"));
    QCOMPARE(change[QStringLiteral("text")].toString(), QStringLiteral("X\nY"));
    QCOMPARE(LspText::fromJson(change[QStringLiteral("range")][QStringLiteral("start")]), (LspPosition{1, 2}));
    QCOMPARE(LspText::fromJson(change[QStringLiteral("range")][QStringLiteral("end")]), (LspPosition{2, 3}));
    QCOMPARE(lsp.text(), QStringLiteral("one\r\ntwX\nYee"));
    QCOMPARE(lsp.lineCount(), 3);
}

void tst_LspText::editInsideCrLfTakesThePair_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("fromCharacter");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<QString>("sent");

    // "ab\r\ncd": index 3 lies between CR and LF.
    QTest::newRow("insert between") << 3 << 0 << "x" << 2 << 1 << "\rx\n";
    // Removing the CR leaves "ab\ncd"; the change still spans the old pair and sends "\n".
    QTest::newRow("remove the CR") << 2 << 1 << "" << 2 << 1 << "\n";
    QTest::newRow("remove the LF") << 3 << 1 << "" << 2 << 1 << "\r";
    // Replacing "b" and the CR with "y" starts at (0,1) and widens past the LF, so it sends "y\n".
    QTest::newRow("replace up to between") << 1 << 2 << "y" << 1 << 1 << "y\n";
}

void tst_LspText::editInsideCrLfTakesThePair()
{
    QFETCH(int, start);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(int, fromCharacter);
    QFETCH(int, toLine);
    QFETCH(QString, sent);

    LspText lsp(QStringLiteral("ab\r\ncd"));
    QString expected = lsp.text();
    // The expected text is the same edit applied by QString::replace.
    expected.replace(start, removed, inserted);
    const QJsonObject change = lsp.replace(start, removed, inserted);
    QCOMPARE(lsp.text(), expected);
    QCOMPARE(change[QStringLiteral("text")].toString(), sent);
    QCOMPARE(LspText::fromJson(change[QStringLiteral("range")][QStringLiteral("start")]), (LspPosition{0, fromCharacter}));
    QCOMPARE(LspText::fromJson(change[QStringLiteral("range")][QStringLiteral("end")]).line, toLine);
}

// Edits that join and split CR LF pairs: after each, the table kept by edits
// matches one built from the text afresh.
void tst_LspText::randomEditsKeepLineTable()
{
    // A fixed seed makes any failing sequence repeat from run to run.
    QRandomGenerator random(26);
    const QStringList pieces{QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("a"),
                             QStringLiteral("bc"), QString()};
    LspText kept(QStringLiteral("a\r\nb\rc\nd"));
    for (int round = 0; round < 2000; ++round) {
        const int size = int(kept.text().size());
        // start may equal the size (an append), and removed never runs past the end, with at most
        // three characters taken.
        const int start = random.bounded(size + 1);
        const int removed = random.bounded(qMin(3, size - start) + 1);
        // The pieces include CR, LF, CR LF and an empty string, so edits join, split and delete
        // line breaks.
        kept.replace(start, removed, pieces.at(random.bounded(int(pieces.size()))));
        const LspText fresh(kept.text());
        QCOMPARE(kept.lineCount(), fresh.lineCount());
        // Every index is compared, including the one at the end of the text.
        for (int i = 0; i <= kept.text().size(); ++i)
            QCOMPARE(kept.position(i), fresh.position(i));
    }
}

QTEST_GUILESS_MAIN(tst_LspText)
#include "tst_lsptext.moc"

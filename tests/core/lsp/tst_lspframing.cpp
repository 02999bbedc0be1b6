/*
 * Feeds LspFramer byte arrays as if they came from separate pipe reads, and checks which message
 * bodies it returns and how many problems it reports. Rows cover messages split anywhere, header
 * case and extra headers, noise or bad headers before a valid message, and a body that is not yet
 * complete. A framer with a 100-byte limit shows an oversized body dropped while its bytes stream
 * in, with the next message still found.
 */
#include "core/lsp/LspFraming.h"

#include <QtTest>

class tst_LspFraming : public QObject
{
    Q_OBJECT

private slots:
    void feed_data();
    void feed();
    void hugeBodyIsSkippedAsItStreams();
};

void tst_LspFraming::feed_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("bodies");
    QTest::addColumn<int>("problems");

    const QByteArray a = LspFramer::frame("{\"a\":1}");
    const QByteArray b = LspFramer::frame("{\"b\":2}");
    QTest::newRow("one message") << QByteArrayList{a} << QByteArrayList{"{\"a\":1}"} << 0;
    QTest::newRow("two in one read") << QByteArrayList{a + b} << QByteArrayList{"{\"a\":1}", "{\"b\":2}"} << 0;
    QByteArrayList bytes;
    for (char c : a + b)
        bytes << QByteArray(1, c);
    QTest::newRow("byte by byte") << bytes << QByteArrayList{"{\"a\":1}", "{\"b\":2}"} << 0;
    // Splits a after 9 bytes and b after 20, with the middle read joining the end of a to the
    // start of b.
    QTest::newRow("split in the header") << QByteArrayList{a.left(9), a.mid(9) + b.left(20), b.mid(20)}
                                         << QByteArrayList{"{\"a\":1}", "{\"b\":2}"} << 0;
    QTest::newRow("content type and case") << QByteArrayList{"content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"}
                                           << QByteArrayList{"{}"} << 0;
    // Noise up to a blank line is one problem, and the framed message after it still comes out.
    QTest::newRow("noise before a message") << QByteArrayList{"garbage\r\n\r\n" + a} << QByteArrayList{"{\"a\":1}"} << 1;
    QTest::newRow("header without length") << QByteArrayList{"Content-Type: x\r\n\r\n{}" + b}
                                           << QByteArrayList{"{\"b\":2}"} << 1;
    QTest::newRow("length not a number") << QByteArrayList{"Content-Length: ten\r\n\r\n{}" + b}
                                         << QByteArrayList{"{\"b\":2}"} << 1;
    // 2000 bytes with no blank line count as one problem, and the framer finds the message in the
    // next read.
    QTest::newRow("noise without header end") << QByteArrayList{QByteArray(2000, 'z'), a}
                                              << QByteArrayList{"{\"a\":1}"} << 1;
    // One byte short: nothing is returned and nothing is reported while the framer waits for more.
    QTest::newRow("body not yet complete") << QByteArrayList{a.chopped(1)} << QByteArrayList{} << 0;
}

void tst_LspFraming::feed()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, bodies);
    QFETCH(int, problems);

    LspFramer framer;
    QByteArrayList got;
    QStringList reported;
    for (const QByteArray &read : reads) {
        const LspFramer::Output out = framer.feed(read);
        got << out.bodies;
        reported << out.problems;
    }
    QCOMPARE(got, bodies);
    // Only the number of problems is compared, not their text.
    QCOMPARE(reported.size(), problems);
}

void tst_LspFraming::hugeBodyIsSkippedAsItStreams()
{
    // A limit of 100 against a declared length of 250: the first 120 bytes are reported once, and
    // the next read's 130 are skipped without a report, so 120 + 130 = 250 ends the body exactly
    // where the framed {} begins.
    LspFramer framer(100);
    LspFramer::Output out = framer.feed("Content-Length: 250\r\n\r\n" + QByteArray(120, 'x'));
    QCOMPARE(out.problems.size(), 1);
    QVERIFY(out.bodies.isEmpty());
    out = framer.feed(QByteArray(130, 'x') + LspFramer::frame("{}"));
    QCOMPARE(out.bodies, QByteArrayList{"{}"});
    QVERIFY(out.problems.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LspFraming)
#include "tst_lspframing.moc"

/*
 * Checks, row by row, what undecodableBytes reports for bytes read in a given encoding: how many
 * bytes the decoded text does not hold, and the offset, 1-based line and value of the first of
 * them. When nothing is undecodable it expects offset -1 with line and byte 0. found also requires
 * that decoding and then encoding in the same encoding gives different bytes exactly when that
 * count is above zero.
 */
#include "core/files/UndecodableBytes.h"

#include <QtTest>

// Which bytes of a file a text read in a chosen encoding does not hold.
class tst_UndecodableBytes : public QObject
{
    Q_OBJECT

private slots:
    void found_data();
    void found();
};

void tst_UndecodableBytes::found_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("byte");
    // Rows where nothing is undecodable expect offset -1 and line and byte 0, the values found
    // compares against when count is 0.
    QTest::newRow("valid UTF-8") << QByteArray("a\xc3\xa4") << TextEncoding::Utf8 << qsizetype(0) << qsizetype(-1) << 0
                                 << 0;
    QTest::newRow("Windows-1252 read as UTF-8") << QByteArray("a\r\nb\xfc\xe9") << TextEncoding::Utf8 << qsizetype(2)
                                                << qsizetype(4) << 2 << 0xFC;
    QTest::newRow("sequence cut off at the end") << QByteArray("ab\xe2\x82") << TextEncoding::Utf8 << qsizetype(2)
                                                 << qsizetype(2) << 1 << 0xE2;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << TextEncoding::Utf8 << qsizetype(3)
                                       << qsizetype(0) << 1 << 0xED;
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80z") << TextEncoding::Utf8 << qsizetype(2) << qsizetype(0) << 1
                                  << 0xC0;
    QTest::newRow("UTF-8 with BOM, lone CR lines") << QByteArray("\xef\xbb\xbf" "a\rb\r\xff") << TextEncoding::Utf8Bom
                                                   << qsizetype(1) << qsizetype(7) << 3 << 0xFF;
    QTest::newRow("UTF-16 LE, odd length") << QByteArray("\xff\xfe" "a\0\n\0b", 7) << TextEncoding::Utf16LE
                                           << qsizetype(1) << qsizetype(6) << 2 << 0x62;
    QTest::newRow("UTF-16 BE, even length") << QByteArray("\xfe\xff\0a", 4) << TextEncoding::Utf16BE << qsizetype(0)
                                            << qsizetype(-1) << 0 << 0;
    QTest::newRow("Windows-1252 reads every byte") << QByteArray("\x81\xff\x00", 3) << TextEncoding::Windows1252
                                                   << qsizetype(0) << qsizetype(-1) << 0 << 0;
}

void tst_UndecodableBytes::found()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, offset);
    QFETCH(int, line);
    QFETCH(int, byte);
    const UndecodableBytes found = undecodableBytes(bytes, encoding);
    QCOMPARE(found.count, count);
    QCOMPARE(found.firstOffset, offset);
    QCOMPARE(found.firstLine, line);
    // The cast lets QCOMPARE see two ints, since the column holds the byte as int.
    QCOMPARE(int(found.firstByte), byte);
    // Exactly then does the text not give the bytes back.
    QCOMPARE(encodeText(decodeText(bytes, encoding), encoding) != bytes, count > 0);
}

QTEST_GUILESS_MAIN(tst_UndecodableBytes)
#include "tst_undecodablebytes.moc"

/*
 * Checks the single-byte code page conversion in both directions, and the atomic file write beside
 * it. Decoding maps each byte to one character and encoding maps it back, so a 256-byte fixture
 * must survive the round trip unchanged. Characters the code page lacks are reported by
 * firstUnencodable and written as '?', one per UTF-16 unit. The atomic write must leave the
 * previous contents in place when the new file cannot be created.
 */
#include "core/files/CodePage.h"
#include "core/files/DocumentFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_CodePage : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void knownLetters_data();
    void knownLetters();
    void unencodableCharacters_data();
    void unencodableCharacters();
    void atomicWriteKeepsOldFileOnFailure();
};

void tst_CodePage::everyByteRoundTrips()
{
    QFile fixture(QStringLiteral(QUILLET_TEST_DATA "/files/all-bytes.bin"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    // The fixture must be exactly 256 bytes, decode to 256 characters (one per byte), and have
    // none reported as unencodable.
    QCOMPARE(bytes.size(), 256);
    const QString text = decodeWindows1252(bytes);
    QCOMPARE(text.size(), 256);
    QCOMPARE(firstUnencodable(text), -1);
    QCOMPARE(encodeWindows1252(text), bytes);
}

void tst_CodePage::knownLetters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("a umlaut, o umlaut") << QByteArray("\xe4\xf6") << QStringLiteral("\u00e4\u00f6");
    QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("\u20ac");
    // Bytes the code page leaves undefined decode to the C1 control of the same value and encode
    // back to that byte.
    QTest::newRow("undefined bytes") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                     << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("line ends unchanged") << QByteArray("a\r\nb\nc\r") << QStringLiteral("a\r\nb\nc\r");
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
}

void tst_CodePage::knownLetters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeWindows1252(bytes), text);
    QCOMPARE(encodeWindows1252(text), bytes);
}

void tst_CodePage::unencodableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("greek letter") << QStringLiteral("ab\u03b1c") << 2 << QByteArray("ab?c");
    // U+0080 has no byte of its own, because 0x80 is taken by the euro sign, so it is reported at
    // index 0 and written as '?'.
    QTest::newRow("C1 control without a byte") << QStringLiteral("\u0080x") << 0 << QByteArray("?x");
    // The emoji is a surrogate pair of two UTF-16 units, so the first bad unit is at index 1 and
    // each unit becomes its own '?'.
    QTest::newRow("emoji is one character per unit")
        << QStringLiteral("x\U0001F600") << 1 << QByteArray("x??");
    QTest::newRow("all representable") << QStringLiteral("\u20ac\u00ff") << -1 << QByteArray("\x80\xff");
}

void tst_CodePage::unencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(QByteArray, written);
    QCOMPARE(firstUnencodable(text), first);
    QCOMPARE(encodeWindows1252(text), written);
}

void tst_CodePage::atomicWriteKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.htm"));
    // The first write creates the file and the second replaces it, so both the new-file path and
    // the replace path are exercised.
    QVERIFY(writeFileAtomically(target, "old").ok);
    QVERIFY(writeFileAtomically(target, "new").ok);
    QCOMPARE(readWholeFile(target).bytes, QByteArray("new"));

    // A missing parent folder fails with a non-empty error message.
    const WriteResult missingFolder = writeFileAtomically(dir.filePath(QStringLiteral("no/such/x.txt")), "x");
    QVERIFY(!missingFolder.ok);
    QVERIFY(!missingFolder.error.isEmpty());
    // A path that runs through a regular file as if it were a folder also fails, and the file it
    // passes through keeps its bytes.
    const WriteResult throughFile = writeFileAtomically(target + QStringLiteral("/x.txt"), "x");
    QVERIFY(!throughFile.ok);
    QCOMPARE(readWholeFile(target).bytes, QByteArray("new"));
    // Reading a missing file reports failure rather than returning empty bytes as success.
    QVERIFY(!readWholeFile(dir.filePath(QStringLiteral("missing"))).ok);
}

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"

/*
 * Tests how text files are read and written. detectEncoding picks an encoding from the bytes and
 * tells whether they are pure ASCII. decodeText and encodeText must round-trip the exact bytes,
 * any byte order mark included. declaredEncoding reads an HTML meta or XML declaration, and
 * saveEncoding weighs that declaration against how the document was read. firstUnencodable,
 * codePointAt and unencodableCharactersPrompt report text that the target encoding cannot hold.
 */
#include "core/files/TextEncoding.h"

#include <QtTest>

// Registers the enum so it can be a QTest data column.
Q_DECLARE_METATYPE(TextEncoding)

class tst_TextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void detectsAndRoundTrips_data();
    void detectsAndRoundTrips();
    void declaredEncoding_data();
    void declaredEncoding();
    void saveEncodingFollowsDeclarationUntilDecided();
    void unencodableCharacters_data();
    void unencodableCharacters();
    void loneSurrogates_data();
    void loneSurrogates();
};

void tst_TextEncoding::detectsAndRoundTrips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QString>("text");
    // Empty and pure ASCII input detect as Windows-1252 with the ascii flag set; all other rows
    // clear it.
    const auto w1252 = TextEncoding::Windows1252;
    QTest::newRow("empty") << QByteArray() << w1252 << true << QString();
    QTest::newRow("pure ASCII") << QByteArray("<p>a</p>\r\n") << w1252 << true << QStringLiteral("<p>a</p>\r\n");
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e") << TextEncoding::Utf8 << false
                           << QStringLiteral("Gr\u00fc\u00dfe");
    QTest::newRow("UTF-8, four bytes") << QByteArray("a\xf0\x9f\x98\x80") << TextEncoding::Utf8 << false
                                       << QStringLiteral("a\U0001F600");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf\xc3\xa4") << TextEncoding::Utf8Bom << false
                                    << QStringLiteral("\u00e4");
    // A bare mark still selects UTF-8 with BOM and decodes to empty text; encoding writes the mark
    // back.
    QTest::newRow("BOM only") << QByteArray("\xef\xbb\xbf") << TextEncoding::Utf8Bom << false << QString();
    // Only the first mark is taken as the mark; a second one stays in the text as U+FEFF.
    QTest::newRow("BOM, then U+FEFF") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") << TextEncoding::Utf8Bom << false
                                      << QStringLiteral("\ufeff");
    // The byte length is passed explicitly here and below, because the data holds zero bytes that
    // would end a C string.
    QTest::newRow("UTF-16 LE mark, then U+FEFF") << QByteArray("\xff\xfe\xff\xfe", 4) << TextEncoding::Utf16LE
                                                 << false << QStringLiteral("\ufeff");
    QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe\xe4\x00" "a\x00", 6) << TextEncoding::Utf16LE << false
                               << QStringLiteral("\u00e4a");
    QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\x00\xe4\x00" "a", 6) << TextEncoding::Utf16BE << false
                               << QStringLiteral("\u00e4a");
    // A lone surrogate decodes to the single code unit 0xD800, not U+FFFD, and encodes back to the
    // same bytes.
    QTest::newRow("UTF-16 LE, lone surrogate") << QByteArray("\xff\xfe\x00\xd8", 4) << TextEncoding::Utf16LE << false
                                               << QString(QChar(0xd800));
    QTest::newRow("UTF-16 LE, surrogate pair") << QByteArray("\xff\xfe\x3d\xd8\x00\xde", 6) << TextEncoding::Utf16LE
                                               << false << QStringLiteral("\U0001F600");
    // Whatever is not valid UTF-8 is Windows-1252, byte for byte.
    QTest::newRow("Windows-1252") << QByteArray("\xe4\xf6") << w1252 << false << QStringLiteral("\u00e4\u00f6");
    // A continuation byte with no lead byte makes the file Windows-1252, where 0x80 is the euro
    // sign.
    QTest::newRow("stray continuation") << QByteArray("a\x80") << w1252 << false << QStringLiteral("a\u20ac");
    // Overlong, surrogate and too-large sequences are rejected as UTF-8, so each byte maps on its
    // own.
    QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << w1252 << false << QStringLiteral("\u00c0\u00af");
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << w1252 << false
                                          << QStringLiteral("\u00e0\u20ac\u00af");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << w1252 << false
                                       << QStringLiteral("\u00ed\u00a0\u20ac");
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << w1252 << false
                                    << QStringLiteral("\u00f4\u0090\u20ac\u20ac");
    // A sequence cut off at the end makes the whole file Windows-1252, the valid ä before it
    // included.
    QTest::newRow("cut off at the end") << QByteArray("\xc3\xa4\xc3") << w1252 << false
                                        << QStringLiteral("\u00c3\u00a4\u00c3");
    // A UTF-8 mark does not force UTF-8: with invalid bytes after it, the mark's three bytes
    // become ordinary Windows-1252 characters.
    QTest::newRow("UTF-8 BOM before invalid bytes") << QByteArray("\xef\xbb\xbf\xff") << w1252 << false
                                                    << QStringLiteral("\u00ef\u00bb\u00bf\u00ff");
    // A UTF-16 mark over an odd number of bytes is not taken as UTF-16.
    QTest::newRow("UTF-16 mark, odd length") << QByteArray("\xff\xfe" "a") << w1252 << false
                                             << QStringLiteral("\u00ff\u00fea");
}

void tst_TextEncoding::detectsAndRoundTrips()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, ascii);
    QFETCH(QString, text);
    const DetectedEncoding detected = detectEncoding(bytes);
    QCOMPARE(detected.encoding, encoding);
    QCOMPARE(detected.ascii, ascii);
    QCOMPARE(decodeText(bytes, encoding), text);
    // Encoding the decoded text must give back the very same bytes, so no mark is lost or added.
    QCOMPARE(encodeText(text, encoding), bytes);
}

void tst_TextEncoding::declaredEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<int>("declared"); // -1: none
    const int utf8 = int(TextEncoding::Utf8);
    const int w1252 = int(TextEncoding::Windows1252);
    // Quotes around the name are optional and case does not matter.
    QTest::newRow("meta charset") << QStringLiteral("<head><meta charset=\"UTF-8\">") << false << utf8;
    QTest::newRow("meta charset unquoted") << QStringLiteral("<meta charset=utf-8>") << false << utf8;
    // The iso-8859-1, latin1 and us-ascii names all map to Windows-1252.
    QTest::newRow("Content-Type meta") << QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">") << false << w1252;
    QTest::newRow("xml declaration") << QStringLiteral("<?xml version=\"1.0\" encoding='windows-1252'?><r/>")
                                     << true << w1252;
    // XML with no declaration counts as declaring UTF-8; HTML with none declares nothing.
    QTest::newRow("xml without declaration") << QStringLiteral("<r/>") << true << utf8;
    QTest::newRow("latin1") << QStringLiteral("<meta charset=latin1>") << false << w1252;
    QTest::newRow("us-ascii") << QStringLiteral("<meta charset=us-ascii>") << false << w1252;
    QTest::newRow("unknown name") << QStringLiteral("<meta charset=koi8-r>") << false << -1;
    QTest::newRow("nothing declared") << QStringLiteral("<p>plain</p>") << false << -1;
    // Only the first 1024 characters are searched, so 1024 leading blanks push the meta out of
    // reach.
    QTest::newRow("beyond the first 1024 characters")
        << QString(1024, u' ') + QStringLiteral("<meta charset=utf-8>") << false << -1;
}

void tst_TextEncoding::declaredEncoding()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(int, declared);
    const std::optional<TextEncoding> found = ::declaredEncoding(text, xml);
    // The optional is turned into an int so that -1 can stand for none in the data.
    QCOMPARE(found ? int(*found) : -1, declared);
}

void tst_TextEncoding::saveEncodingFollowsDeclarationUntilDecided()
{
    const QString utf8Page = QStringLiteral("<meta charset=utf-8><p>\u00fc</p>");
    // A document with a default DocumentEncoding follows its declaration; with no declaration,
    // p.html is saved as Windows-1252 and feed.rss as UTF-8.
    QCOMPARE(saveEncoding({}, utf8Page, QStringLiteral("p.html")), TextEncoding::Utf8);
    QCOMPARE(saveEncoding({}, QStringLiteral("<p>\u00fc</p>"), QStringLiteral("p.html")), TextEncoding::Windows1252);
    QCOMPARE(saveEncoding({}, QStringLiteral("<r>\u00fc</r>"), QStringLiteral("feed.rss")), TextEncoding::Utf8);
    // A new document's own default gives way to a declaration too.
    const DocumentEncoding newUtf8{TextEncoding::Utf8, false};
    // With the second field false, a UTF-8 default holds when nothing is declared and yields to a
    // declared windows-1252.
    QCOMPARE(saveEncoding(newUtf8, QStringLiteral("<p>\u00fc</p>"), QStringLiteral("p.html")), TextEncoding::Utf8);
    QCOMPARE(saveEncoding(newUtf8, QStringLiteral("<meta charset=\"windows-1252\"><p>\u00fc</p>"),
                          QStringLiteral("p.html")),
             TextEncoding::Windows1252);
    // A file read as Windows-1252 keeps it, whatever it declares.
    QCOMPARE(saveEncoding({TextEncoding::Windows1252, true}, utf8Page, QStringLiteral("p.html")),
             TextEncoding::Windows1252);
}

void tst_TextEncoding::unencodableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<int>("first");
    // The first column is the index of the first character the encoding cannot hold, and -1 when
    // it can hold them all.
    QTest::newRow("Windows-1252 holds umlauts and the euro") << QStringLiteral("\u00e4\u20ac")
                                                             << TextEncoding::Windows1252 << -1;
    QTest::newRow("but not Greek") << QStringLiteral("a\u03b1") << TextEncoding::Windows1252 << 1;
    QTest::newRow("UTF-8 holds everything") << QStringLiteral("\u03b1\U0001F600") << TextEncoding::Utf8 << -1;
    // Index 2 is the lone low surrogate after "ab", counted in code units.
    QTest::newRow("but a lone surrogate") << QStringLiteral("ab") + QChar(0xdc00) << TextEncoding::Utf8 << 2;
    // This check counts a lone surrogate as unencodable in UTF-16 too, though loneSurrogates shows
    // encodeText writing it back as it is.
    QTest::newRow("nor UTF-16") << QString(QChar(0xdc00)) << TextEncoding::Utf16BE << 0;
    QTest::newRow("UTF-16 holds a pair") << QStringLiteral("\U0001F600") << TextEncoding::Utf16LE << -1;
}

void tst_TextEncoding::unencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(int, first);
    QCOMPARE(firstUnencodable(text, encoding), first);
    // The prompt is empty exactly when nothing is unencodable; "f" is just the file name shown in
    // it.
    QCOMPARE(unencodableCharactersPrompt(text, QStringLiteral("f"), encoding).isEmpty(), first < 0);
    // A name that looks like a placeholder is shown as it is.
    if (first >= 0) {
        const QString prompt = unencodableCharactersPrompt(text, QStringLiteral("/site/100%5 off.html"), encoding);
        QVERIFY2(prompt.startsWith(QStringLiteral("The text for /site/100%5 off.html holds")), qPrintable(prompt));
    }
}

void tst_TextEncoding::loneSurrogates_data()
{
    QTest::addColumn<QByteArray>("bytes"); // broken UTF-16
    QTest::addColumn<TextEncoding>("target");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("name");
    // When saving to UTF-8 or Windows-1252, the mark is dropped as well.
    QTest::addColumn<QByteArray>("written"); // a lone surrogate as "?", but in UTF-16
    QTest::newRow("high, alone") << QByteArray("\xff\xfe\x00\xd8", 4) << TextEncoding::Utf16LE << 0
                                 << QStringLiteral("U+D800") << QByteArray("\xff\xfe\x00\xd8", 4);
    QTest::newRow("high before a letter") << QByteArray("\xff\xfe\x00\xd8" "a\0", 6) << TextEncoding::Utf16LE << 0
                                          << QStringLiteral("U+D800") << QByteArray("\xff\xfe\x00\xd8" "a\0", 6);
    QTest::newRow("low after a letter, big-endian")
        << QByteArray("\xfe\xff\0a\xdc\x00", 6) << TextEncoding::Utf16BE << 1 << QStringLiteral("U+DC00")
        << QByteArray("\xfe\xff\0a\xdc\x00", 6);
    QTest::newRow("saved as UTF-8") << QByteArray("\xff\xfe" "a\0\x00\xd8", 6) << TextEncoding::Utf8 << 1
                                    << QStringLiteral("U+D800") << QByteArray("a?");
    QTest::newRow("saved as Windows-1252") << QByteArray("\xff\xfe" "a\0\x00\xd8", 6) << TextEncoding::Windows1252
                                           << 1 << QStringLiteral("U+D800") << QByteArray("a?");
}

void tst_TextEncoding::loneSurrogates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, target);
    QFETCH(int, first);
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    // Decodes with whatever encoding detection picks, as when a file is opened.
    const QString text = decodeText(bytes, detectEncoding(bytes).encoding);
    QCOMPARE(firstUnencodable(text, target), first);
    // Named by its code unit, not as U+FFFD.
    QCOMPARE(codePointAt(text, first), name);
    const QString prompt = unencodableCharactersPrompt(text, QStringLiteral("f.html"), target);
    // The prompt shows the character as U+FFFD, but names its code unit and its line.
    QVERIFY2(prompt.contains(QStringLiteral("the first one \"\ufffd\" (%1, a lone surrogate) in line 1.").arg(name)),
             qPrintable(prompt));
    // A lone surrogate stays as it is in UTF-16 and becomes "?" in the other targets.
    QCOMPARE(encodeText(text, target), written);
}

QTEST_GUILESS_MAIN(tst_TextEncoding)
#include "tst_textencoding.moc"

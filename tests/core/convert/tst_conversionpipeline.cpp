/*
 * Tests the text conversion pipeline in three ways that must agree: the fast convertText, the
 * reference sequence of regular expressions in convertTextByRegex, and the Windows-1252 byte path
 * convertWindows1252. Fixed examples pin results and byte labels. Generated texts from a fixed
 * seed, every short text over the relevant characters, and random byte strings compare the fast
 * and byte paths against the regex sequence under every option combination. Rows are written in a
 * visible notation that t turns into real blanks, tabs and line ends, and shown turns back for
 * failure messages.
 */
#include "core/convert/ConversionPipeline.h"
#include "core/files/CodePage.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Rows are written as the clean-up's own notation: · blank, ␉ tab, ␍ CR, ␊ LF.
QString t(const char16_t *notation)
{
    QString text = QString::fromUtf16(notation);
    text.replace(u'·', u' ');
    text.replace(u'␉', u'\t');
    text.replace(u'␍', u'\r');
    text.replace(u'␊', u'\n');
    return text;
}

// The inverse of t, so QCOMPARE and QFAIL print blanks, tabs and line ends as visible marks
// instead of white space.
QString shown(const QString &text)
{
    QString notation = text;
    notation.replace(u' ', u'·');
    notation.replace(u'\t', u'␉');
    notation.replace(u'\r', u'␍');
    notation.replace(u'\n', u'␊');
    return notation;
}

// Only the five removal flags are turned off; Umlaute and LineEnd keep their defaults.
ConversionOptions allFlagsOff()
{
    ConversionOptions options;
    options.RemoveSpacesBeforeCR = false;
    options.RemoveInsertions = false;
    options.RemoveEmptyLines = false;
    options.RemoveMultipleSpacesInTags = false;
    options.RemoveAllMultipleSpaces = false;
    return options;
}

// Defaults for everything except the umlaut mode.
ConversionOptions with(UmlauteMode mode)
{
    ConversionOptions options;
    options.Umlaute = mode;
    return options;
}

// Every combination of the seven options.
QList<ConversionOptions> allOptionSets()
{
    QList<ConversionOptions> sets;
    // 3 umlaut modes × 2 line ends × 32 flag patterns give 192 sets. Bit 0 of flags drives
    // RemoveSpacesBeforeCR and bit 4 drives RemoveAllMultipleSpaces, so flags 5 turns on the first
    // and the third flag.
    for (const UmlauteMode umlaute : {UmlauteMode::Ignore, UmlauteMode::ToHTML, UmlauteMode::ToASCII}) {
        for (const LineEndMode lineEnd : {LineEndMode::CRWin, LineEndMode::CRLinux}) {
            for (int flags = 0; flags < 32; ++flags) {
                ConversionOptions o;
                o.Umlaute = umlaute;
                o.LineEnd = lineEnd;
                o.RemoveSpacesBeforeCR = flags & 1;
                o.RemoveInsertions = flags & 2;
                o.RemoveEmptyLines = flags & 4;
                o.RemoveMultipleSpacesInTags = flags & 8;
                o.RemoveAllMultipleSpaces = flags & 16;
                sets << o;
            }
        }
    }
    return sets;
}

QString describe(const ConversionOptions &o)
{
    // The five flags print as one digit string in the bit order of allOptionSets. For example,
    // flags 5 shows as 10100.
    return QStringLiteral("Umlaute=%1 flags=%2%3%4%5%6 LineEnd=%7")
        .arg(int(o.Umlaute))
        .arg(int(o.RemoveSpacesBeforeCR))
        .arg(int(o.RemoveInsertions))
        .arg(int(o.RemoveEmptyLines))
        .arg(int(o.RemoveMultipleSpacesInTags))
        .arg(int(o.RemoveAllMultipleSpaces))
        .arg(int(o.LineEnd));
}

// Pieces the generated texts are made of: everything the steps look at,
// entities in several letter cases and broken forms, and bystanders
// (letters, characters beyond Latin-1, the code page's undefined bytes).
const QStringList kPieces{
    QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("\t"),
    QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\n"),
    QStringLiteral("\r\n"), QStringLiteral("\r\n"), QStringLiteral("<"), QStringLiteral(">"),
    QStringLiteral("="), QStringLiteral("="), QStringLiteral("a"), QStringLiteral("Z"),
    QStringLiteral("&"), QStringLiteral(";"), QStringLiteral("uml;"),
    QString(u'\u00E4'), QString(u'\u00F6'), QString(u'\u00FC'), QString(u'\u00C4'),
    QString(u'\u00D6'), QString(u'\u00DC'), QString(u'\u00DF'), QString(u'\u20AC'),
    QString(u'\u0081'), QStringLiteral("&auml;"), QStringLiteral("&Auml;"),
    QStringLiteral("&AUML;"), QStringLiteral("&ouml;"), QStringLiteral("&Ouml;"),
    QStringLiteral("&uuml;"), QStringLiteral("&Uuml;"), QStringLiteral("&szlig;"),
    QStringLiteral("&SZLIG;"), QStringLiteral("&auml"), QStringLiteral("&&uuml;"),
};

QString generatedText(QRandomGenerator &random)
{
    // bounded(0, 24) excludes 24, so a text has 0 to 23 pieces. Pieces listed twice in kPieces are
    // drawn twice as often, which makes blank runs, tabs and CR LF pairs common.
    const int pieces = random.bounded(0, 24);
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random.bounded(kPieces.size())];
    return text;
}

} // namespace

class TestConversionPipeline : public QObject
{
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void fastEqualsRegexOnGeneratedTexts();
    void fastEqualsRegexOnAllShortTexts();
    void bytesEqualDecodeConvertEncode();
    void everyByteSurvivesWhereNothingMatches();
    void largeTextKeepsItsShape();
};

void TestConversionPipeline::examples_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<ConversionOptions>("options");
    QTest::addColumn<QString>("expected");
    // before and after are the character counts of input and expected that bytesLabel must report.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    const ConversionOptions defaults;
    ConversionOptions keepEmptyLines;
    keepEmptyLines.RemoveEmptyLines = false;
    ConversionOptions unixLineEnds;
    unixLineEnds.LineEnd = LineEndMode::CRLinux;

    QTest::newRow("worked example")
        << t(u"··<p··class·=·'x'·>␍␊␍␊␉␉Hallo···Welt··␍␊␉Ende␍␊␍␊") << defaults
        << t(u"<p·class='x'>␍␊Hallo·Welt␍␊Ende") << 50 << 31;
    // The final run of line ends goes, but under the defaults the two blanks before it stay as
    // one, so 9 characters become 4.
    QTest::newRow("blanks before the final line ends stay, shortened")
        << t(u"abc··␍␊␍␊") << defaults << t(u"abc·") << 9 << 4;
    QTest::newRow("only the final run goes: a line end stays")
        << t(u"abc␍␊·␍␊") << defaults << t(u"abc␍␊") << 8 << 5;
    QTest::newRow("blanks and tab at the end, then indentation")
        << t(u"x·␉␍␊␉·") << defaults << t(u"x␍␊") << 7 << 3;
    QTest::newRow("leading empty line shrinks but stays")
        << t(u"␍␊␍␊abc") << defaults << t(u"␍␊abc") << 7 << 5;
    QTest::newRow("leading blanks, then a line end")
        << t(u"··␍␊··x") << defaults << t(u"␍␊x") << 7 << 3;
    // A CR without LF is not treated as a line end: it stays between a and b, while the final CR
    // LF goes.
    QTest::newRow("lone CR remains") << t(u"a␍b␍␊") << defaults << t(u"a␍b") << 5 << 3;
    QTest::newRow("empty text") << QString() << defaults << QString() << 0 << 0;
    QTest::newRow("blanks and tabs only") << t(u"·␉·") << defaults << QString() << 3 << 0;
    QTest::newRow("tabs collapse to one blank") << t(u"a␉␉b") << defaults << t(u"a·b") << 4 << 3;
    QTest::newRow("blanks around =") << t(u"x·=·y") << defaults << t(u"x=y") << 5 << 3;
    QTest::newRow("= needs blanks on both sides") << t(u"x·=y") << defaults << t(u"x·=y") << 4 << 4;
    QTest::newRow("< and > outside tags") << t(u"1·<·2·>·0") << defaults << t(u"1·<2>·0") << 9 << 7;
    // With every flag off, the leading blanks of the whole text and the final line ends still go.
    // The indentation of the second line and the blanks after a and b stay.
    QTest::newRow("all five flags off")
        << t(u"··a··␍␊··b··␍␊␍␊") << allFlagsOff() << t(u"a··␍␊··b··") << 16 << 10;
    QTest::newRow("empty lines kept, the final ones still go")
        << t(u"x␍␊␍␊") << keepEmptyLines << t(u"x") << 5 << 1;
    // ü and ß become entities, so 5 characters become 2 + 6 + 7 + 1 = 16.
    QTest::newRow("ToHTML") << t(u"Grüße") << with(UmlauteMode::ToHTML)
                            << t(u"Gr&uuml;&szlig;e") << 5 << 16;
    QTest::newRow("ToHTML is case-sensitive") << t(u"ä·Ä") << with(UmlauteMode::ToHTML)
                                              << t(u"&auml;·&Auml;") << 3 << 13;
    // Only &auml; and &Auml; turn back into letters; the all-capital &AUML; is left. 18 characters
    // become 1 + 1 + 6 = 8.
    QTest::newRow("ToASCII is case-sensitive")
        << t(u"&auml;&Auml;&AUML;") << with(UmlauteMode::ToASCII) << t(u"äÄ&AUML;") << 18 << 8;
    QTest::newRow("CRLinux") << t(u"a␍␊b") << unixLineEnds << t(u"a␊b") << 4 << 3;

    // Cases where the order of the steps shows.
    QTest::newRow("= chain: the engine resumes behind a match")
        << t(u"a·=·=·=·b") << defaults << t(u"a===b") << 9 << 5;
    // The second = lost its left blank to the first match, so it is no match and its right blank
    // stays.
    QTest::newRow("= chain of two") << t(u"a·=·=·b") << defaults << t(u"a==·b") << 7 << 5;
    QTest::newRow("blanks = blanks before < are taken first")
        << t(u"<·=·x") << defaults << t(u"<=x") << 5 << 3;
    // The blank after = counts as a tail before the line end and goes, so no blank-equals-blank
    // match remains and the left blank stays.
    QTest::newRow("tail blanks before a line end are no = match")
        << t(u"a·=·␍␊b") << defaults << t(u"a·=␍␊b") << 7 << 6;
    QTest::newRow("indentation before = is no = match")
        << t(u"a␍␊·=·b") << defaults << t(u"a␍␊=·b") << 7 << 6;
    QTest::newRow("blank lines between line ends join")
        << t(u"a␍␊··␍␊␉␍␊b") << defaults << t(u"a␍␊b") << 11 << 4;
    // Only the CR LF pair is a line end, so the first CR stays and nothing is joined or removed.
    QTest::newRow("CR CR LF keeps the first CR") << t(u"a␍␍␊b") << defaults << t(u"a␍␍␊b") << 5 << 5;
    QTest::newRow("final LF run after blanks on a line")
        << t(u"ab·␍␊·␍␊") << defaults << t(u"ab␍␊") << 8 << 4;
}

void TestConversionPipeline::examples()
{
    QFETCH(QString, input);
    QFETCH(ConversionOptions, options);
    QFETCH(QString, expected);
    QFETCH(int, before);
    QFETCH(int, after);

    // Each row is checked four ways: the fast conversion, the regex sequence, the Windows-1252
    // byte path against the encoded expectation, and the label built from the two QString sizes.
    const QString fast = convertText(input, options);
    QCOMPARE(shown(fast), shown(expected));
    QCOMPARE(shown(convertTextByRegex(input, options)), shown(expected));
    QCOMPARE(convertWindows1252(encodeWindows1252(input), options), encodeWindows1252(expected));
    QCOMPARE(bytesLabel(input.size(), fast.size()),
             QStringLiteral("Bytes: before %1 | after %2").arg(before).arg(after));
}

void TestConversionPipeline::fastEqualsRegexOnGeneratedTexts()
{
    // A fixed seed draws the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(20240613);
    const QList<ConversionOptions> sets = allOptionSets();
    // 200 rounds over the 192 option sets give 38,400 texts, each drawn fresh and checked under
    // one set.
    for (int round = 0; round < 200; ++round) {
        for (const ConversionOptions &options : sets) {
            const QString input = generatedText(random);
            const QString expected = convertTextByRegex(input, options);
            const QString fast = convertText(input, options);
            // QFAIL stops at the first mismatch and prints the options, the input and both results
            // in the visible notation.
            if (fast != expected)
                QFAIL(qPrintable(QStringLiteral("%1\n input:    %2\n regex:    %3\n fast:     %4")
                                     .arg(describe(options), shown(input), shown(expected), shown(fast))));
        }
    }
}

void TestConversionPipeline::fastEqualsRegexOnAllShortTexts()
{
    // Every text of up to five characters over the characters the steps
    // look at, under every combination of the five flags.
    const QString alphabet = QStringLiteral(" \t\r\n<>=a");
    // Built length by length: start to stop marks the texts of the previous length, and each is
    // extended by all 8 characters. This gives 1 + 8 + 64 + 512 + 4096 + 32768 = 37449 texts.
    QStringList texts{QString()};
    for (qsizetype start = 0, length = 1; length <= 5; ++length) {
        const qsizetype stop = texts.size();
        for (qsizetype i = start; i < stop; ++i) {
            for (const QChar c : alphabet)
                texts << texts[i] + c;
        }
        start = stop;
    }
    for (int flags = 0; flags < 32; ++flags) {
        ConversionOptions options;
        options.RemoveSpacesBeforeCR = flags & 1;
        options.RemoveInsertions = flags & 2;
        options.RemoveEmptyLines = flags & 4;
        options.RemoveMultipleSpacesInTags = flags & 8;
        options.RemoveAllMultipleSpaces = flags & 16;
        // flags % 3 picks CRLinux for 0, 3, 6 and so on, and CRWin otherwise, so both line ends
        // meet many flag patterns. Umlaute stays at its default.
        options.LineEnd = flags % 3 ? LineEndMode::CRWin : LineEndMode::CRLinux;
        for (const QString &input : std::as_const(texts)) {
            const QString expected = convertTextByRegex(input, options);
            const QString fast = convertText(input, options);
            if (fast != expected)
                QFAIL(qPrintable(QStringLiteral("%1\n input:    %2\n regex:    %3\n fast:     %4")
                                     .arg(describe(options), shown(input), shown(expected), shown(fast))));
        }
    }
}

void TestConversionPipeline::bytesEqualDecodeConvertEncode()
{
    QRandomGenerator random(77);
    const QList<ConversionOptions> sets = allOptionSets();
    const QByteArray frequent(" \t\r\n<>=&;");
    for (int round = 0; round < 20; ++round) {
        for (const ConversionOptions &options : sets) {
            QByteArray bytes;
            const int length = random.bounded(0, 60);
            for (int i = 0; i < length; ++i) {
                // Half the bytes come from the frequent set and the rest are any of the 256
                // values, so high and undefined code page bytes meet the steps too.
                bytes += random.bounded(2) ? frequent[random.bounded(frequent.size())]
                                           : char(random.bounded(256));
            }
            // One text in four ends with entities, so the umlaut modes have something to change.
            if (random.bounded(4) == 0)
                bytes += "&auml;&Uuml;&szlig;";
            // The expectation goes through decode, the regex sequence and encode; the direct byte
            // path must give the same bytes.
            const QByteArray expected =
                encodeWindows1252(convertTextByRegex(decodeWindows1252(bytes), options));
            QCOMPARE(convertWindows1252(bytes, options), expected);
        }
    }
}

void TestConversionPipeline::everyByteSurvivesWhereNothingMatches()
{
    // Each byte value once, between letters: only the blanks and line ends
    // around it may change, never the byte itself.
    QByteArray bytes;
    // Three bytes per value: 768 bytes in all, with no two blanks or line ends next to each other.
    for (int value = 0; value < 256; ++value)
        bytes += QByteArray("x") + char(value) + 'x';
    // With all flags off and CRLinux nothing may change at all.
    ConversionOptions options = allFlagsOff();
    options.LineEnd = LineEndMode::CRLinux;
    QCOMPARE(convertWindows1252(bytes, options), bytes);
    options.LineEnd = LineEndMode::CRWin;
    // With CRWin only the LF between two x becomes CR LF. The byte path and decode, convert,
    // encode must both give that.
    QByteArray windows = bytes;
    windows.replace("x\nx", "x\r\nx");
    QCOMPARE(convertWindows1252(bytes, options), windows);
    QCOMPARE(encodeWindows1252(convertText(decodeWindows1252(bytes), options)), windows);
}

void TestConversionPipeline::largeTextKeepsItsShape()
{
    // The passes share an unchanged text instead of copying it; a large
    // text with nothing to do must come back equal, and one with CR LF and
    // indentation must match the regex sequence.
    QString line = t(u"<td··class·=·\"c\"··>Grüße·&auml;</td>␍␊");
    QString indented;
    // 2000 lines with 0 to 6 leading tabs (i % 7). Every fifth line also gets two tail blanks and
    // an empty line, so indentation, tail blanks and empty lines all occur.
    for (int i = 0; i < 2000; ++i)
        indented += QString(i % 7, u'\t') + line + (i % 5 == 0 ? t(u"··␍␊␍␊") : QString());
    const QList<ConversionOptions> sets = allOptionSets();
    for (const ConversionOptions &options : sets)
        QCOMPARE(convertText(indented, options), convertTextByRegex(indented, options));

    // 300,000 characters with nothing to change under the defaults must come back equal.
    const QString plain = QStringLiteral("abc").repeated(100000);
    QCOMPARE(convertText(plain, ConversionOptions()), plain);
}

QTEST_GUILESS_MAIN(TestConversionPipeline)
#include "tst_conversionpipeline.moc"

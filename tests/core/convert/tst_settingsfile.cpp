/*
 * Tests the settings file format in both directions. serializeSettings writes KEY=VALUE lines with
 * CR LF in a fixed key order. parseSettings reads lines on top of a base ConversionOptions and
 * reports the first bad line, with its number and its raw text. settingsBufferFromBytes turns raw
 * file bytes into a CR LF line buffer. The round trips parse onto a base that differs from the
 * row, so a key the writer left out shows up as a mismatch. A failed parse must hand back the base
 * unchanged.
 */
#include "core/convert/SettingsFile.h"

#include <QtTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writesEveryKeyInOrder();
    void textValuesKeepTheirBlanks();
    void readsAnyLineEndAndSkipsCommentsAndBlanks();
    void keysLeftOutKeepTheBase();
    void errorsNameTheLine_data();
    void errorsNameTheLine();
    void settingsBuffer_data();
    void settingsBuffer();
};

void TestSettingsFile::roundTrip_data()
{
    QTest::addColumn<ConversionOptions>("options");
    // The defaults must survive a write and a read.
    QTest::newRow("defaults") << ConversionOptions();
    ConversionOptions changed;
    changed.Umlaute = UmlauteMode::ToASCII;
    changed.RemoveSpacesBeforeCR = false;
    changed.RemoveEmptyLines = false;
    changed.RemoveAllMultipleSpaces = false;
    changed.LineEnd = LineEndMode::CRLinux;
    QTest::newRow("changed") << changed;
    ConversionOptions other;
    other.Umlaute = UmlauteMode::ToHTML;
    other.RemoveInsertions = false;
    other.RemoveMultipleSpacesInTags = false;
    QTest::newRow("the other flags") << other;
    ConversionOptions markup;
    markup.RemoveHtmlComments = true;
    // The trailing blank after ko checks that text values keep their blanks through a round trip.
    markup.HtmlCommentsKeep = QStringLiteral("[if; ko ");
    markup.RemoveJsComments = true;
    markup.IncludeCharset = true;
    markup.WrapLines = true;
    // 9999 is the top of the WrapColumn range, 10-9999, that the error rows name.
    markup.WrapColumn = 9999;
    markup.RemoveMetaTags = true;
    // The doubled ';' leaves an empty name in the list, and that must be written back as it
    // stands.
    markup.MetaTagNames = QStringLiteral("Generator; ProgId;;Originator");
    markup.Sonderzeichen = SonderzeichenMode::ToASCII;
    markup.FontTagsToCss = true;
    markup.LowercaseTags = true;
    markup.SelfCloseVoidTags = true;
    markup.QuoteAttributeValues = true;
    markup.Backup = true;
    markup.BackupExt = QStringLiteral("orig");
    markup.BackupToFolder = true;
    // A relative path with a space, which must come back verbatim.
    markup.BackupFolder = QStringLiteral("../old copies");
    markup.DocumentKind = DocumentKindMode::JavaScript;
    QTest::newRow("every markup and backup option") << markup;
}

void TestSettingsFile::roundTrip()
{
    QFETCH(ConversionOptions, options);
    const QString text = serializeSettings(options);
    // Written with CR LF, so the dialog's line reading sees the same lines.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    // Parsed on top of options that differ in every field.
    ConversionOptions opposite;
    // An enum cannot be negated: ToHTML maps to Ignore and anything else maps to ToHTML, so the
    // base value always differs from the row.
    opposite.Umlaute = options.Umlaute == UmlauteMode::ToHTML ? UmlauteMode::Ignore : UmlauteMode::ToHTML;
    opposite.RemoveSpacesBeforeCR = !options.RemoveSpacesBeforeCR;
    opposite.RemoveInsertions = !options.RemoveInsertions;
    opposite.RemoveEmptyLines = !options.RemoveEmptyLines;
    opposite.RemoveMultipleSpacesInTags = !options.RemoveMultipleSpacesInTags;
    opposite.RemoveAllMultipleSpaces = !options.RemoveAllMultipleSpaces;
    // Same trick for LineEnd: CRWin maps to CRLinux, anything else to CRWin.
    opposite.LineEnd = options.LineEnd == LineEndMode::CRWin ? LineEndMode::CRLinux : LineEndMode::CRWin;
    opposite.RemoveHtmlComments = !options.RemoveHtmlComments;
    // The text and number fields get values that no row writes, so a key the parser dropped would
    // leave these behind and fail the comparison.
    opposite.HtmlCommentsKeep = QStringLiteral("x");
    opposite.WrapColumn = 10;
    opposite.MetaTagNames = QString();
    opposite.Sonderzeichen = SonderzeichenMode::ToHTML;
    opposite.BackupFolder = QStringLiteral("elsewhere");
    opposite.DocumentKind = DocumentKindMode::XML;
    const SettingsParseResult parsed = parseSettings(text, opposite);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    // One comparison of the whole struct through ConversionOptions' operator==.
    QVERIFY(parsed.options == options);
}

void TestSettingsFile::writesEveryKeyInOrder()
{
    QStringList keys;
    // Splits on CR LF only, drops lines starting with '#' and takes each key as the text before
    // the first '='.
    for (const QString &line : serializeSettings(ConversionOptions()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#'))
            keys << line.left(line.indexOf(u'='));
    }
    // The order is part of the format; CssFile is written even though the parser refuses
    // CssFile=1, as an error row below shows.
    QCOMPARE(keys, (QStringList{
                       QStringLiteral("Umlaute"), QStringLiteral("RemoveSpacesBeforeCR"), QStringLiteral("RemoveInsertions"),
                       QStringLiteral("RemoveEmptyLines"), QStringLiteral("RemoveMultipleSpacesInTags"),
                       QStringLiteral("RemoveAllMultipleSpaces"), QStringLiteral("LineEnd"),
                       QStringLiteral("RemoveHtmlComments"), QStringLiteral("HtmlCommentsKeep"),
                       QStringLiteral("RemoveJsComments"), QStringLiteral("IncludeCharset"), QStringLiteral("WrapLines"),
                       QStringLiteral("WrapColumn"), QStringLiteral("RemoveMetaTags"), QStringLiteral("MetaTagNames"),
                       QStringLiteral("Sonderzeichen"), QStringLiteral("FontTagsToCss"), QStringLiteral("CssFile"),
                       QStringLiteral("LowercaseTags"), QStringLiteral("SelfCloseVoidTags"),
                       QStringLiteral("QuoteAttributeValues"), QStringLiteral("Backup"), QStringLiteral("BackupExt"),
                       QStringLiteral("BackupToFolder"), QStringLiteral("BackupFolder"), QStringLiteral("DocumentKind")}));
    // The defaults as a file shows them.
    QVERIFY(serializeSettings(ConversionOptions())
                .contains(QStringLiteral("\r\nHtmlCommentsKeep=[if;<![endif];[endif];#;!;ko ;/ko;esi\r\n"
                                         "RemoveJsComments=0\r\nIncludeCharset=0\r\nWrapLines=0\r\nWrapColumn=80\r\n"
                                         "RemoveMetaTags=0\r\nMetaTagNames=Generator;\r\n")));
}

void TestSettingsFile::textValuesKeepTheirBlanks()
{
    // A text runs from the first "=" to the line end; other values are trimmed.
    const SettingsParseResult parsed =
        parseSettings(u"HtmlCommentsKeep=ko ;x= \r\n  WrapColumn = 72 \nMetaTagNames=\rBackupFolder= a b ");
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(parsed.options.HtmlCommentsKeep, QStringLiteral("ko ;x= "));
    QCOMPARE(parsed.options.WrapColumn, 72);
    QCOMPARE(parsed.options.MetaTagNames, QString());
    QCOMPARE(parsed.options.BackupFolder, QStringLiteral(" a b "));
}

void TestSettingsFile::readsAnyLineEndAndSkipsCommentsAndBlanks()
{
    // An indented comment, a line of blanks and a tab, and a lone CR as line end are each
    // accepted.
    const QString text = QStringLiteral("# mine\r\n\r\nUmlaute=ToHTML\nLineEnd = CRLinux\r"
                                        "   \t\r\n  # indented comment\rRemoveEmptyLines=0");
    const SettingsParseResult parsed = parseSettings(text);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    ConversionOptions expected;
    expected.Umlaute = UmlauteMode::ToHTML;
    expected.LineEnd = LineEndMode::CRLinux;
    expected.RemoveEmptyLines = false;
    // Without a base, parsing starts from ConversionOptions(), so every field not named in the
    // text must equal its default.
    QVERIFY(parsed.options == expected);
}

void TestSettingsFile::keysLeftOutKeepTheBase()
{
    ConversionOptions base;
    base.RemoveInsertions = false;
    // Only RemoveEmptyLines appears in the text; RemoveInsertions=false must come from the base.
    const SettingsParseResult parsed = parseSettings(u"RemoveEmptyLines=0", base);
    QVERIFY(parsed.ok);
    QCOMPARE(parsed.options.RemoveInsertions, false);
    QCOMPARE(parsed.options.RemoveEmptyLines, false);
    // Empty input parses without error and sets nothing.
    QVERIFY(parseSettings(u"").ok);
}

void TestSettingsFile::errorsNameTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");

    // Errors read: line N, the raw line in quotes, then the reason; lines count from 1.
    QTest::newRow("unknown key")
        << QStringLiteral("Umlaute=ToHTML\r\nColour=1\r\n") << 2
        << QStringLiteral("line 2 (\"Colour=1\"): unknown key \"Colour\"");
    QTest::newRow("keys are case-sensitive")
        << QStringLiteral("umlaute=ToHTML") << 1
        << QStringLiteral("line 1 (\"umlaute=ToHTML\"): unknown key \"umlaute\"");
    QTest::newRow("flag value")
        << QStringLiteral("# c\n\nRemoveInsertions=yes") << 3
        << QStringLiteral("line 3 (\"RemoveInsertions=yes\"): \"yes\" is not a value of RemoveInsertions (0|1)");
    // Enum values are case-sensitive, like keys.
    QTest::newRow("umlaut value")
        << QStringLiteral("Umlaute=toHTML") << 1
        << QStringLiteral("line 1 (\"Umlaute=toHTML\"): \"toHTML\" is not a value of Umlaute (Ignore|ToHTML|ToASCII)");
    QTest::newRow("line end value after CR lines")
        << QStringLiteral("\r\r\rLineEnd=Mac") << 4
        << QStringLiteral("line 4 (\"LineEnd=Mac\"): \"Mac\" is not a value of LineEnd (CRWin|CRLinux)");
    QTest::newRow("no equals sign")
        << QStringLiteral("RemoveEmptyLines") << 1
        << QStringLiteral("line 1 (\"RemoveEmptyLines\"): expected KEY=VALUE");
    QTest::newRow("CssFile stays off")
        << QStringLiteral("CssFile=1") << 1
        << QStringLiteral("line 1 (\"CssFile=1\"): Nicht verfügbar: Convert ändert nur dieses Dokument und schreibt "
                          "keine zweite Datei.");
    // 9 is one below the smallest accepted column.
    QTest::newRow("wrap column below 10")
        << QStringLiteral("WrapColumn=9") << 1
        << QStringLiteral("line 1 (\"WrapColumn=9\"): \"9\" is not a value of WrapColumn (10-9999)");
    // A leading '+' is refused, though the rest is a valid number.
    QTest::newRow("wrap column not a number")
        << QStringLiteral("WrapColumn=+80") << 1
        << QStringLiteral("line 1 (\"WrapColumn=+80\"): \"+80\" is not a value of WrapColumn (10-9999)");
    QTest::newRow("backup extension with a slash")
        << QStringLiteral("BackupExt=.b/k") << 1
        << QStringLiteral("line 1 (\"BackupExt=.b/k\"): the backup extension \".b/k\" holds \"/\"");
    // BackupFolder may not be empty, while an empty MetaTagNames is accepted (see
    // textValuesKeepTheirBlanks).
    QTest::newRow("empty backup folder")
        << QStringLiteral("BackupFolder=") << 1 << QStringLiteral("line 1 (\"BackupFolder=\"): the backup folder is empty");
    QTest::newRow("special characters value")
        << QStringLiteral("Sonderzeichen=toHTML") << 1
        << QStringLiteral("line 1 (\"Sonderzeichen=toHTML\"): \"toHTML\" is not a value of Sonderzeichen "
                          "(Ignore|ToHTML|ToASCII)");
    QTest::newRow("document kind value")
        << QStringLiteral("DocumentKind=PHP") << 1
        << QStringLiteral("line 1 (\"DocumentKind=PHP\"): \"PHP\" is not a value of DocumentKind "
                          "(Auto|HTML|XML|JavaScript)");
    // The line and the key reach the message verbatim, so %1 and %2 from the input are not filled
    // in as arg() placeholders.
    QTest::newRow("percent signs are shown as they are")
        << QStringLiteral("%1=%2") << 1 << QStringLiteral("line 1 (\"%1=%2\"): unknown key \"%1\"");
}

void TestSettingsFile::errorsNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, error);
    ConversionOptions base;
    // A non-default base, so keeping it on failure can be told apart from falling back to
    // defaults.
    base.LineEnd = LineEndMode::CRLinux;
    const SettingsParseResult parsed = parseSettings(text, base);
    QVERIFY(!parsed.ok);
    QCOMPARE(parsed.line, line);
    QCOMPARE(parsed.error, error);
    // A file not understood sets nothing, not even its good lines.
    QVERIFY(parsed.options == base);
}

void TestSettingsFile::settingsBuffer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("buffer");
    // The buffer ends every line with CR LF, adds one when the last line has none, and leaves an
    // empty file empty.
    QTest::newRow("a CR LF b") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("a CR LF b CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << QString();
    // A lone LF stays in the line as a character; only CR and CR LF end a line, so b LF c is one
    // line.
    QTest::newRow("LF alone ends no line") << QByteArray("b\nc") << QStringLiteral("b\nc\r\n");
    QTest::newRow("CR alone ends a line") << QByteArray("a\rb") << QStringLiteral("a\r\nb\r\n");
    // CR LF, then two lone CRs: three empty lines before x, each written with CR LF.
    QTest::newRow("empty lines count") << QByteArray("\r\n\r\rx") << QStringLiteral("\r\n\r\n\r\nx\r\n");
    // LF then CR: the LF stays in the first line and the CR ends it, giving a, LF, CR LF, b, CR
    // LF.
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringLiteral("a\n\r\nb\r\n");
    // Decoded as Windows-1252: 0x80 becomes the euro sign, 0xE4 becomes ä, and the unassigned 0x81
    // passes through as U+0081.
    QTest::newRow("Windows-1252") << QByteArray("\x80\xe4\x81") << QStringLiteral("\u20ac\u00e4\u0081\r\n");
}

void TestSettingsFile::settingsBuffer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, buffer);
    QCOMPARE(settingsBufferFromBytes(bytes), buffer);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

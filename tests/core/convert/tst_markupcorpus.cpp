/*
 * Checks four properties of the conversion. With no markup option it must equal the regex clean-up
 * and start no tokenizer. Islands must keep their text under each single option. The options' own
 * steps must give the same text when run a second time. The tokenizer's spans must tile the input
 * with no gap and no overlap. The corpus is built once and shared by all four tests, and
 * singleOptions derives each option set through the same setting parser that reads settings files.
 */
#include "convert/RichPageGenerator.h"
#include "core/convert/ConversionPipeline.h"
#include "core/convert/HtmlTokenizer.h"
#include "core/convert/LineWrap.h"
#include "core/convert/MarkupPass.h"
#include "core/convert/SettingsFile.h"
#include "core/files/CodePage.h"
#include "support/TestFiles.h"

#include <QtTest>

// Four properties of the markup options, each checked in one loop over a
// corpus: the samples and a generated page of 1 MB.

namespace {

struct Document
{
    QString name;
    QString text;
};

const QList<Document> &corpus()
{
    // Function-local static, so the files are read and the page generated on the first call and
    // then reused by every test.
    static const QList<Document> documents = [] {
        QList<Document> list;
        for (const char *name : {"sample.html", "sample.php", "indented.html"}) {
            const QString path = QStringLiteral(QUILLET_TEST_DATA "/convert/") + QLatin1StringView(name);
            // The samples are decoded as Windows-1252, the same encoding the byte-level check in
            // allOffIsTheOldCleanUp re-encodes with.
            list.append({QLatin1StringView(name), decodeWindows1252(fileBytes(path))});
        }
        list.append({QStringLiteral("generated.html"), decodeWindows1252(generateRichPage(1024 * 1024))});
        return list;
    }();
    return documents;
}

// Each markup option on its own.
QList<QPair<QString, ConversionOptions>> singleOptions(const ConversionOptions &base)
{
    QList<QPair<QString, ConversionOptions>> list;
    // Each entry is a settings-file line; Sonderzeichen appears twice to cover both ToHTML and
    // ToASCII.
    for (const char *setting : {"RemoveHtmlComments=1", "RemoveJsComments=1", "IncludeCharset=1", "WrapLines=1",
                                "RemoveMetaTags=1", "Sonderzeichen=ToHTML", "Sonderzeichen=ToASCII",
                                "FontTagsToCss=1", "LowercaseTags=1", "SelfCloseVoidTags=1",
                                "QuoteAttributeValues=1"}) {
        ConversionOptions options = base;
        // applySettingLine returns a non-empty error for a bad line, so a typo in this list aborts
        // the run instead of quietly testing the base options.
        if (!applySettingLine(options, QString::fromLatin1(setting)).isEmpty())
            qFatal("bad setting %s", setting);
        list.append({QLatin1StringView(setting), options});
    }
    return list;
}

// The text of every island, wherever it stands.
QStringList islandTexts(const QString &text)
{
    QStringList islands;
    HtmlTokenizer tokenizer(text);
    Token token;
    while (tokenizer.next(token)) {
        if (token.kind == TokenKind::Island)
            islands << token.span.in(text).toString();
        // Islands held inside another token are collected too, so an option that rewrites a tag
        // cannot change an island inside it unnoticed.
        for (const Range &island : std::as_const(token.islands))
            islands << island.in(text).toString();
    }
    return islands;
}

QString withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What the markup options do themselves: step 1a, then step 10a.
QString optionSteps(const QString &text, const ConversionOptions &options, const QString &fileName)
{
    // When options.DocumentKind is Auto, the file name decides the kind.
    const DocumentKind kind = documentKind(options.DocumentKind, fileName);
    const QString marked = applyMarkupOptions(text, options, kind).text;
    // WrapColumn only matters when WrapLines is set; otherwise the marked text is returned as it
    // is.
    return options.WrapLines ? wrapLines(marked, options.WrapColumn, kind) : marked;
}

} // namespace

class TestMarkupCorpus : public QObject
{
    Q_OBJECT

private slots:
    void allOffIsTheOldCleanUp();
    void islandsStayAsTheyAre();
    void convertingTwiceIsConvertingOnce();
    void spansJoinToTheInput();
};

void TestMarkupCorpus::allOffIsTheOldCleanUp()
{
    // A snapshot of the static tokenizer run counter, compared at the end of the test.
    const qint64 runs = HtmlTokenizer::runCount();
    ConversionOptions lineFeeds;
    // A second option set with LF line ends and umlauts to HTML, so a non-default path is compared
    // against the regex version as well as the default one.
    lineFeeds.LineEnd = LineEndMode::CRLinux;
    lineFeeds.Umlaute = UmlauteMode::ToHTML;
    for (const Document &document : corpus()) {
        for (const ConversionOptions &options : {ConversionOptions(), lineFeeds}) {
            QCOMPARE(convertText(document.text, options), convertTextByRegex(document.text, options));
            const QByteArray bytes = encodeWindows1252(document.text);
            // The byte path also gets the file name; its result must still equal the regex text
            // encoded back to Windows-1252.
            QCOMPARE(convertWindows1252(bytes, options, document.name), encodeWindows1252(convertTextByRegex(document.text, options)));
        }
    }
    // And no tokenizer was started for it.
    QCOMPARE(HtmlTokenizer::runCount(), runs);
}

void TestMarkupCorpus::islandsStayAsTheyAre()
{
    // Without the blank steps, which never knew PHP, no option may touch it.
    ConversionOptions base;
    // Each option from singleOptions goes on top of this base, so only one markup option differs
    // from it at a time.
    base.RemoveSpacesBeforeCR = base.RemoveInsertions = base.RemoveEmptyLines = false;
    base.RemoveMultipleSpacesInTags = base.RemoveAllMultipleSpaces = false;
    // LF output, so the islands of the converted text can be compared with those of withLineFeeds
    // of the input.
    base.LineEnd = LineEndMode::CRLinux;
    for (const Document &document : corpus()) {
        const QStringList before = islandTexts(withLineFeeds(document.text));
        for (const auto &[setting, options] : singleOptions(base)) {
            // The converted text is tokenized again, and its islands must match the input's in
            // count, order and text.
            const QStringList after = islandTexts(convertText(document.text, options, document.name));
            QVERIFY2(after == before, qPrintable(document.name + QStringLiteral(" with ") + setting));
        }
    }
}

void TestMarkupCorpus::convertingTwiceIsConvertingOnce()
{
    // On the options' own steps: the old blank steps are not idempotent
    // ("x·␊" loses the LF, then the blank).
    for (const Document &document : corpus()) {
        const QString text = withLineFeeds(document.text);
        // A default base is enough here because optionSteps never runs the blank steps.
        for (const auto &[setting, options] : singleOptions(ConversionOptions())) {
            const QString once = optionSteps(text, options, document.name);
            const QString twice = optionSteps(once, options, document.name);
            if (twice != once) {
                // Finds the first index where the texts differ; the message shows 80 characters of
                // each, starting up to 40 before it, so at = 10 shows mid(0, 80).
                qsizetype at = 0;
                while (at < once.size() && at < twice.size() && once[at] == twice[at])
                    ++at;
                QFAIL(qPrintable(QStringLiteral("%1 with %2 changes again at %3: \"%4\" became \"%5\"")
                                     .arg(document.name, setting)
                                     .arg(at)
                                     .arg(once.mid(std::max<qsizetype>(0, at - 40), 80),
                                          twice.mid(std::max<qsizetype>(0, at - 40), 80))));
            }
        }
    }
}

void TestMarkupCorpus::spansJoinToTheInput()
{
    for (const Document &document : corpus()) {
        // Both tokenizer modes, HTML and XML, must cover the whole text.
        for (const bool xml : {false, true}) {
            const QString text = withLineFeeds(document.text);
            QString joined;
            qsizetype expectedBegin = 0;
            for (const TokenSpan &span : tokenSpans(text, xml)) {
                // Each span must start where the one before ended and must not be empty, so there
                // are no gaps, no overlaps and no empty tokens; joined == text then also proves
                // that the last span reaches the end.
                QCOMPARE(span.span.begin, expectedBegin);
                QVERIFY(!span.span.isEmpty());
                joined += span.span.in(text);
                expectedBegin = span.span.end;
            }
            QVERIFY2(joined == text, qPrintable(document.name));
        }
    }
}

QTEST_GUILESS_MAIN(TestMarkupCorpus)
#include "tst_markupcorpus.moc"

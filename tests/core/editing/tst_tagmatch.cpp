/*
 * Tests matchingTag, which takes a text, a caret position and an XML flag, and finds the start tag
 * and end tag that pair with the tag the caret stands in or right after. Each data row marks the
 * caret with "|". pairs() removes that marker before the call, so positions count in the text
 * without it. It then cuts the returned offsets and lengths out of that text and compares them
 * with the expected tag texts. An empty expected open tag means that no pair may be returned.
 */
#include "core/editing/TagMatch.h"

#include <QtTest>

class tst_TagMatch : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
};

void tst_TagMatch::pairs_data()
{
    // "|" marks the caret; the expected pair is written as the two tags' texts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("open");  // empty: no pair
    QTest::addColumn<QString>("close");
    QTest::newRow("in the start tag") << QStringLiteral("<p cl|ass='a'>x</p>") << false
                                      << QStringLiteral("<p class='a'>") << QStringLiteral("</p>");
    QTest::newRow("in the end tag") << QStringLiteral("<p>x</|p>") << false << QStringLiteral("<p>")
                                    << QStringLiteral("</p>");
    QTest::newRow("right after the start tag") << QStringLiteral("<b>|x</b>") << false << QStringLiteral("<b>")
                                               << QStringLiteral("</b>");
    // The caret is in the outer start tag, and the inner "<div></div>" is skipped as a nested
    // pair, so the match is the last "</div>" and not the first one.
    QTest::newRow("nested tags of one name") << QStringLiteral("<div|><div></div></div>") << false
                                             << QStringLiteral("<div>") << QStringLiteral("</div>");
    // From the end tag of li, the search goes back past the nested "<ul></ul>" and pairs with
    // "<li>" rather than with either ul.
    QTest::newRow("nested, from the inner end") << QStringLiteral("<ul><li><ul></ul></|li></ul>") << false
                                                << QStringLiteral("<li>") << QStringLiteral("</li>");
    // The "</p>" inside the comment must not count, so the pair ends at the last "</p>".
    QTest::newRow("comment skipped") << QStringLiteral("<p|><!-- </p> --></p>") << false << QStringLiteral("<p>")
                                     << QStringLiteral("</p>");
    QTest::newRow("'>' in a quoted value") << QStringLiteral("<a title='a>b'|>x</a>") << false
                                           << QStringLiteral("<a title='a>b'>") << QStringLiteral("</a>");
    QTest::newRow("HTML names in either case") << QStringLiteral("<TD|>x</td>") << false << QStringLiteral("<TD>")
                                               << QStringLiteral("</td>");
    // With xml true, "<item>" is a different element from "<Item>". The nested lower-case pair is
    // therefore skipped and the outer "</Item>" matches.
    QTest::newRow("XML names exactly") << QStringLiteral("<Item|><item></item></Item>") << true
                                       << QStringLiteral("<Item>") << QStringLiteral("</Item>");
    QTest::newRow("in text, not in a tag") << QStringLiteral("<p>te|xt</p>") << false << QString() << QString();
    // In HTML mode br is void and has no end tag, even though "<p></p>" follows it.
    QTest::newRow("void element") << QStringLiteral("<b|r><p></p>") << false << QString() << QString();
    // "<x/>" closes itself, so the "<x></x>" after it belongs to another element.
    QTest::newRow("empty-element tag") << QStringLiteral("<x|/><x></x>") << true << QString() << QString();
    QTest::newRow("partner outside the text") << QStringLiteral("<p|>x") << false << QString() << QString();
    QTest::newRow("at the very start, before text") << QStringLiteral("|x<p></p>") << false << QString() << QString();
    QTest::newRow("unterminated tag") << QStringLiteral("<p cl|ass") << false << QString() << QString();
}

void tst_TagMatch::pairs()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(QString, open);
    QFETCH(QString, close);
    // The caret offset is taken before the marker goes, so it points at the character that
    // followed "|". In "<b>|x</b>" it is 3, the "x".
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    const std::optional<TagPair> pair = matchingTag(text, at, xml);
    // Comparing has_value with a non-empty expected open tag covers both the no-pair rows and the
    // pair rows in one check.
    QCOMPARE(pair.has_value(), !open.isEmpty());
    if (pair) {
        // openStart and openLength index the text with the marker already removed.
        QCOMPARE(text.mid(pair->openStart, pair->openLength), open);
        QCOMPARE(text.mid(pair->closeStart, pair->closeLength), close);
    }
}

QTEST_GUILESS_MAIN(tst_TagMatch)
#include "tst_tagmatch.moc"

/*
 * Checks how HtmlTokenizer cuts text into tokens and reads the attributes of a tag. The helper
 * tokens turns each token into one string: a letter for its kind, the exact source text its span
 * covers, and a trailing "…" when the tokenizer marks the token as not closed. One QStringList
 * comparison can then check kinds, boundaries and closure at once. The table rows cover PHP and
 * ASP blocks, raw-text elements, comments, declarations, foreign content and broken markup, and a
 * separate test walks the attribute list of a single tag.
 */
#include "core/convert/HtmlTokenizer.h"

#include <QtTest>

namespace {

QChar letter(TokenKind kind)
{
    // The letters are the ones the expectations use. '?' is reached only for a value outside the
    // listed kinds.
    switch (kind) {
    case TokenKind::Text: return u'T';
    case TokenKind::StartTag: return u'S';
    case TokenKind::EndTag: return u'E';
    case TokenKind::Comment: return u'C';
    case TokenKind::Declaration: return u'D';
    case TokenKind::CData: return u'A';
    case TokenKind::RawText: return u'R';
    case TokenKind::Island: return u'I';
    }
    return u'?';
}

// Each token as its kind's letter and its text; "…" marks one left open.
QStringList tokens(const QString &text, bool xml = false)
{
    QStringList list;
    HtmlTokenizer tokenizer(text, xml);
    Token token;
    // next fills the same Token on each call and returns false once the text is used up.
    while (tokenizer.next(token))
        list << letter(token.kind) + token.span.in(text).toString() + (token.closed ? QString() : QStringLiteral("…"));
    return list;
}

} // namespace

class TestHtmlTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void spans_data();
    void spans();
    void attributes();
};

void TestHtmlTokenizer::spans_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char *name, const char16_t *input, std::initializer_list<const char16_t *> expected) {
        QStringList list;
        for (const char16_t *e : expected)
            list << QString::fromUtf16(e);
        QTest::newRow(name) << QString::fromUtf16(input) << list;
    };

    // Islands, in every state, and where they end.
    row("PHP with > in a quoted value", u"<a href=\"<?= \"x>\" ?>\">t", {u"S<a href=\"<?= \"x>\" ?>\">", u"Tt"});
    row("PHP between attributes", u"<div <?php echo $a; ?>>", {u"S<div <?php echo $a; ?>>"});
    // "?>" inside a quoted PHP string does not end the block, so the island runs to the second
    // "?>".
    row("?> inside a PHP string", u"<?php $a = '?>'; ?>x", {u"I<?php $a = '?>'; ?>", u"Tx"});
    row("a line comment ends at ?>", u"<?php // c ?>x", {u"I<?php // c ?>", u"Tx"});
    // Like //, a # line comment ends at "?>", so the quote inside the comment opens no string, and
    // everything after the first "?>" is text.
    row("a # comment ends at ?> too", u"<?php # ' ?>\n'; ?>x", {u"I<?php # ' ?>", u"T\n'; ?>x"});
    row("a block comment hides ?>", u"<?php /* ?> */ ?>x", {u"I<?php /* ?> */ ?>", u"Tx"});
    row("heredoc", u"<?php $a = <<<EOT\n?>\nEOT;\n?>x", {u"I<?php $a = <<<EOT\n?>\nEOT;\n?>", u"Tx"});
    // The closing marker may be indented and may follow a quoted opener, and the "?>" line between
    // them stays inside the island.
    row("indented nowdoc closer", u"<?php $a = <<<'E'\n?>\n  E;\n?>x", {u"I<?php $a = <<<'E'\n?>\n  E;\n?>", u"Tx"});
    row("ASP", u"<% a %>x", {u"I<% a %>", u"Tx"});
    row("unclosed island", u"a<?php echo 1;", {u"Ta", u"I<?php echo 1;…"});
    // Any "<?" opens an island, the XML declaration included.
    row("short open tag and XML declaration", u"<?xml version=\"1.0\"?><? f() ?>",
        {u"I<?xml version=\"1.0\"?>", u"I<? f() ?>"});
    // The "-->" inside the PHP string does not end the comment. The comment runs to the "-->"
    // after "?>".
    row("island in a comment", u"<!-- <?php echo '-->'; ?> -->x", {u"C<!-- <?php echo '-->'; ?> -->", u"Tx"});

    // Scripts and other raw text.
    row("script escaped twice", u"<script><!--<script></script>--></script>x",
        {u"S<script>", u"R<!--<script></script>-->", u"E</script>", u"Tx"});
    // The script ends at its end tag whatever the case, and a blank before ">" is allowed.
    row("script end in any case", u"<script>a</SCRIPT >b", {u"S<script>", u"Ra", u"E</SCRIPT >", u"Tb"});
    row("island hides </script>", u"<script>s = \"<?= '</script>' ?>\";</script>",
        {u"S<script>", u"Rs = \"<?= '</script>' ?>\";", u"E</script>"});
    // Textarea and title content is raw text, so "<b>" and "<i>" are not tags.
    row("textarea and title hold no tags", u"<textarea><b></textarea><title><i></title>",
        {u"S<textarea>", u"R<b>", u"E</textarea>", u"S<title>", u"R<i>", u"E</title>"});
    // After plaintext, everything is raw text, its own end tag included, and that token counts as
    // closed.
    row("plaintext runs to the end", u"<plaintext></plaintext>x", {u"S<plaintext>", u"R</plaintext>x"});
    row("unclosed script", u"<script>a", {u"S<script>", u"Ra…"});

    // Comments and declarations.
    row("<!--> and <!--->", u"<!-->a<!--->b", {u"C<!-->", u"Ta", u"C<!--->", u"Tb"});
    row("--!> ends a comment", u"<!-- a --!>b", {u"C<!-- a --!>", u"Tb"});
    row("unclosed comment", u"<!-- a", {u"C<!-- a…"});
    // "<!x>" and end tags with no name, such as "</>" and "</ c>", are kept whole as declarations.
    row("bogus comments and </>", u"<!x>a</>b</ c>", {u"D<!x>", u"Ta", u"D</>", u"Tb", u"D</ c>"});
    row("doctype", u"<!DOCTYPE html>x", {u"D<!DOCTYPE html>", u"Tx"});

    // Foreign content.
    row("CDATA only in foreign content", u"<![CDATA[a]]><svg><![CDATA[<b>]]></svg>",
        {u"D<![CDATA[a]]>", u"S<svg>", u"A<![CDATA[<b>]]>", u"E</svg>"});
    // Inside svg, title holds markup, so <b> is a tag there.
    row("svg's title holds tags", u"<svg><title><b>x</b></title></svg>",
        {u"S<svg>", u"S<title>", u"S<b>", u"Tx", u"E</b>", u"E</title>", u"E</svg>"});
    row("script in foreign content is markup", u"<svg><script><b></b></script></svg>",
        {u"S<svg>", u"S<script>", u"S<b>", u"E</b>", u"E</script>", u"E</svg>"});

    // Broken markup.
    row("unclosed tag", u"x<a href=\"y", {u"Tx", u"S<a href=\"y…"});
    // A "<" not followed by a name or a known opener, and a trailing "</", stay part of one text
    // token.
    row("< that starts nothing", u"a < b <3 </", {u"Ta < b <3 </"});
    row("quoted > does not end a tag", u"<p title=\"a>b\">c", {u"S<p title=\"a>b\">", u"Tc"});
}

void TestHtmlTokenizer::spans()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QCOMPARE(tokens(input), expected);
}

// Each attribute is printed as its name, then "=" and the quote character when it has a value,
// then the value span, which leaves out the closing quote, then " (PHP)" when it holds an island.
// An attribute name may itself start with "=", and it may hold an island. "SRC=a.png/" shows that
// the slash belongs to an unquoted value, and the tag is not self-closing, so the final "/ "
// counts neither as an attribute nor as a self-closing slash.
void TestHtmlTokenizer::attributes()
{
    // Names, values, quotes and islands, as the edits need them.
    const QString text = QStringLiteral("<IMG SRC=a.png/ alt='x' =odd checked title=\"<?= $t ?>\" data-<?= $k ?>=1 / >");
    HtmlTokenizer tokenizer(text);
    Token tag;
    QVERIFY(tokenizer.next(tag));
    QCOMPARE(tag.name.in(text), u"IMG");
    QVERIFY(!tag.selfClosing);
    QStringList seen;
    for (const Attribute &a : tag.attributes) {
        seen << a.name.in(text).toString() + (a.hasValue ? u'=' + (a.quote ? QString(a.quote) : QString()) : QString())
                    + a.value.in(text).toString() + (a.holdsIsland ? QStringLiteral(" (PHP)") : QString());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("SRC=a.png/"), QStringLiteral("alt='x"), QStringLiteral("=odd"),
                                QStringLiteral("checked"), QStringLiteral("title=\"<?= $t ?> (PHP)"),
                                QStringLiteral("data-<?= $k ?>=1 (PHP)")}));
    // The tag counts two islands: one in the title value and one in the data- name.
    QCOMPARE(tag.islands.size(), 2);
    // The whole text is this single tag, so no token follows.
    QVERIFY(!tokenizer.next(tag));
}

QTEST_GUILESS_MAIN(TestHtmlTokenizer)
#include "tst_htmltokenizer.moc"

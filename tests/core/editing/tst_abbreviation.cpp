/*
 * Tests the abbreviation expander and the search for an abbreviation before the caret.
 * expandAbbreviation turns an abbreviation into markup with a caret offset, or refuses it with an
 * error and empty text. AbbreviationOptions sets the indent step, the indent of the current line,
 * the newline and the text to wrap. marked folds the caret into the text as '|', so one string
 * comparison checks both. abbreviationStart gives where the abbreviation begins in the text before
 * the caret, or a negative value; with true it also requires known names.
 */
#include "core/editing/Abbreviation.h"

#include <QElapsedTimer>
#include <QtTest>

// The expected texts mark the caret with "|".

class TestAbbreviation : public QObject
{
    Q_OBJECT

private slots:
    void expands_data();
    void expands();
    void placement_data();
    void placement();
    void wraps_data();
    void wraps();
    void refuses_data();
    void refuses();
    void hostileInputIsRefusedFast();
    void findsBeforeCaret_data();
    void findsBeforeCaret();
    void findsOnlyKnownNamesForTab_data();
    void findsOnlyKnownNamesForTab();
};

namespace {

// A refusal becomes a string that starts with "refused: ", so a row that expects markup fails with
// the reason shown; a negative caret marks nothing.
QString marked(const AbbreviationExpansion &expansion)
{
    if (!expansion.ok())
        return QStringLiteral("refused: ") + expansion.error;
    QString text = expansion.text;
    if (expansion.caret >= 0)
        text.insert(expansion.caret, u'|');
    return text;
}

} // namespace

void TestAbbreviation::expands_data()
{
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("expected");
    // Each row gives a name, an abbreviation and the expected text, all read as UTF-8.
    const auto row = [](const char *name, const char *abbreviation, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(abbreviation) << QString::fromUtf8(expected);
    };
    // Grammar
    row("element", "div", "<div>|</div>");
    row("id and classes", "p#a.b.c", "<p id=\"a\" class=\"b c\">|</p>");
    // Values are written double-quoted whatever quote they had, a bare flag gets an empty value,
    // and the caret goes into the first empty value.
    row("attributes", "td[colspan=2 title=\"a b\" x='y' flag]",
        "<td colspan=\"2\" title=\"a b\" x=\"y\" flag=\"|\"></td>");
    row("empty value", "div[a=]", "<div a=\"|\"></div>");
    // input gains type="text", and disabled takes its own name as value; with no empty place left,
    // no caret is marked.
    row("boolean attribute", "input[disabled]", "<input type=\"text\" disabled=\"disabled\">");
    // A trailing dot inside the brackets gives the attribute its own name as value.
    row("boolean by dot", "div[open.]", "<div open=\"open\">|</div>");
    // A double quote inside a value is written as &quot;.
    row("quote in a value", "div[title='say \"hi\"']", "<div title=\"say &quot;hi&quot;\">|</div>");
    row("text with spaces", "p{Hello, world}", "<p>Hello, world</p>");
    row("text alone", "{just text}", "just text");
    // Text counts as a child, so + after it adds em beside the text inside p, and the caret goes
    // into the empty em.
    row("text then sibling", "p>{a}+em", "<p>a<em>|</em></p>");
    row("escaped brace", "p{a\\}b}", "<p>a}b</p>");
    // Block children go on their own lines, one tab deeper by default, with LF line ends.
    row("child", "div>p", "<div>\n\t<p>|</p>\n</div>");
    row("sibling", "h1+p", "<h1>|</h1>\n<p></p>");
    // One ^ climbs one level, so h2 is a sibling of p, not of em.
    row("climb", "div>p>em^h2", "<div>\n\t<p><em>|</em></p>\n\t<h2></h2>\n</div>");
    row("climb twice", "div>section>p^^footer", "<div>\n\t<section>\n\t\t<p>|</p>\n\t</section>\n</div>\n<footer></footer>");
    // Climbing stops at the top level, so four ^ from depth two act like two.
    row("climb past the top", "div>p^^^^h1", "<div>\n\t<p>|</p>\n</div>\n<h1></h1>");
    row("repeat", "ul>li*2", "<ul>\n\t<li>|</li>\n\t<li></li>\n</ul>");
    row("group", "(dt+dd)*2", "<dt>|</dt>\n<dd></dd>\n<dt></dt>\n<dd></dd>");
    row("group then sibling", "div>(h1+p)+footer", "<div>\n\t<h1>|</h1>\n\t<p></p>\n\t<footer></footer>\n</div>");
    // A climb inside a group stops at the group's top, so h1 stays in the group and h2 follows the
    // group.
    row("climb stays in its group", "(div>p^^h1)+h2", "<div>\n\t<p>|</p>\n</div>\n<h1></h1>\n<h2></h2>");
    // A repeated attribute keeps its last value, while .a and [class=b] are joined into one class
    // value with a space.
    row("repeated attribute takes the last", "a[href=x][href=y]", "<a href=\"y\">|</a>");
    row("class merges", "div.a[class=b]", "<div class=\"a b\">|</div>");
    // Inline elements stay on their parent's line, up to three together.
    row("two inline", "p>a+em", "<p><a href=\"|\"></a><em></em></p>");
    // b+i+u goes onto separate lines, while a+em above stays on the parent's line.
    row("three inline break", "p>b+i+u", "<p>\n\t<b>|</b>\n\t<i></i>\n\t<u></u>\n</p>");
    // A block sibling (p) also puts the inline span on its own line.
    row("inline beside block", "div>span+p", "<div>\n\t<span>|</span>\n\t<p></p>\n</div>");
    // Void elements
    row("void", "br+hr+img", "<br>\n<hr>\n<img src=\"|\" alt=\"\">");
    // A trailing slash makes any element void.
    row("void by slash", "div/", "<div>");
    row("void from its name alone", "wbr", "<wbr>");
    // Implicit names
    row("div", ".x", "<div class=\"x\">|</div>");
    row("id alone", "#x", "<div id=\"x\">|</div>");
    row("attributes alone", "[a=1]", "<div a=\"1\">|</div>");
    row("li in ul", "ul>.x", "<ul>\n\t<li class=\"x\">|</li>\n</ul>");
    row("li in ol", "ol>.x", "<ol>\n\t<li class=\"x\">|</li>\n</ol>");
    row("tr in table", "table>.x", "<table>\n\t<tr class=\"x\">|</tr>\n</table>");
    row("tr in tbody", "tbody>.x", "<tbody>\n\t<tr class=\"x\">|</tr>\n</tbody>");
    row("td in tr", "tr>.x", "<tr>\n\t<td class=\"x\">|</td>\n</tr>");
    row("option in select", "select>.x", "<select name=\"|\" id=\"\">\n\t<option class=\"x\"></option>\n</select>");
    row("span in em", "em>.x", "<em><span class=\"x\">|</span></em>");
    row("span in p", "p>.x", "<p><span class=\"x\">|</span></p>");
    // The name of .b comes from its own parent, li, which gives div.
    row("nested implicit", "ul>.a>.b", "<ul>\n\t<li class=\"a\">\n\t\t<div class=\"b\">|</div>\n\t</li>\n</ul>");
    row("table rows and cells", "table>.r*2>.c*2",
        "<table>\n\t<tr class=\"r\">\n\t\t<td class=\"c\">|</td>\n\t\t<td class=\"c\"></td>\n\t</tr>\n"
        "\t<tr class=\"r\">\n\t\t<td class=\"c\"></td>\n\t\t<td class=\"c\"></td>\n\t</tr>\n</table>");
    // Numbering
    row("numbered class", "li.i$*3", "<li class=\"i1\">|</li>\n<li class=\"i2\"></li>\n<li class=\"i3\"></li>");
    row("zero padded", "li.i$$$*2", "<li class=\"i001\">|</li>\n<li class=\"i002\"></li>");
    // @- counts down, so *3 gives 3, 2, 1. @5 starts at 5. @-5 counts down to 5, so *2 gives 6
    // then 5.
    row("reverse", "li{$@-}*3", "<li>3</li>\n<li>2</li>\n<li>1</li>");
    row("start", "li{$@5}*2", "<li>5</li>\n<li>6</li>");
    row("reverse from", "li{$@-5}*2", "<li>6</li>\n<li>5</li>");
    // $ also works in the element name, so h$ gives h1 and h2.
    row("name and attribute", "h$[data-n=$]*2", "<h1 data-n=\"1\">|</h1>\n<h2 data-n=\"2\"></h2>");
    // $ takes the innermost repeat and restarts at 1 in each ul; with @^ the numbering runs on
    // across the outer repeat, so the second ul gets 3 and 4.
    row("innermost repeat", "ul*2>li{$}*2",
        "<ul>\n\t<li>1</li>\n\t<li>2</li>\n</ul>\n<ul>\n\t<li>1</li>\n\t<li>2</li>\n</ul>");
    row("outer repeat counts on", "ul*2>li{$@^}*2",
        "<ul>\n\t<li>1</li>\n\t<li>2</li>\n</ul>\n<ul>\n\t<li>3</li>\n\t<li>4</li>\n</ul>");
    // a has no repeat of its own and takes its number from its parent's *2; only the first copy
    // gets the caret.
    row("child numbered by its parent's repeat", "li*2>a{$}",
        "<li><a href=\"|\">1</a></li>\n<li><a href=\"\">2</a></li>");
    row("escaped dollar", "p{\\$5}", "<p>$5</p>");
    // $ with no repeat anywhere gives 1.
    row("dollar without repeat", "p{$}", "<p>1</p>");
    // Snippets
    row("link:css", "link:css", "<link rel=\"stylesheet\" href=\"style.css\">");
    row("a:link", "a:link", "<a href=\"http://\">|</a>");
    row("script:src", "script:src", "<script src=\"|\"></script>");
    row("input:text", "input:text", "<input type=\"text\" name=\"|\" id=\"\">");
    // Attributes given in the abbreviation fill the snippet's href, and the class is added after
    // it.
    row("snippet takes the attributes given", "a[href=/x].btn", "<a href=\"/x\" class=\"btn\">|</a>");
    // Inside label the input is written with name only, without the id that input:text carries
    // above.
    row("label drops for= around its input", "label>inp", "<label><input type=\"text\" name=\"|\"></label>");
    // ! expands to a whole page, with the caret on the indented empty line in body.
    row("page", "!",
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n\t<meta charset=\"UTF-8\">\n"
        "\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "\t<title>Document</title>\n</head>\n<body>\n\t|\n</body>\n</html>");
}

void TestAbbreviation::expands()
{
    QFETCH(QString, abbreviation);
    QFETCH(QString, expected);
    QCOMPARE(marked(expandAbbreviation(abbreviation)), expected);
}

void TestAbbreviation::placement_data()
{
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("lineIndent");
    QTest::addColumn<QString>("newline");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("expected");
    // indent is one step; every line after the first starts with lineIndent, and the first line
    // gets none because it continues where the abbreviation stood.
    QTest::newRow("tabs under tabs") << "\t" << "\t\t" << "\n" << "ul>li*2"
                                     << "<ul>\n\t\t\t<li>|</li>\n\t\t\t<li></li>\n\t\t</ul>";
    // Two-space steps on a four-space line put p at six spaces and b at eight.
    QTest::newRow("spaces") << "  " << "    " << "\n" << "div>p>b+i+u"
                            << "<div>\n      <p>\n        <b>|</b>\n        <i></i>\n        <u></u>\n      </p>\n    </div>";
    // newline stands between all lines, here CR LF.
    QTest::newRow("CR LF") << "\t" << "" << "\r\n" << "div>p" << "<div>\r\n\t<p>|</p>\r\n</div>";
    // The caret skips the text x and lands in the first empty place, a's href.
    QTest::newRow("caret in the first empty value") << "\t" << "" << "\n" << "p{x}+a" << "<p>x</p>\n<a href=\"|\"></a>";
    // With no empty place the caret is negative, and marked adds no '|'.
    QTest::newRow("no empty place") << "\t" << "" << "\n" << "p{x}" << "<p>x</p>";
    // body's empty line gets lineIndent plus one step, and it holds the caret.
    QTest::newRow("body's empty line is indented") << "  " << "  " << "\n" << "body"
                                                   << "<body>\n    |\n  </body>";
}

void TestAbbreviation::placement()
{
    QFETCH(QString, indent);
    QFETCH(QString, lineIndent);
    QFETCH(QString, newline);
    QFETCH(QString, abbreviation);
    QFETCH(QString, expected);
    AbbreviationOptions options;
    options.indent = indent;
    options.lineIndent = lineIndent;
    options.newline = newline;
    QCOMPARE(marked(expandAbbreviation(abbreviation, options)), expected);
}

void TestAbbreviation::wraps_data()
{
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("wrapped");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << "p.note" << "Hello" << "<p class=\"note\">Hello</p>";
    // The wrapped text goes into the innermost element of the last top-level chain, em inside p,
    // while the caret still lands in the first empty place, h1.
    QTest::newRow("innermost of the last") << "div>h1+p>em" << "x"
                                           << "<div>\n\t<h1>|</h1>\n\t<p><em>x</em></p>\n</div>";
    // A multi-line wrapped text puts its element in block layout, each line one level deeper.
    QTest::newRow("lines indented") << "div>p" << "one\ntwo"
                                    << "<div>\n\t<p>\n\t\tone\n\t\ttwo\n\t</p>\n</div>";
    // The wrapped text goes inside a, while the snippet keeps its empty href for the caret.
    QTest::newRow("into a snippet") << "a" << "link" << "<a href=\"|\">link</a>";
}

void TestAbbreviation::wraps()
{
    QFETCH(QString, abbreviation);
    QFETCH(QString, wrapped);
    QFETCH(QString, expected);
    AbbreviationOptions options;
    options.wrapped = wrapped;
    QCOMPARE(marked(expandAbbreviation(abbreviation, options)), expected);
}

void TestAbbreviation::refuses_data()
{
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("reason");
    const QString tooMany = QStringLiteral("more than 10,000 elements");
    const QString tooDeep = QStringLiteral("deeper than 100 levels");
    QTest::newRow("10,001 elements") << "div*10001" << tooMany;
    // Counts multiply: 101 ul plus 101·100 = 10,100 li is over the limit.
    QTest::newRow("product of repeats") << "ul*101>li*100" << tooMany;
    // Nested repeats of groups multiply too: 10·10·101 = 10,100 copies of a.
    QTest::newRow("repeated groups") << "((a*10)*10)*101" << tooMany;
    // A snippet counts with all the elements it expands to, not as one.
    QTest::newRow("snippets count whole") << "!*1500" << tooMany;
    QTest::newRow("huge repeat") << "a*99999999" << tooMany;
    // A count that does not fit in 64 bits is refused as too many instead of wrapping around.
    QTest::newRow("repeat beyond 64 bits") << "a*999999999999999999999999999" << tooMany;
    // 100 times "div>" plus p gives 101 levels, one over the limit.
    QTest::newRow("101 levels") << QString(QStringLiteral("div>").repeated(100) + QStringLiteral("p")) << tooDeep;
    QTest::newRow("101 groups") << QString(QStringLiteral("(").repeated(101) + QStringLiteral("p") + QStringLiteral(")").repeated(101))
                                << tooDeep;
    // 1,000 characters times 5,000 copies is 5,000,000, over the character limit, with only 5,000
    // elements.
    QTest::newRow("long text repeated") << QString(QStringLiteral("p{") + QString(1000, u'x') + QStringLiteral("}*5000")) << "4,000,000 characters";
    // An abbreviation of blanks only is refused as empty.
    QTest::newRow("empty") << "  " << "empty";
    QTest::newRow("open group") << "(div" << "\"(\" is not closed";
    QTest::newRow("stray group end") << "div)" << "Unexpected \")\"";
    QTest::newRow("open attributes") << "div[a=1" << "\"[\" is not closed";
    QTest::newRow("open quote") << "div[a=\"x]" << "quote \" is not closed";
    QTest::newRow("open text") << "p{x" << "\"{\" is not closed";
    QTest::newRow("trailing child") << "ul>" << "Nothing follows \">\"";
    QTest::newRow("double operator") << "div++p" << "Nothing follows \"+\"";
    // Some reasons give a one-based position: '>' at 1, and in "div p" the space at 4.
    QTest::newRow("leading operator") << ">p" << "Unexpected \">\" at 1";
    QTest::newRow("space") << "div p" << "Expected \">\", \"+\" or \"^\" at 4";
    QTest::newRow("empty group") << "()" << "empty";
    QTest::newRow("value without a name") << "div[\"x\"]" << "no name";
    // A repeat needs something before it.
    QTest::newRow("repeat of nothing") << "*3" << "Unexpected \"*\"";
}

void TestAbbreviation::refuses()
{
    QFETCH(QString, abbreviation);
    QFETCH(QString, reason);
    const AbbreviationExpansion expansion = expandAbbreviation(abbreviation);
    // On failure the first 200 characters of any text that was built become the message.
    QVERIFY2(!expansion.ok(), qPrintable(expansion.text.left(200)));
    // The reason only has to be contained in the error, which may say more around it.
    QVERIFY2(expansion.error.contains(reason), qPrintable(expansion.error));
    // A refused expansion must carry no text.
    QVERIFY(expansion.text.isEmpty());
}

// Each is refused before anything of its size is built. Not a timing test
// of the expander: a hang or a large allocation would take seconds here.
void TestAbbreviation::hostileInputIsRefusedFast()
{
    // Each is tens of thousands of characters long: 200,000 open parentheses, 20,000 repeats of
    // a*9, 50,000 levels, 100 nested groups of 10,000 elements each, a text full of braces that
    // never closes, and 50,001 siblings.
    const QStringList hostile = {
        QString(200000, u'('),
        QStringLiteral("a*9").repeated(20000),
        QString(QStringLiteral("div>").repeated(50000) + QStringLiteral("p")),
        QStringLiteral("(a*100)*100>").repeated(100) + QStringLiteral("b"),
        QString(QStringLiteral("p{") + QString(100000, u'{')),
        QStringLiteral("a+").repeated(50000) + QStringLiteral("b"),
    };
    QElapsedTimer timer;
    timer.start();
    for (const QString &abbreviation : hostile)
        QVERIFY(!expandAbbreviation(abbreviation).ok());
    // All six together must finish within two seconds.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestAbbreviation::findsBeforeCaret_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("found"); // empty: none
    QTest::newRow("line start") << "ul>li*3" << "ul>li*3";
    QTest::newRow("after indentation") << "\t\tdiv.a" << "div.a";
    QTest::newRow("after a word") << "Some text p.note" << "p.note";
    QTest::newRow("after a tag") << "<p>ul>li" << "ul>li";
    // Quotes are tracked inside a tag, so the > in the quoted title does not end the tag.
    QTest::newRow("after a tag with a quoted >") << "<a title=\"a>b\">em" << "em";
    QTest::newRow("text with spaces") << "x p{Hello, world}" << "p{Hello, world}";
    // Spaces inside brackets or braces belong to the abbreviation; outside them a space ends it.
    QTest::newRow("attributes with spaces") << "a[title=\"a b\" href=x]" << "a[title=\"a b\" href=x]";
    QTest::newRow("nested braces") << "p{a{b}c}" << "p{a{b}c}";
    QTest::newRow("groups") << "(dt+dd)*2" << "(dt+dd)*2";
    // An open parenthesis with no match ends the search, so the '(' of a call is left out.
    QTest::newRow("stops at an open parenthesis") << "call(ul>li" << "ul>li";
    // Only the current line counts, and a lone CR ends a line too.
    QTest::newRow("previous line ignored") << "div\nspan" << "span";
    QTest::newRow("CR line end") << "div\rspan" << "span";
    QTest::newRow("nothing") << "text " << "";
    QTest::newRow("empty line") << "" << "";
    // An unbalanced closing ')' or '}' gives no start at all, not a shorter tail.
    QTest::newRow("unbalanced group end") << "div)" << "";
    QTest::newRow("unbalanced brace") << "p}" << "";
    // Nothing is found inside an open tag, an attribute value, a comment, PHP, a script or a
    // style, matched case-insensitively; once it is closed, the search works again.
    QTest::newRow("in a tag") << "<div class=x" << "";
    QTest::newRow("in an attribute value") << "<a href=\"ul>li" << "";
    QTest::newRow("in a comment") << "<!-- ul>li" << "";
    QTest::newRow("after a comment") << "<!-- x --> ul>li" << "ul>li";
    QTest::newRow("in PHP") << "<?php echo ul" << "";
    QTest::newRow("after PHP") << "<?php echo 1; ?>ul" << "ul";
    QTest::newRow("in a script") << "<script>\nvar a" << "";
    QTest::newRow("in a style") << "<STYLE>\np.x" << "";
    QTest::newRow("after a script") << "<script>x</script>\nul" << "ul";
}

void TestAbbreviation::findsBeforeCaret()
{
    QFETCH(QString, before);
    QFETCH(QString, found);
    // false skips the check for known names, so any well-formed tail counts.
    const qsizetype start = abbreviationStart(before, false);
    QCOMPARE(start < 0 ? QString() : before.mid(start), found);
}

void TestAbbreviation::findsOnlyKnownNamesForTab_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("found");
    // With true, every name must be known: an element, a snippet, a numbered name, a hyphenated
    // custom element or an implicit one; a malformed abbreviation with known names is still
    // offered.
    QTest::newRow("element") << "p" << true;
    QTest::newRow("snippet") << "link:css" << true;
    QTest::newRow("page") << "!" << true;
    QTest::newRow("numbered name") << "h$*3" << true;
    QTest::newRow("custom element") << "my-card" << true;
    QTest::newRow("implicit") << ".x" << true;
    QTest::newRow("malformed still offered") << "ul>" << true;
    QTest::newRow("a word") << "Hello world" << false;
    QTest::newRow("word with a period") << "The end." << false;
    // One unknown name anywhere, like foo, means the abbreviation is not found.
    QTest::newRow("unknown inside") << "ul>foo" << false;
    // Digits are not names, so 5*3 is not offered.
    QTest::newRow("number") << "Price 5*3" << false;
}

void TestAbbreviation::findsOnlyKnownNamesForTab()
{
    QFETCH(QString, before);
    QFETCH(bool, found);
    QCOMPARE(abbreviationStart(before, true) >= 0, found);
}

QTEST_GUILESS_MAIN(TestAbbreviation)
#include "tst_abbreviation.moc"

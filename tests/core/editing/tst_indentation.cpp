/*
 * Checks two indentation helpers. detectIndentation reads a document's bytes and returns an
 * IndentStyle: tabs or spaces and a step width, which the rows expect to come from the most common
 * step between neighbouring lines' indentation, within a sample at the start. enterEdit takes the
 * caret's line cut into its indentation, the text before the caret and the text after it, plus the
 * language, a style and a line end. It returns the text Enter inserts and the caret's place inside
 * that text. The enter slot rebuilds the whole line from that edit, so each row can state its
 * result as plain text.
 */
#include "core/editing/Indentation.h"

#include <QtTest>

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(DocumentLanguage)

class tst_Indentation : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void detectionReadsOnlyTheStart();
    void enter_data();
    void enter();
    void enterTakesTheLevelAndLineEndGiven();
};

void tst_Indentation::detection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<int>("width");
    // Rows that find tabs, or find no indentation at all, expect width 8 from this one-argument
    // call; the fallback test below shows the tab width comes from the style given, not from the
    // text.
    QTest::newRow("tabs") << QByteArray("<ul>\n\t<li>\n\t\t<a>x</a>\n\t</li>\n</ul>\n") << true << 8;
    QTest::newRow("two spaces") << QByteArray("<ul>\n  <li>\n    <a>x</a>\n  </li>\n</ul>\n") << false << 2;
    QTest::newRow("four spaces, CR LF") << QByteArray("a {\r\n    color: red;\r\n}\r\nb {\r\n    margin: 0;\r\n}\r\n")
                                        << false << 4;
    // Two levels closed at once make a step of 8; single levels are the most common.
    QTest::newRow("four spaces, a double dedent")
        << QByteArray("if (a) {\n    if (b) {\n        f();\n        g();\n    }\n}\nh();\nif (c) {\n"
                      "    if (d) {\n        f();\n}\n")
        << false << 4;
    // A step of 2 and a step of 4 each occur once here, and the row expects the 2.
    QTest::newRow("a tie goes to the smaller step") << QByteArray("a\n  b\nc\n    d\ne\n") << false << 2;
    // Blank lines between two levels do not break the step, so the 3 from <div> to <p> still
    // counts.
    QTest::newRow("blank lines between levels") << QByteArray("<div>\n\n   <p>\n\n</div>\n") << false << 3;
    QTest::newRow("lone CR line ends") << QByteArray("<ul>\r  <li>\r</ul>\r") << false << 2;
    QTest::newRow("mixed: tabs more often") << QByteArray("<ul>\n\t<li>\n\t<li>\n  <li>\n</ul>\n") << true << 8;
    QTest::newRow("mixed: spaces more often")
        << QByteArray("<ul>\n  <li>\n    <b>\n  <li>\n\t<li>\n</ul>\n") << false << 2;
    // The comment's lines start with one space before the star. The row expects the one
    // tab-indented line to decide, not those lines.
    QTest::newRow("block comment's stars are alignment")
        << QByteArray("/**\n * a\n * b\n * c\n */\nf() {\n\tg();\n}\n") << true << 8;
    QTest::newRow("nothing indented") << QByteArray("<p>a</p>\n<p>b</p>\n") << true << 8;
    QTest::newRow("empty") << QByteArray() << true << 8;
    QTest::newRow("one-line minified page")
        << QByteArray("<!DOCTYPE html><html><head><title>x</title></head><body><div><p>a</p></div></body></html>")
        << true << 8;
    // All steps here are one space. The row expects spaces, but the width stays 8.
    QTest::newRow("one-space steps only") << QByteArray("a\n b\n  c\n") << false << 8;
}

void tst_Indentation::detection()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, tabs);
    QFETCH(int, width);
    const IndentStyle style = detectIndentation(text);
    QCOMPARE(style.tabs, tabs);
    QCOMPARE(style.width, width);
}

void tst_Indentation::detectionReadsOnlyTheStart()
{
    // Two-space lines over the sample, tab-indented ones after it.
    QByteArray lines;
    // Half of the sample's lines are two-space indented. The tabbed block after them is three
    // times the sample's length, so it would win if it were read.
    for (int i = 0; i < kIndentSampleLines; ++i)
        lines += i % 2 ? "  <li>\n" : "<ul>\n";
    QByteArray tabbed;
    for (int i = 0; i < 3 * kIndentSampleLines; ++i)
        tabbed += "\t\t<li>\n";
    QCOMPARE(detectIndentation(lines + tabbed), (IndentStyle{false, 2}));

    // A minified page of megabytes whose indented lines start past the sample.
    QByteArray page(4 * kIndentSampleBytes, 'x');
    page += "\n\t<p>\n\t<p>\n";
    // With {false, 2} passed and no indented line inside the sample, that style comes back
    // unchanged.
    QCOMPARE(detectIndentation(page, {false, 2}), (IndentStyle{false, 2}));
    // The last 20 bytes are nine x's followed by the two tab lines, so tabs are found, and the
    // width 2 is kept from the style passed in.
    QCOMPARE(detectIndentation(page.last(20), {false, 2}), (IndentStyle{true, 2}));
}

void tst_Indentation::enter_data()
{
    // The caret's line, "|" marking the caret; the line end is "\n" and one
    // level two spaces. The expected text is what replaces the caret's
    // line from its start, the caret again as "|".
    QTest::addColumn<QString>("line");
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<QString>("expected");
    const auto html = DocumentLanguage::Html;
    const auto xml = DocumentLanguage::Xml;
    const auto css = DocumentLanguage::Css;
    const auto js = DocumentLanguage::JavaScript;
    const auto plain = DocumentLanguage::PlainText;
    // One level is two spaces here. Keeping the indentation copies the caret line's blanks
    // exactly, tab and space alike.
    QTest::newRow("keeps the indentation") << "    <p>a</p>|" << html << "    <p>a</p>\n    |";
    QTest::newRow("keeps tabs as they are") << "\t <p>a</p>|" << html << "\t <p>a</p>\n\t |";
    QTest::newRow("start tag left open") << "  <div class=\"a\">|" << html << "  <div class=\"a\">\n    |";
    QTest::newRow("open tag before text") << "<li>Item|" << html << "<li>Item\n  |";
    // An open start tag adds one level. Void elements, self-closed tags, tags closed on the same
    // line, comments, declarations and tags still being written add none.
    QTest::newRow("void element") << "  <img src=\"a.png\">|" << html << "  <img src=\"a.png\">\n  |";
    QTest::newRow("void element in capitals") << "<BR>|" << html << "<BR>\n|";
    QTest::newRow("self-closed") << "<x/>|" << xml << "<x/>\n|";
    // In XML no name is void, so <br> opens a level, and names must match exactly for an end tag
    // to close one.
    QTest::newRow("no void elements in XML") << "<br>|" << xml << "<br>\n  |";
    QTest::newRow("closed on the same line") << "  <p>a</p>|" << html << "  <p>a</p>\n  |";
    QTest::newRow("closed in another case") << "<P>a</p>|" << html << "<P>a</p>\n|";
    QTest::newRow("XML names compare exactly") << "<a>x</A>|" << xml << "<a>x</A>\n  |";
    QTest::newRow("inner closed, outer open") << "<ul><li>a</li>|" << html << "<ul><li>a</li>\n  |";
    QTest::newRow("end tag of an earlier line") << "  a</div>|" << html << "  a</div>\n  |";
    QTest::newRow("'>' in a quoted value") << "<a title='x>y'>|" << html << "<a title='x>y'>\n  |";
    QTest::newRow("tag still being written") << "<a href=\"x\"|" << html << "<a href=\"x\"\n|";
    QTest::newRow("comment") << "<!-- <div> -->|" << html << "<!-- <div> -->\n|";
    QTest::newRow("in a comment") << "<!-- <div>|" << html << "<!-- <div>\n|";
    QTest::newRow("doctype") << "<!DOCTYPE html>|" << html << "<!DOCTYPE html>\n|";
    QTest::newRow("XML declaration") << "<?xml version=\"1.0\"?>|" << xml << "<?xml version=\"1.0\"?>\n|";
    // With the caret between an opening and its closer, Enter adds two line ends. The caret goes
    // one level in, and the closer goes back to the line's own indentation. For "  <div>|</div>"
    // the edit text is a line end, four spaces, a line end and two spaces, and the caret is at 5.
    QTest::newRow("between > and </") << "  <div>|</div>" << html << "  <div>\n    |\n  </div>";
    QTest::newRow("between > and </ in XML") << "<a>|</a>" << xml << "<a>\n  |\n</a>";
    // Text before the end tag keeps that end tag on the caret's new line instead of splitting the
    // line twice.
    QTest::newRow("text before the end tag") << "<p>a|</p>" << html << "<p>a\n  |</p>";
    QTest::newRow("void element before </") << "<p><br>|</p>" << html << "<p><br>\n  |</p>";
    // Inside a script body, braces are counted and a "<" is not read as a tag.
    QTest::newRow("script body is no markup") << "<script>if (a < b) {|" << html << "<script>if (a < b) {\n  |";
    QTest::newRow("brace in CSS") << "  a {|" << css << "  a {\n    |";
    QTest::newRow("braces closed in CSS") << "a { color: red; }|" << css << "a { color: red; }\n|";
    QTest::newRow("between { and }") << "  a {|}" << css << "  a {\n    |\n  }";
    QTest::newRow("between [ and ]") << "x = [|];" << js << "x = [\n  |\n];";
    QTest::newRow("open parenthesis in JS") << "f(a,|" << js << "f(a,\n  |";
    // Braces inside strings and line comments add nothing. An escaped quote does not end its
    // string, so the later brace still counts.
    QTest::newRow("brace in a JS string") << "s = '{';|" << js << "s = '{';\n|";
    QTest::newRow("escaped quote in a string") << "s = \"\\\"{\"; {|" << js << "s = \"\\\"{\"; {\n  |";
    QTest::newRow("brace in a JS comment") << "f(); // {|" << js << "f(); // {\n|";
    QTest::newRow("brace after a block comment") << "/* } */ if (a) {|" << js << "/* } */ if (a) {\n  |";
    // Inside PHP blocks braces count. "} else {" closes one brace and opens one, leaving one level
    // open.
    QTest::newRow("PHP block brace") << "  <?php if ($a) {|" << html << "  <?php if ($a) {\n    |";
    QTest::newRow("PHP brace before ?>") << "<?php } else { ?>|" << html << "<?php } else { ?>\n  |";
    QTest::newRow("inside PHP block braces") << "  if ($a) {|}" << html << "  if ($a) {\n    |\n  }";
    QTest::newRow("PHP block closed") << "<?php } ?>|" << html << "<?php } ?>\n|";
    // Parentheses in a page's prose add no level.
    QTest::newRow("parenthesis in a page's prose") << "Prices (in euro) are|" << html
                                                   << "Prices (in euro) are\n|";
    // Plain text adds no levels for tags or braces.
    QTest::newRow("plain text keeps indentation only") << "  <div> {|" << plain << "  <div> {\n  |";
    // With the caret inside the indentation, the new line repeats the blanks before the caret, and
    // the rest of the line follows the caret.
    QTest::newRow("caret in the indentation") << "  |  <p>" << html << "  \n  |  <p>";
    QTest::newRow("caret at the line's start") << "|  <div>" << html << "\n|  <div>";
}

void tst_Indentation::enter()
{
    QFETCH(QString, line);
    QFETCH(DocumentLanguage, language);
    QFETCH(QString, expected);
    const qsizetype caret = line.indexOf(u'|');
    const QStringView before = QStringView(line).first(caret);
    // indentEnd splits the text before the caret into its leading blanks and the rest, which are
    // the first two arguments of enterEdit.
    qsizetype indentEnd = 0;
    while (indentEnd < before.size() && (before[indentEnd] == u' ' || before[indentEnd] == u'\t'))
        ++indentEnd;
    const EnterEdit edit = enterEdit(before.first(indentEnd), before.sliced(indentEnd),
                                     QStringView(line).sliced(caret + 1), language, {false, 2}, u"\n");
    QString result = before.toString() + edit.text;
    // edit.caret counts from the start of edit.text, so the marker goes at before.size() plus that
    // offset. The text after the caret is then appended unchanged.
    result.insert(before.size() + edit.caret, u'|');
    result += QStringView(line).sliced(caret + 1);
    QCOMPARE(result, expected);
}

void tst_Indentation::enterTakesTheLevelAndLineEndGiven()
{
    // A tab style makes one level one tab, and the given CR LF is used. The text is CR LF, two
    // tabs, CR LF and one tab, and the caret is 4 in, after the two tabs.
    const EnterEdit split = enterEdit(u"\t", u"<div>", u"</div>", DocumentLanguage::Html, {true, 4}, u"\r\n");
    QCOMPARE(split.text, QStringLiteral("\r\n\t\t\r\n\t"));
    QCOMPARE(split.caret, 4);
    // A tag opened farther back than the reach is not seen: a minified page's
    // line is not read back to its start at each Enter.
    const QString longLine = QStringLiteral("<div>") + QString(kEnterReach, u'x');
    // longLine is kEnterReach + 5 characters long, so "<div>" lies outside the reach and no level
    // is added. Dropping six x's leaves kEnterReach - 1 characters, the tag falls inside the
    // reach, and a level is added.
    QCOMPARE(enterEdit(u"", longLine, u"", DocumentLanguage::Html, {false, 2}, u"\n").text, QStringLiteral("\n"));
    QCOMPARE(enterEdit(u"", longLine.chopped(6), u"", DocumentLanguage::Html, {false, 2}, u"\n").text,
             QStringLiteral("\n  "));
}

QTEST_APPLESS_MAIN(tst_Indentation)
#include "tst_indentation.moc"

/*
 * Tests toggleComment and commentSyntaxAt on texts that mark the selection inline. Each toggle row
 * gives the text and selection before one toggle, the expected text and selection after it, and
 * whether a second toggle must restore the original. Each syntaxAt row places a caret in a text of
 * a given document language and names the comment syntax expected there. The helpers strip the
 * marks out before the call and put them back into the result, so both texts are compared with
 * their marks in place.
 */
#include "core/editing/CommentToggle.h"

#include <QtTest>

// Lets the enums serve as QTest columns read back with QFETCH.
Q_DECLARE_METATYPE(CommentSyntax)
Q_DECLARE_METATYPE(DocumentLanguage)

namespace {

// "[" and "]" mark the selection, "|" an empty one; they are taken out of
// `text` and their places returned.
std::pair<qsizetype, qsizetype> takeSelection(QString &text)
{
    // A caret is looked for first, so the text must hold either one '|' or a '[' followed later by
    // ']'.
    if (const qsizetype caret = text.indexOf(u'|'); caret >= 0) {
        text.remove(caret, 1);
        return {caret, caret};
    }
    const qsizetype start = text.indexOf(u'[');
    // '[' is removed before ']' is searched, so the end is an index into the shortened text:
    // "a[bc]" gives start 1 and end 3, leaving "abc".
    text.remove(start, 1);
    const qsizetype end = text.indexOf(u']');
    text.remove(end, 1);
    return {start, end};
}

QString marked(QString text, qsizetype start, qsizetype end)
{
    // An empty selection puts back a caret rather than brackets.
    if (start == end)
        return text.insert(start, u'|');
    // ']' goes in first so start still points at the same character: "abc", 1, 3 becomes "abc]"
    // and then "a[bc]".
    text.insert(end, u']');
    return text.insert(start, u'[');
}

} // namespace

class tst_CommentToggle : public QObject
{
    Q_OBJECT

private slots:
    void toggle_data();
    void toggle();
    void syntaxAt_data();
    void syntaxAt();
};

void tst_CommentToggle::toggle_data()
{
    // The lines with their selection before and after one toggle; toggling
    // again must give the first text back.
    QTest::addColumn<QString>("before");
    QTest::addColumn<CommentSyntax>("syntax");
    QTest::addColumn<QString>("after");
    // False where the input is not what a toggle writes (comments without blanks, mixed lines), so
    // toggling back gives a different text.
    QTest::addColumn<bool>("roundTrip");

    QTest::newRow("markup: a line, caret kept on its character")
        << "  <p>x|</p>" << CommentSyntax::Markup << "  <!-- <p>x|</p> -->" << true;
    // The CRLF line ends stay as they are, inside one comment.
    QTest::newRow("markup: lines as one comment")
        << "[<ul>\r\n  <li>a</li>\r\n</ul>]" << CommentSyntax::Markup
        << "[<!-- <ul>\r\n  <li>a</li>\r\n</ul> -->]" << true;
    QTest::newRow("markup: part of a line") << "<p>[two words]</p>" << CommentSyntax::Markup
                                            << "<p>[<!-- two words -->]</p>" << true;
    QTest::newRow("markup: uncomment without blanks")
        << "<!--<p>x</p>-->|" << CommentSyntax::Markup << "<p>x</p>|" << false;
    QTest::newRow("markup: uncomment a part") << "a [<!-- b -->] c" << CommentSyntax::Markup << "a [b] c" << true;
    // The blank line between the two comments is kept.
    QTest::newRow("markup: lines commented one by one, uncommented one by one")
        << "[<!-- <li>a</li> -->\n\n  <!--<li>b</li>-->]" << CommentSyntax::Markup << "[<li>a</li>\n\n  <li>b</li>]"
        << false;
    // Two separate comments with text between them are commented again as a whole rather than
    // uncommented.
    QTest::newRow("markup: two comments are not one")
        << "[<!-- a --> b <!-- c -->]" << CommentSyntax::Markup << "[<!-- <!-- a --> b <!-- c --> -->]" << false;
    // A selection of blank space only leaves the text unchanged.
    QTest::newRow("markup: blank lines only") << "  |" << CommentSyntax::Markup << "  |" << true;
    QTest::newRow("block: CSS rule") << "p { color: red; }|" << CommentSyntax::Block
                                     << "/* p { color: red; } */|" << true;
    QTest::newRow("block: uncomment without blanks")
        << "|/*a {}*/" << CommentSyntax::Block << "|a {}" << false;
    QTest::newRow("line: each line at the smallest indentation")
        << "[  if (a) {\n    b();\n\n  }]" << CommentSyntax::Line << "[  // if (a) {\n  //   b();\n\n  // }]"
        << true;
    QTest::newRow("line: caret after the marker keeps its character")
        << "var a|;" << CommentSyntax::Line << "// var a|;" << true;
    QTest::newRow("line: uncomment with and without a blank")
        << "[//a();\n  // b();]" << CommentSyntax::Line << "[a();\n  b();]" << false;
    // Because one line lacks a marker, every line gets another one, including the line already
    // commented.
    QTest::newRow("line: one line not commented comments all")
        << "[// a();\nb();]" << CommentSyntax::Line << "[// // a();\n// b();]" << true;
    // Line syntax still falls back to a block comment when only part of a line is selected.
    QTest::newRow("line: part of a line takes a block comment")
        << "f(a, [b], c);" << CommentSyntax::Line << "f(a, [/* b */], c);" << true;
    // The whole text of a line being selected widens the selection to the line start, over the
    // indentation.
    QTest::newRow("line: whole text of a line selected") << "  [x = 1;]" << CommentSyntax::Line
                                                         << "[  // x = 1;]" << true;
    QTest::newRow("line: lone CR line ends") << "[a\rb]" << CommentSyntax::Line << "[// a\r// b]" << true;
    // With no comment syntax, the text and the selection come back unchanged.
    QTest::newRow("none: nothing changes") << "[<% x %>]" << CommentSyntax::None << "[<% x %>]" << true;
}

void tst_CommentToggle::toggle()
{
    QFETCH(QString, before);
    QFETCH(CommentSyntax, syntax);
    QFETCH(QString, after);
    QFETCH(bool, roundTrip);
    QString text = before;
    const auto [start, end] = takeSelection(text);
    const CommentToggle once = toggleComment(text, start, end, syntax);
    QCOMPARE(marked(once.text, once.selStart, once.selEnd), after);
    if (roundTrip) {
        const CommentToggle twice = toggleComment(once.text, once.selStart, once.selEnd, syntax);
        // Brackets are removed on both sides because the selection may differ after two toggles; a
        // caret is kept, so it must return to the same character.
        QCOMPARE(marked(twice.text, twice.selStart, twice.selEnd).remove(u'[').remove(u']'),
                 QString(before).remove(u'[').remove(u']'));
    }
}

void tst_CommentToggle::syntaxAt_data()
{
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CommentSyntax>("syntax");

    QTest::newRow("HTML text") << DocumentLanguage::Html << "<p>|x</p>" << CommentSyntax::Markup;
    QTest::newRow("HTML comment") << DocumentLanguage::Html << "<!-- |x -->" << CommentSyntax::Markup;
    QTest::newRow("XML") << DocumentLanguage::Xml << "<a>|<b/></a>" << CommentSyntax::Markup;
    // Inside a script element of an HTML document, line comments are used, as for JavaScript.
    QTest::newRow("script body") << DocumentLanguage::Html << "<script>\n|x();\n</script>" << CommentSyntax::Line;
    QTest::newRow("style body") << DocumentLanguage::Html << "<style>\n|p {}\n</style>" << CommentSyntax::Block;
    // An open PHP block takes line comments even though it sits after markup.
    QTest::newRow("PHP block") << DocumentLanguage::Html << "<p><?php\n|$a = 1;\n?>" << CommentSyntax::Line;
    // ASP-style blocks have no comment syntax.
    QTest::newRow("ASP block") << DocumentLanguage::Html << "<% |x %>" << CommentSyntax::None;
    QTest::newRow("CSS file") << DocumentLanguage::Css << "|p {}" << CommentSyntax::Block;
    // A JavaScript document uses line comments even where the text looks like markup.
    QTest::newRow("JavaScript file") << DocumentLanguage::JavaScript << "|<p>" << CommentSyntax::Line;
    QTest::newRow("plain text") << DocumentLanguage::PlainText << "|x" << CommentSyntax::None;
}

void tst_CommentToggle::syntaxAt()
{
    QFETCH(DocumentLanguage, language);
    QFETCH(QString, text);
    QFETCH(CommentSyntax, syntax);
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    QCOMPARE(commentSyntaxAt(language, text, at), syntax);
}

// The tests need no application object.
QTEST_APPLESS_MAIN(tst_CommentToggle)
#include "tst_commenttoggle.moc"

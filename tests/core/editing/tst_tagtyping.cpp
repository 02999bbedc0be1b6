/*
 * Tests three helpers for typing in markup. closingTagAfter proposes the end tag to insert after a
 * ">" just typed. endTagCompletion proposes the rest of an end tag after "</". The pair
 * tagRenameAt and endTagRename carries an edit of a start tag's name over to its end tag. Rows put
 * the caret at "|", and takeCaret strips it so offsets refer to the text without the marker. The
 * rename test needs a fixed order: tagRenameAt reads the tag before the edit, the edit is applied
 * to a copy, and then endTagRename gets the recorded state, the edited text and the net change in
 * length, and returns a range and a replacement that the test applies itself.
 */
#include "core/editing/TagTyping.h"

#include <QtTest>

namespace {

// Takes the "|" out of `text` and returns where it stood.
qsizetype takeCaret(QString &text)
{
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    return at;
}

} // namespace

class tst_TagTyping : public QObject
{
    Q_OBJECT

private slots:
    void closingTag_data();
    void closingTag();
    void endTagCompletion_data();
    void endTagCompletion();
    void rename_data();
    void rename();
};

void tst_TagTyping::closingTag_data()
{
    // "|" stands right after the ">" just typed; `inserted` is empty when
    // nothing is to be inserted.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("inserted");
    // An empty QString stands for "insert nothing", which matches value_or(QString()) in
    // closingTag.
    const QString nothing;

    QTest::newRow("start tag") << "<div>|" << false << "</div>";
    QTest::newRow("with attributes") << "<a href=\"x.html\" class='y'>|" << false << "</a>";
    QTest::newRow("after an attribute without value") << "<button disabled>|" << false << "</button>";
    QTest::newRow("after an unquoted value") << "<td colspan=2>|" << false << "</td>";
    QTest::newRow("'>' in a value before") << "<a title='a>b'>|" << false << "</a>";
    QTest::newRow("name kept in its case") << "<DIV>|" << false << "</DIV>";
    QTest::newRow("XML element") << "<item key=\"1\">|" << true << "</item>";
    // With xml true br is not void, so it gets an end tag. Compare the "never: void br" row in
    // HTML mode.
    QTest::newRow("XML: br is no void element") << "<br>|" << true << "</br>";
    // In XML the existing "</item>" differs in case from "Item", so it is not its end tag, and
    // "</Item>" is still proposed.
    QTest::newRow("XML: another case is another element") << "<Item>|</item>" << true << "</Item>";
    QTest::newRow("HTML part of a PHP page") << "<?php $a = 1; ?>\n<p>|" << false << "</p>";
    QTest::newRow("PHP in a value") << "<a href=\"<?= $u ?>\">|" << false << "</a>";
    QTest::newRow("script start tag") << "<script>|" << false << "</script>";
    // No "</style>" follows the caret, so one is proposed even though other tags follow.
    QTest::newRow("style start tag") << "<style>|\n<p>x</p>" << false << "</style>";
    QTest::newRow("svg element") << "<svg><g>|" << false << "</g>";
    // Two divs are open and only one "</div>" follows, so one of them still lacks its end tag and
    // "</div>" is inserted.
    QTest::newRow("nested same name, end tag of the outer one follows")
        << "<div>\n  <div>|\n</div>" << false << "</div>";
    // The "</ul>" that follows is no end tag for li, so "</li>" is inserted.
    QTest::newRow("other end tag follows") << "<ul><li>|</ul>" << false << "</li>";
    // The "</b>" that follows closes the inner "<b>x", so the b just typed still has none.
    QTest::newRow("end tag after a matched pair of the name") << "<b>|<b>x</b>" << false << "</b>";

    QTest::newRow("never: void br") << "<p><br>|" << false << nothing;
    QTest::newRow("never: void img") << "<img src=\"a.png\" alt=\"\">|" << false << nothing;
    QTest::newRow("never: void in capitals") << "<INPUT type=text>|" << false << nothing;
    // Each remaining HTML void name gets its own row, named through addRow's %s format.
    for (const char *name : {"meta", "link", "hr", "area", "base", "col", "embed", "param", "source", "track", "wbr"})
        QTest::addRow("never: void %s", name) << QStringLiteral("<%1>|").arg(QLatin1String(name)) << false << nothing;
    QTest::newRow("never: '/>'") << "<div/>|" << false << nothing;
    QTest::newRow("never: '/>' in XML") << "<item />|" << true << nothing;
    QTest::newRow("never: '<?…' PHP") << "<?php echo 1 ?>|" << false << nothing;
    QTest::newRow("never: '<?…' XML declaration") << "<?xml version=\"1.0\"?>|" << true << nothing;
    QTest::newRow("never: '<!…' doctype") << "<!DOCTYPE html>|" << false << nothing;
    QTest::newRow("never: '<!…' comment end") << "<!-- x -->|" << false << nothing;
    QTest::newRow("never: end tag") << "<p>x</p>|" << false << nothing;
    QTest::newRow("never: lone '>' in text") << "a -> b>|" << false << nothing;
    QTest::newRow("never: in a comment") << "<!-- <div>| -->" << false << nothing;
    QTest::newRow("never: in a PHP block") << "<?php echo '<div>|'; ?>" << false << nothing;
    // The caret is inside a PHP block that is still open and began inside a tag, so nothing is
    // inserted.
    QTest::newRow("never: in a PHP block in a tag") << "<a <?php if ($x) { echo '<b>|" << false << nothing;
    QTest::newRow("never: in an ASP block") << "<% Response.Write(\"<div>|\") %>" << false << nothing;
    QTest::newRow("never: in a double-quoted value") << "<a title=\"<b>|\">" << false << nothing;
    QTest::newRow("never: in a single-quoted value") << "<a title='<b>|'>" << false << nothing;
    // In a script body "<b>" after "if (a" is script text and not a tag.
    QTest::newRow("never: in a script body") << "<script>if (a<b>|" << false << nothing;
    QTest::newRow("never: in a style body") << "<style>a<b>|" << false << nothing;
    QTest::newRow("never: in CDATA") << "<x><![CDATA[<b>|" << true << nothing;
    // In this row and the ones below it, the element already has its end tag after the caret, so
    // nothing is inserted.
    QTest::newRow("never: end tag already follows") << "<div>|</div>" << false << nothing;
    QTest::newRow("never: end tag follows after text") << "<p>|some text</p>" << false << nothing;
    QTest::newRow("never: end tag follows in another case") << "<td>|</TD>" << false << nothing;
    // The nested "<div>x</div>" pair and the "</div>" inside the comment are skipped, and the last
    // "</div>" closes the div just typed.
    QTest::newRow("never: end tag follows past nested pairs")
        << "<div>|<div>x</div><!-- </div> --></div>" << false << nothing;
    // The "</div>" right after the caret closes the inner div, and the outer one's end tag follows
    // it.
    QTest::newRow("never: inner end tag follows in nesting")
        << "<div><div>|</div></div>" << false << nothing;
    // In a script body "<div>" is text, and the "</script>" that follows closes the script just
    // typed.
    QTest::newRow("never: script end follows") << "<script>|var a = '<div>';</script>" << false << nothing;
}

void tst_TagTyping::closingTag()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(QString, inserted);
    const qsizetype at = takeCaret(text);
    // value_or turns an absent result into an empty string, so one comparison covers both kinds of
    // row.
    QCOMPARE(closingTagAfter(text, at, xml).value_or(QString()), inserted);
}

void tst_TagTyping::endTagCompletion_data()
{
    // "|" stands right after the "</" just typed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("completion");
    const QString nothing;

    QTest::newRow("innermost open element") << "<div><p>x</|" << false << "p>";
    // "<li>" is closed by "</li>", so the innermost element still open is ul. The completion is
    // the name plus ">".
    QTest::newRow("closed ones skipped") << "<ul><li>a</li>\n</|" << false << "ul>";
    QTest::newRow("void elements skipped") << "<p>a<br><img src=x></|" << false << "p>";
    // In XML mode the name is copied in its own case, here "Section".
    QTest::newRow("its own case") << "<Section><Title>x</Title></|" << true << "Section>";
    // The "<p>" after the caret does not change the answer, because b is still the innermost open
    // element before it.
    QTest::newRow("before text that follows") << "<b>x</|\n<p>" << false << "b>";
    // In a script body "</" begins the script's own end tag, so "script>" is offered.
    QTest::newRow("in a script body") << "<body><script>var a;</|" << false << "script>";
    QTest::newRow("in a style body") << "<style>p {}</|" << false << "style>";
    QTest::newRow("nothing open") << "<p>x</p></|" << false << nothing;
    QTest::newRow("in a comment") << "<div><!-- </|" << false << nothing;
    QTest::newRow("in a PHP block") << "<div><?php $a = '</|" << false << nothing;
    // The "</" lies inside a quoted attribute value, so it is not an end tag.
    QTest::newRow("in an attribute value") << "<div><a title=\"</|" << false << nothing;
}

void tst_TagTyping::endTagCompletion()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(QString, completion);
    const qsizetype at = takeCaret(text);
    // The leading "::" selects the free function, which the slot of the same name would otherwise
    // hide inside this member.
    QCOMPARE(::endTagCompletion(text, at, xml).value_or(QString()), completion);
}

void tst_TagTyping::rename_data()
{
    // An edit at "|": `removed` characters before it go, then `typed` comes in.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // the text with the end tag renamed; empty: no rename

    // Typing "x" at the end of "div" renames both tags to divx.
    QTest::newRow("letter at the end of the name") << "<div|>x</div>" << false << 0 << "x" << "<divx>x</divx>";
    QTest::newRow("letter at the start") << "<|b>x</b>" << false << 0 << "a" << "<ab>x</ab>";
    // One character is removed before the caret and nothing is typed, so "span" becomes "spa" and
    // the end tag follows it.
    QTest::newRow("backspace in the name") << "<span|>x</span>" << false << 1 << "" << "<spa>x</spa>";
    // Its own end tag is the outer "</div>" after the nested pair, not the first "</div>".
    QTest::newRow("nested same name: its own end tag")
        << "<div|><div></div></div>" << false << 0 << "x" << "<divx><div></div></divx>";
    // Typing "re" after "p" gives "pre", and the attributes stay as they are.
    QTest::newRow("with attributes") << "<p| class=\"a\">x</p>" << false << 0 << "re"
                                     << "<pre class=\"a\">x</pre>";
    QTest::newRow("XML name") << "<item|>x</item>" << true << 0 << "s" << "<items>x</items>";
    QTest::newRow("no rename: name emptied") << "<b|>x</b>" << false << 1 << "" << "";
    // A blank typed into the name would split it into a name and an attribute, so no rename is
    // offered.
    QTest::newRow("no rename: blank typed splits the name") << "<div|>x</div>" << false << 0 << " " << "";
    QTest::newRow("no rename: no end tag") << "<div|>x" << false << 0 << "x" << "";
    QTest::newRow("no rename: in an attribute") << "<div class=\"a|\">x</div>" << false << 0 << "b" << "";
    // The backspace at offset 2 removes the "<" itself, so what is left is no longer a tag.
    QTest::newRow("no rename: backspace takes the '<'") << "x<|div>y</div>" << false << 1 << "" << "";
    // In HTML br is void, so the "</br>" here is not taken as its end tag.
    QTest::newRow("no rename: void element") << "<br|>x</br>" << false << 0 << "x" << "";
}

void tst_TagTyping::rename()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const qsizetype at = takeCaret(text);
    // tagRenameAt runs on the text before the edit and records the tag whose name is about to
    // change.
    const std::optional<TagRename> before = tagRenameAt(text, at, xml);
    QString after = text;
    // The edit replaces the `removed` characters that end at the caret with `typed`. For "<span|>"
    // the caret is 5, so with removed 1 the "n" at offset 4 is replaced by nothing.
    after.replace(at - removed, removed, typed);
    std::optional<std::pair<Range, QString>> edit;
    if (before)
        edit = endTagRename(*before, after, typed.size() - removed);
    if (expected.isEmpty()) {
        QVERIFY(!edit);
        return;
    }
    QVERIFY(edit);
    // The returned range refers to the edited text, so it is applied to `after` and not to `text`.
    after.replace(edit->first.begin, edit->first.size(), edit->second);
    QCOMPARE(after, expected);
}

QTEST_APPLESS_MAIN(tst_TagTyping)
#include "tst_tagtyping.moc"

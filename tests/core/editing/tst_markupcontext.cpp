/*
 * Checks markupContextAt, which reads a text up to a position and returns a MarkupContext. It
 * holds the kind of place the position is in, the element and attribute around it, where the name
 * or value typed so far begins, and the list of elements still open. A flag switches between HTML
 * and XML rules, which differ on script bodies, void elements, end-tag case and the implied end of
 * li and td. The context slot adds closing-looking text after the position to show that only the
 * text before it is read.
 */
#include "core/editing/MarkupContext.h"

#include <QtTest>

// Registers the enum with Qt's meta-type system so that QTest columns can carry it.
Q_DECLARE_METATYPE(MarkupContext::Kind)

class tst_MarkupContext : public QObject
{
    Q_OBJECT

private slots:
    void context_data();
    void context();
    void openElements_data();
    void openElements();
    void onlyTheTextBeforeThePositionCounts();
};

void tst_MarkupContext::context_data()
{
    // "|" marks the position; `start` is where the name or value typed so
    // far begins, written as the text from there to the position.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<MarkupContext::Kind>("kind");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("typed");
    using K = MarkupContext;
    // none is a null string, the expected element or attribute where the context has none.
    const QString none;

    QTest::newRow("empty text") << "|" << false << K::Text << none << none << "";
    QTest::newRow("between tags") << "<p>ab|</p>" << false << K::Text << none << none << "";
    QTest::newRow("after a start tag") << "<p>|" << false << K::Text << none << none << "";
    // A "<" followed by a blank starts no tag.
    QTest::newRow("a lone '<' is text") << "a < b|" << false << K::Text << none << none << "";
    QTest::newRow("tag name being typed") << "<p><di|" << false << K::TagName << "di" << none << "di";
    QTest::newRow("tag name done") << "<div |" << false << K::InTag << "div" << none << "";
    QTest::newRow("between attributes") << "<a href='x' |" << false << K::InTag << "a" << none << "";
    QTest::newRow("attribute name") << "<a hr|" << false << K::AttributeName << "a" << "hr" << "hr";
    QTest::newRow("attribute without value, then a blank")
        << "<input disabled |" << false << K::InTag << "input" << none << "";
    // In a quoted value the typed part starts after the quote, and a ">" inside the quotes stays
    // part of it.
    QTest::newRow("double-quoted value") << "<a href=\"x.ht|" << false << K::AttributeValue << "a" << "href"
                                         << "x.ht";
    QTest::newRow("single-quoted value, '>' inside")
        << "<a title='a>b|" << false << K::AttributeValue << "a" << "title" << "a>b";
    QTest::newRow("unquoted value") << "<input type=chec|" << false << K::AttributeValue << "input" << "type"
                                    << "chec";
    QTest::newRow("value just begun") << "<input type=|" << false << K::AttributeValue << "input" << "type"
                                      << "";
    QTest::newRow("after a closed value") << "<a href=\"x\"|" << false << K::InTag << "a" << none << "";
    QTest::newRow("end tag name") << "<div></di|" << false << K::EndTagName << "di" << none << "di";
    QTest::newRow("comment") << "<p><!-- <b>|" << false << K::Comment << none << none << "";
    QTest::newRow("after a comment") << "<!-- x -->|" << false << K::Text << none << none << "";
    // Comments, PHP, ASP, CDATA and declarations are reported by kind alone, and the tags inside
    // them are not read as tags.
    QTest::newRow("PHP block") << "<p><?php echo '<b>|" << false << K::Php << none << none << "";
    QTest::newRow("PHP echo block") << "<?= $x|" << false << K::Php << none << none << "";
    QTest::newRow("PHP short block") << "<? $x|" << false << K::Php << none << none << "";
    QTest::newRow("after a PHP block") << "<?php x(); ?>|" << false << K::Text << none << none << "";
    QTest::newRow("PHP in an attribute value")
        << "<a href=\"<?php echo $u|" << false << K::Php << none << none << "";
    // After "?>" the attribute value goes on, and its typed part includes the PHP block.
    QTest::newRow("value after PHP in it")
        << "<a href=\"<?= $u ?>/x|" << false << K::AttributeValue << "a" << "href" << "<?= $u ?>/x";
    QTest::newRow("PHP in a comment") << "<!-- <?php $x|" << false << K::Php << none << none << "";
    QTest::newRow("ASP block") << "<p><% Response.Write(1)|" << false << K::Asp << none << none << "";
    // In HTML, script, style and textarea bodies report their element as written, so SCRIPT keeps
    // its capitals.
    QTest::newRow("script body") << "<script>if (a <b|" << false << K::Script << "script" << none << "";
    QTest::newRow("script body, empty") << "<SCRIPT type=module>|" << false << K::Script << "SCRIPT" << none
                                        << "";
    QTest::newRow("after a script") << "<script>x</script>|" << false << K::Text << none << none << "";
    QTest::newRow("style body") << "<style>p > a {|" << false << K::Style << "style" << none << "";
    QTest::newRow("textarea body") << "<textarea><b>|" << false << K::RawText << "textarea" << none << "";
    // With xml set, script is an ordinary element and its body is plain text.
    QTest::newRow("XML: script is an element like any")
        << "<script>|" << true << K::Text << none << none << "";
    QTest::newRow("CDATA in XML") << "<a><![CDATA[ <b>|" << true << K::CData << none << none << "";
    // CDATA is recognised in HTML too, inside svg.
    QTest::newRow("CDATA in svg") << "<svg><![CDATA[ x|" << false << K::CData << none << none << "";
    QTest::newRow("doctype") << "<!DOCTYPE ht|" << false << K::Declaration << none << none << "";
    QTest::newRow("XML processing instruction")
        << "<?xml version='1.0'|" << true << K::Declaration << none << none << "";
}

void tst_MarkupContext::context()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(MarkupContext::Kind, kind);
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, typed);
    // The position is the index of "|", and removing the marker leaves the text the row describes.
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    // The text after the position changes nothing.
    const MarkupContext context = markupContextAt(text + QStringLiteral("\"'>--> ?> %> </script>"), at, xml);
    QCOMPARE(context.kind, kind);
    QCOMPARE(context.element, element);
    QCOMPARE(context.attribute, attribute);
    // start is an index into the text, so the part from it to the position is the name or value
    // typed so far. Kinds with nothing typed expect it empty.
    QCOMPARE(text.mid(context.start, at - context.start), typed);
}

void tst_MarkupContext::openElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QStringList>("open");

    // open lists the element names from the outermost in.
    QTest::newRow("nested") << "<html><body><div><p>x" << false << QStringList{"html", "body", "div", "p"};
    QTest::newRow("closed ones gone") << "<div><p>x</p><span></span>" << false << QStringList{"div"};
    QTest::newRow("HTML void elements never open")
        << "<p><br><img src=x><input><hr><meta><link><wbr>" << false << QStringList{"p"};
    QTest::newRow("self-closing tags never open") << "<a><b/><c />" << true << QStringList{"a"};
    QTest::newRow("XML: nothing is void") << "<a><br>" << true << QStringList{"a", "br"};
    QTest::newRow("HTML end tag in another case") << "<div><P>x</p>" << false << QStringList{"div"};
    QTest::newRow("XML end tag in another case ignored") << "<a><B>x</b>" << true << QStringList{"a", "B"};
    // An end tag removes every element above its match. An end tag with no open match changes
    // nothing.
    QTest::newRow("end tag closes what it holds") << "<div><span><b>x</div><i>" << false << QStringList{"i"};
    QTest::newRow("stray end tag ignored") << "<div></span>" << false << QStringList{"div"};
    // In HTML a new li or td closes an li or th directly before it. An inner ul in between keeps
    // the outer li open, and XML closes nothing this way.
    QTest::newRow("li closes the li before it") << "<ul><li>a<li>b" << false << QStringList{"ul", "li"};
    QTest::newRow("td closes a th before it") << "<tr><th>a<td>b" << false << QStringList{"tr", "td"};
    QTest::newRow("nested list keeps the outer li")
        << "<ul><li>a<ul><li>b" << false << QStringList{"ul", "li", "ul", "li"};
    QTest::newRow("XML keeps every li") << "<li>a<li>b" << true << QStringList{"li", "li"};
    QTest::newRow("tags in comments and PHP do not count")
        << "<div><!-- <p> --><?php echo '<span>'; ?>" << false << QStringList{"div"};
    QTest::newRow("tags in a script body do not count")
        << "<body><script>document.write('<div>')" << false << QStringList{"body", "script"};
    // A start tag is open only once its ">" is read.
    QTest::newRow("the tag being typed is not open yet") << "<div><span cl" << false << QStringList{"div"};
}

void tst_MarkupContext::openElements()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(QStringList, open);
    QCOMPARE(markupContextAt(text, text.size(), xml).open, open);
}

void tst_MarkupContext::onlyTheTextBeforeThePositionCounts()
{
    const QString text = QStringLiteral("<div><p>x</p></div>");
    // Position 5 is just after "<div>", and 8 just after "<p>". Position 100 is past the
    // 19-character text and expects an empty list, which the whole text also gives since both
    // elements are closed.
    QCOMPARE(markupContextAt(text, 5, false).open, QStringList{"div"});
    QCOMPARE(markupContextAt(text, 8, false).open, (QStringList{"div", "p"}));
    QCOMPARE(markupContextAt(text, 100, false).open, QStringList());
}

QTEST_APPLESS_MAIN(tst_MarkupContext)
#include "tst_markupcontext.moc"

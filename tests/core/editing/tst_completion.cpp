/*
 * Tests the completion functions on texts with '|' at the caret. completionContext is checked for
 * its kind, prefix, prefix start, element and attribute or CSS property, and the attributes
 * already present. completionCandidates is checked for the order of expected items, for items that
 * must be absent, and for duplicates. completionEdit is applied by replacing the prefix with its
 * text and placing the caret at its offset. completesAsYouType is checked against the character
 * just typed before the caret.
 */
#include "core/editing/Completion.h"

#include <QtTest>

// Lets the enums serve as QTest columns read back with QFETCH.
Q_DECLARE_METATYPE(CompletionKind)
Q_DECLARE_METATYPE(DocumentLanguage)

namespace {

// "|" marks the caret.
std::pair<QString, qsizetype> withCaret(QString text)
{
    // The first '|' is the caret and is removed: "<di|" gives "<di" and caret 3. Every row must
    // hold one.
    const qsizetype at = text.indexOf(u'|');
    text.remove(at, 1);
    return {text, at};
}

} // namespace

class tst_Completion : public QObject
{
    Q_OBJECT

private slots:
    void contexts_data();
    void contexts();
    void candidates_data();
    void candidates();
    void edits_data();
    void edits();
    void asYouType_data();
    void asYouType();
};

void tst_Completion::contexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<CompletionKind>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("detail"); // element, attribute or property: "element/attribute", or the property
    // Attribute names already written in the tag, both before and after the caret, in the order
    // they appear.
    QTest::addColumn<QStringList>("present");

    const auto html = DocumentLanguage::Html;
    const auto xml = DocumentLanguage::Xml;
    const auto css = DocumentLanguage::Css;
    using K = CompletionKind;
    // The caret sits 50011 characters in, past 50000 'x' characters and the 11 characters of "<p
    // id=a><di".
    QTest::newRow("far into a long page") << QString(50000, u'x') + QStringLiteral("<p id=a><di|") << html
                                          << K::ElementName << "di" << "" << QStringList();
    QTest::newRow("after <") << "<p>x</p><|" << html << K::ElementName << "" << "" << QStringList();
    QTest::newRow("element prefix") << "<body><di|" << html << K::ElementName << "di" << "" << QStringList();
    // A '<' followed by a space is text, so only words are completed, with prefix "b".
    QTest::newRow("'<' in text before a space") << "<p>a < b|" << html << K::Word << "b" << "" << QStringList();
    QTest::newRow("after a space in a start tag")
        << "<input |>" << html << K::AttributeName << "" << "input/" << QStringList();
    QTest::newRow("attribute prefix, present before and after")
        << "<input type=\"text\" na| id=x value='a b'>" << html << K::AttributeName << "na" << "input/"
        << QStringList{"type", "id", "value"};
    QTest::newRow("'>' in a quoted value stays in the tag")
        << "<a title=\"x>y\" hr|" << html << K::AttributeName << "hr" << "a/" << QStringList{"title"};
    // Element and attribute names are reported in lower case, while the prefix keeps the case as
    // typed.
    QTest::newRow("upper-case names read in lower case")
        << "<FORM METHOD=\"p|" << html << K::AttributeValue << "p" << "form/method" << QStringList{"method"};
    QTest::newRow("value right after the quote")
        << "<a target='|'>" << html << K::AttributeValue << "" << "a/target" << QStringList{"target"};
    QTest::newRow("second keyword of a list")
        << "<link rel=\"preload styl|" << html << K::AttributeValue << "styl" << "link/rel" << QStringList{"rel"};
    QTest::newRow("unquoted value") << "<input type=ch|" << html << K::AttributeValue << "ch" << "input/type"
                                    << QStringList{"type"};
    QTest::newRow("after a closed tag: text") << "<p class=\"a\">wor|" << html << K::Word << "wor" << ""
                                              << QStringList();
    QTest::newRow("entity") << "<p>Tom &am|" << html << K::Entity << "am" << "" << QStringList();
    QTest::newRow("entity right after &") << "<p>&|" << html << K::Entity << "" << "" << QStringList();
    // End tags get no completion here.
    QTest::newRow("end tag: left to closing") << "<p>x</|" << html << K::None << "" << "" << QStringList();
    QTest::newRow("doctype") << "<!DOCT|" << html << K::None << "" << "" << QStringList();
    // Inside a comment, markup is not completed, only words.
    QTest::newRow("comment: words") << "<!-- <di|" << html << K::Word << "di" << "" << QStringList();
    QTest::newRow("after a comment: markup") << "<!-- x --><di|" << html << K::ElementName << "di" << ""
                                             << QStringList();
    QTest::newRow("PHP block: no markup") << "<p><?php if ($a <b|" << html << K::Word << "b" << ""
                                          << QStringList();
    // PHP inside a value gives word completion with an empty prefix after the space.
    QTest::newRow("PHP in a value: no markup")
        << "<a href=\"<?= $u |" << html << K::Word << "" << "" << QStringList();
    QTest::newRow("after a PHP block: markup") << "<?php echo 1; ?>\n<sp|" << html << K::ElementName << "sp"
                                               << "" << QStringList();
    QTest::newRow("script body: words") << "<script>if (a <b|" << html << K::Word << "b" << "" << QStringList();
    QTest::newRow("in the script start tag") << "<script ty|" << html << K::AttributeName << "ty" << "script/"
                                             << QStringList();
    // Once the script element is closed, markup completion resumes.
    QTest::newRow("after a script") << "<script>x</script><ta|" << html << K::ElementName << "ta" << ""
                                    << QStringList();
    QTest::newRow("style body: property") << "<style>\np { col|" << html << K::CssProperty << "col" << ""
                                          << QStringList();
    QTest::newRow("style body: value") << "<style>p { display: fl|" << html << K::CssValue << "fl" << "display"
                                       << QStringList();
    // After a closed rule, the text is a selector and gets word completion.
    QTest::newRow("style body: selector") << "<style>p { a: b } di|" << html << K::Word << "di" << ""
                                          << QStringList();
    QTest::newRow("style attribute: property") << "<p style=\"color: red; disp|" << html << K::CssProperty
                                               << "disp" << "" << QStringList();
    QTest::newRow("style attribute: value") << "<p style='display:|" << html << K::CssValue << "" << "display"
                                            << QStringList();
    QTest::newRow("css file: property after ;") << "a{color:red;\n  marg|" << css << K::CssProperty << "marg"
                                                << "" << QStringList();
    QTest::newRow("css file: selector") << "a { } .na|" << css << K::Word << "na" << "" << QStringList();
    // A value inside a rule nested in @media still knows its property.
    QTest::newRow("css file: nested block") << "@media print { a { float: l|" << css << K::CssValue << "l"
                                            << "float" << QStringList();
    QTest::newRow("css file: in a comment") << "a { /* col|" << css << K::Word << "col" << "" << QStringList();
    // Inside a CSS string nothing is completed.
    QTest::newRow("css file: in a string") << "a { content: \"x|" << css << K::None << "" << "" << QStringList();
    // "red" follows "color" without a colon, so it is neither a property nor a value.
    QTest::newRow("css file: not a declaration start") << "a { color red|" << css << K::None << "" << ""
                                                       << QStringList();
    QTest::newRow("xml: element") << "<root><it|" << xml << K::ElementName << "it" << "" << QStringList();
    QTest::newRow("xml: processing instruction") << "<?xml-stylesheet hr|" << xml << K::None << "" << ""
                                                 << QStringList();
    // XML has no style element, so its content gets word completion only.
    QTest::newRow("xml: <style> is an element") << "<style>p { col|" << xml << K::Word << "col" << ""
                                                << QStringList();
    QTest::newRow("javascript: words") << "let a = <di|" << DocumentLanguage::JavaScript << K::Word << "di" << ""
                                       << QStringList();
}

void tst_Completion::contexts()
{
    QFETCH(QString, text);
    QFETCH(DocumentLanguage, language);
    QFETCH(CompletionKind, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, detail);
    QFETCH(QStringList, present);
    const auto [plain, caret] = withCaret(text);
    const CompletionContext context = completionContext(plain, caret, language);
    QCOMPARE(context.kind, kind);
    QCOMPARE(context.prefix, prefix);
    // Also checks prefixStart: the text from it to the caret must be exactly the prefix.
    QCOMPARE(plain.mid(context.prefixStart, caret - context.prefixStart), prefix);
    // For CSS values the detail column names the property; otherwise a non-empty detail names
    // element and attribute; an empty detail skips this check.
    if (kind == CompletionKind::CssValue)
        QCOMPARE(context.property, detail);
    else if (!detail.isEmpty())
        QCOMPARE(context.element + u'/' + context.attribute, detail);
    QCOMPARE(context.present, present);
}

void tst_Completion::candidates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<QStringList>("offered"); // in this order, not necessarily next to each other
    QTest::addColumn<QStringList>("absent");

    const auto html = DocumentLanguage::Html;
    // "dl" and "a" do not start with "di", so they must not appear.
    QTest::newRow("element names by prefix") << "<di|" << html << QStringList{"dialog", "div"}
                                             << QStringList{"dl", "a"};
    QTest::newRow("element names in either case") << "<DI|" << html << QStringList{"div"} << QStringList();
    QTest::newRow("all elements after <") << "<|" << html << QStringList{"a", "body", "div", "html"}
                                          << QStringList();
    QTest::newRow("the element's and the global attributes")
        << "<a |" << html << QStringList{"class", "href", "id", "target"} << QStringList{"action", "src"};
    QTest::newRow("attributes already present are left out")
        << "<a href=\"x\" |  target=_top>" << html << QStringList{"class", "download"}
        << QStringList{"href", "target"};
    QTest::newRow("unknown element: global attributes") << "<my-widget |" << html << QStringList{"class", "id"}
                                                        << QStringList{"href"};
    QTest::newRow("input types") << "<input type=\"|" << html << QStringList{"checkbox", "email", "text"}
                                 << QStringList();
    QTest::newRow("form methods by prefix") << "<form method='p|" << html << QStringList{"post"}
                                            << QStringList{"get"};
    QTest::newRow("link types") << "<link rel=\"|" << html << QStringList{"icon", "preload", "stylesheet"}
                                << QStringList();
    QTest::newRow("targets") << "<a target=\"|" << html << QStringList{"_blank", "_self"} << QStringList();
    QTest::newRow("free values offer nothing") << "<a href=\"|" << html << QStringList() << QStringList{"_blank"};
    QTest::newRow("css properties by prefix") << "<style>p { backgr|" << html
                                              << QStringList{"background", "background-color"}
                                              << QStringList{"color"};
    QTest::newRow("css keyword values") << "p { display: |" << DocumentLanguage::Css
                                        << QStringList{"block", "flex", "grid", "inherit", "none"}
                                        << QStringList{"red"};
    QTest::newRow("css values in a style attribute") << "<p style=\"float: |" << html
                                                     << QStringList{"left", "right"} << QStringList{"block"};
    // Lower-case entity names come before their capitalised forms: "alpha" before "Alpha".
    QTest::newRow("entities, lower case first") << "&alp|" << html << QStringList{"alpha", "Alpha"}
                                                << QStringList{"amp"};
    QTest::newRow("entities after &") << "x &|" << html << QStringList{"amp", "copy", "nbsp"} << QStringList();
    QTest::newRow("words of the document, each once, not the one typed")
        << "<p>quickly quick quiet</p> <p>qu|</p> quickly" << html << QStringList{"quick", "quickly", "quiet"}
        << QStringList{"qu", "p"};
    // Words starting with digits are never offered.
    QTest::newRow("words: no numbers") << "1st 2nd x|" << DocumentLanguage::PlainText << QStringList()
                                       << QStringList{"1st"};
    QTest::newRow("words in PHP, not elements") << "<?php $divider = 1; $a <div|" << html
                                                << QStringList{"divider"} << QStringList{"div"};
    QTest::newRow("xml: names the document uses")
        << "<catalog><book id=\"1\"><title/></book><b|" << DocumentLanguage::Xml << QStringList{"book"}
        << QStringList{"body", "b"};
    QTest::newRow("xml: attributes the document uses")
        << "<book id=\"1\" lang='en'/><book |" << DocumentLanguage::Xml << QStringList{"id", "lang"}
        << QStringList{"class"};
}

void tst_Completion::candidates()
{
    QFETCH(QString, text);
    QFETCH(DocumentLanguage, language);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, absent);
    const auto [plain, caret] = withCaret(text);
    const QStringList items = completionCandidates(completionContext(plain, caret, language), plain, language);
    // indexOf gives -1 for a missing item, which can never exceed last, so a missing item fails
    // the same check as one out of order. Other items may sit in between.
    qsizetype last = -1;
    for (const QString &item : offered) {
        const qsizetype at = items.indexOf(item);
        QVERIFY2(at > last, qPrintable(item + QStringLiteral(" not offered in order: ") + items.join(u' ').left(300)));
        last = at;
    }
    for (const QString &item : absent)
        QVERIFY2(!items.contains(item), qPrintable(item));
    // The set is as large as the list only when no item repeats.
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), items.size());
}

void tst_Completion::edits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("result"); // the text with the caret after the edit

    const auto html = DocumentLanguage::Html;
    QTest::newRow("element") << "<di|" << html << "div" << "<div|";
    // An attribute that takes a value gets ="" with the caret between the quotes; a boolean
    // attribute gets no value.
    QTest::newRow("attribute with a value") << "<a hr|" << html << "href" << "<a href=\"|\"";
    QTest::newRow("boolean attribute") << "<input dis|" << html << "disabled" << "<input disabled|";
    // In XML, an attribute always gets a value.
    QTest::newRow("xml attribute") << "<x |" << DocumentLanguage::Xml << "id" << "<x id=\"|\"";
    QTest::newRow("entity") << "a &am|" << html << "amp" << "a &amp;|";
    // A completed CSS property brings ": " with it, ready for the value.
    QTest::newRow("css property") << "a { col|" << DocumentLanguage::Css << "color" << "a { color: |";
    QTest::newRow("value") << "<a target=\"_b|" << html << "_blank" << "<a target=\"_blank|";
}

void tst_Completion::edits()
{
    QFETCH(QString, text);
    QFETCH(DocumentLanguage, language);
    QFETCH(QString, item);
    QFETCH(QString, result);
    const auto [plain, caret] = withCaret(text);
    const CompletionContext context = completionContext(plain, caret, language);
    const CompletionEdit edit = completionEdit(context, item, language);
    QString after = plain;
    // The edit replaces the prefix, and its caret counts from prefixStart. For "<a hr", the prefix
    // starts at 3 and the caret is at 5; the text 'href=""' replaces "hr", and an offset of 6 puts
    // '|' at 9, between the quotes.
    after.replace(context.prefixStart, caret - context.prefixStart, edit.text);
    after.insert(context.prefixStart + edit.caret, u'|');
    QCOMPARE(after, result);
}

void tst_Completion::asYouType_data()
{
    QTest::addColumn<QString>("text"); // the character before the caret was just typed
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<bool>("opens");

    const auto html = DocumentLanguage::Html;
    QTest::newRow("<") << "<|" << html << true;
    // One letter of a name is not enough to open the list; two are.
    QTest::newRow("one letter of a name") << "<d|" << html << false;
    QTest::newRow("two letters of a name") << "<di|" << html << true;
    QTest::newRow("space in a start tag") << "<a |" << html << true;
    QTest::newRow("opening quote") << "<a target=\"|" << html << true;
    // '=' alone does not open the list; the opening quote does.
    QTest::newRow("=, before the quote") << "<a target=|" << html << false;
    QTest::newRow("&") << "x &|" << html << true;
    QTest::newRow("css colon") << "a { color:|" << DocumentLanguage::Css << true;
    QTest::newRow("css property letters") << "a { co|" << DocumentLanguage::Css << true;
    // Plain text words and spaces never open the list on their own.
    QTest::newRow("words of text") << "<p>hello|" << html << false;
    QTest::newRow("space in text") << "<p>a |" << html << false;
    QTest::newRow("in PHP") << "<?php $a <di|" << html << false;
}

void tst_Completion::asYouType()
{
    QFETCH(QString, text);
    QFETCH(DocumentLanguage, language);
    QFETCH(bool, opens);
    const auto [plain, caret] = withCaret(text);
    // The last typed character is the one just before the caret, so every row needs at least one
    // character before '|'.
    QCOMPARE(completesAsYouType(completionContext(plain, caret, language), plain[caret - 1]), opens);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_Completion)
#include "tst_completion.moc"

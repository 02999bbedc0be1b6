/*
 * Tests documentSymbols, which lists the outline of a document: headings, ids and forms in HTML,
 * functions, classes and methods in JavaScript and PHP, and selectors and @media blocks in CSS.
 * Every row gives a language, a text and the expected outline. The helper described turns each
 * symbol into a "LINE KIND NAME" string, so a whole outline is compared as one string list. The
 * rows cover HTML that holds PHP, scripts and styles; text inside comments, strings, templates and
 * regular expressions; line ends of each kind; and two very large hostile scripts that must still
 * finish.
 */
#include "core/editing/DocumentSymbols.h"

#include <QtTest>

Q_DECLARE_METATYPE(DocumentLanguage)

class tst_DocumentSymbols : public QObject
{
    Q_OBJECT

private slots:
    void symbols_data();
    void symbols();
};

namespace {

// One line per symbol: "LINE KIND NAME", headings by their tag.
QStringList described(const QList<DocumentSymbol> &symbols)
{
    QStringList lines;
    for (const DocumentSymbol &symbol : symbols) {
        QString kind;
        switch (symbol.kind) {
        // A heading's kind carries its level: a level-2 heading becomes "h2".
        case SymbolKind::Heading: kind = QStringLiteral("h%1").arg(symbol.level); break;
        case SymbolKind::Id: kind = QStringLiteral("id"); break;
        case SymbolKind::Form: kind = QStringLiteral("form"); break;
        case SymbolKind::Selector: kind = QStringLiteral("selector"); break;
        case SymbolKind::Media: kind = QStringLiteral("media"); break;
        case SymbolKind::Function: kind = QStringLiteral("function"); break;
        case SymbolKind::Method: kind = QStringLiteral("method"); break;
        case SymbolKind::Class: kind = QStringLiteral("class"); break;
        }
        // The two-argument arg fills %2 and %3 in a single pass, so a name that itself holds "%3"
        // is not expanded again.
        lines << QStringLiteral("%1 %2 %3").arg(symbol.line).arg(kind, symbol.name);
    }
    return lines;
}

} // namespace

void tst_DocumentSymbols::symbols_data()
{
    QTest::addColumn<DocumentLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Short names keep the rows below readable.
    const auto html = DocumentLanguage::Html;
    const auto css = DocumentLanguage::Css;
    const auto js = DocumentLanguage::JavaScript;

    // HTML
    QTest::newRow("html: headings with their text")
        << html << "<h1>Title</h1>\n<h2 class=x>Sub <em>part</em> &amp; more&#33;</h2>"
        << QStringList{"1 h1 Title", "2 h2 Sub part & more!"};
    // Only complete, known references are decoded: &#x41; and &#66; give "AB". A reference without
    // its semicolon, an unknown name, &#0;, an out-of-range number and a bare "&" all stay as
    // written.
    QTest::newRow("html: heading entities, numeric and unknown")
        << html << "<h1>&#x41;&#66;&#67 &bogus; &#0; &#1234567890; a&b &</h1>"
        << QStringList{"1 h1 AB&#67 &bogus; &#0; &#1234567890; a&b &"};
    QTest::newRow("html: heading blanks fold to single spaces")
        << html << "<h1>\ta  b\u00a0\u00a0c </h1><h2>one two</h2>" << QStringList{"1 h1 a b c", "1 h2 one two"};
    // A heading spanning lines is reported at the line of its opening tag and is named by its
    // folded text. An empty heading is named by its own tag, hence "4 h4 h4".
    QTest::newRow("html: heading over lines, empty heading")
        << html << "<H3>\n  Multi\n  line\n</H3><h4></h4>" << QStringList{"1 h3 Multi line", "4 h4 h4"};
    // Without its closing tag, h1 ends where h2 opens, so its name is just "One".
    QTest::newRow("html: unclosed heading ends at the next")
        << html << "<h1>One\n<h2>Two</h2>" << QStringList{"1 h1 One", "2 h2 Two"};
    // An empty id= gives no symbol. A quoted id with a space is kept whole, after the element name
    // and "#".
    QTest::newRow("html: ids") << html << "<div id=\"main\">\n<section id='a b'>\n<p id=>"
                               << QStringList{"1 id div#main", "2 id section#a b"};
    // A form is named by its id first, then by name=, then by action=, and otherwise by "form"
    // alone. Only one of these is used, even when several are present.
    QTest::newRow("html: forms, named once")
        << html << "<form id=\"login\">\n<form name=f>\n<FORM action=\"/search\">\n<form>"
        << QStringList{"1 form form#login", "2 form form name=f", "3 form form action=/search", "4 form form"};
    QTest::newRow("html: comments hold nothing")
        << html << "<!-- <h1>Old</h1> <div id=x> -->\n<h2>New</h2>" << QStringList{"2 h2 New"};
    QTest::newRow("html: script and style")
        << html
        << "<script>\nvar s = \"<h1>no</h1>\";\nfunction go() {}\n</script>\n<style>\n.a { color: red }\n</style>"
        << QStringList{"3 function go", "6 selector .a"};
    // A script typed "text/template" is skipped, while type=module is read as JavaScript.
    QTest::newRow("html: scripts of other types are not JavaScript")
        << html << "<script type=\"text/template\">function no() {}</script>"
           "<script type=module>function yes() {}</script>"
        << QStringList{"1 function yes"};
    // CR LF counts as one line end, and a lone CR or a lone LF counts as one each.
    QTest::newRow("html: every line end counts once")
        << html << "<h1>a</h1>\r\n<h2>b</h2>\r<h3>c</h3>\n<h4>d</h4>"
        << QStringList{"1 h1 a", "2 h2 b", "3 h3 c", "4 h4 d"};

    // PHP in a page
    QTest::newRow("php: blocks as PHP, the rest as HTML")
        << html
        << "<h1>Hi</h1>\n<?php\nfunction render($x) { return \"<h2>no</h2>\"; }\n"
           "class View { public function show() {} }\n?>\n<p id=\"after\">"
        << QStringList{"1 h1 Hi", "3 function render", "4 class View", "4 method View::show", "6 id p#after"};
    // PHP declaration keywords match in any case, and "&" before a function name is dropped.
    // Interfaces and traits are listed as classes, methods are named Class::name, and a closure or
    // arrow function takes the name of the variable it is assigned to. Foo::class is not a
    // declaration.
    QTest::newRow("php: functions, classes, closures")
        << html
        << "<?php\nfunction top() {}\nFUNCTION Upper() {}\nabstract class A implements I {\n"
           "  public static function &make() {}\n  private function hidden(): void {}\n}\n"
           "interface I { function must(); }\ntrait T {}\n$cb = function () {};\n$fn = fn($x) => $x;\n"
           "echo Foo::class;\n"
        << QStringList{"2 function top", "3 function Upper", "4 class A", "5 method A::make", "6 method A::hidden",
                       "8 class I", "8 method I::must", "9 class T", "10 function $cb", "11 function $fn"};
    QTest::newRow("php: comments, strings and heredocs hold nothing")
        << html
        << "<?php\n# function no1() {}\n// function no2() {}\n$s = \"function no3() {}\";\n"
           "$h = <<<EOT\nfunction no4() {}\nEOT;\n/* function no5() {} */\nfunction yes() {}\n"
        << QStringList{"9 function yes"};
    // A "//" comment stops at "?>", so the heading after it is still read as HTML.
    QTest::newRow("php: a comment ends at ?>")
        << html << "<?php // note ?><h1>T</h1><?php function after() {} ?>"
        << QStringList{"1 h1 T", "1 function after"};
    // A PHP block is read as PHP even inside an attribute value or a JavaScript string. The
    // script's own function on the next line is still found.
    QTest::newRow("php: in a tag and in a script")
        << html << "<div class=\"<?php function inTag() {} ?>\">\n<script>var a = '<?php function inScript() {} ?>';"
           "\nfunction js() {}</script>"
        << QStringList{"1 function inTag", "2 function inScript", "3 function js"};

    // JavaScript
    QTest::newRow("js: declarations")
        << js << "function a() {}\nasync function b() {}\nfunction* c() {}"
        << QStringList{"1 function a", "2 function b", "3 function c"};
    // An anonymous function takes the name it is assigned to: a variable, a dotted property path,
    // or an object key with its quotes removed. A plain value such as "let n = 5" gives nothing.
    QTest::newRow("js: functions given a name")
        << js
        << "var f = function () {};\nobj.handler = function named() {};\nconst g = async (x, y) => x;\n"
           "let h = x => x;\nconst o = { m: function () {}, 'quoted': () => 1 };\nlet n = 5;"
        << QStringList{"1 function f", "2 function obj.handler", "3 function g", "4 function h", "5 function m",
                       "5 function quoted"};
    // Methods are named Class.name, including the constructor, getters and #private methods. A
    // field holding an arrow function counts as a method, but a field set by a call does not.
    // Braces inside a method body do not end the class, so "foo();" after it is not taken as a
    // member.
    QTest::newRow("js: classes and methods")
        << js
        << "class Cart extends Base {\n  constructor(a) { this.a = a; }\n  static create() {}\n"
           "  get total() { return 1; }\n  #secret() {}\n  field = init(1);\n  onClick = () => {};\n"
           "  async load() { if (x) { call(); } }\n}\nfoo();"
        << QStringList{"1 class Cart", "2 method Cart.constructor", "3 method Cart.create", "4 method Cart.total",
                       "5 method Cart.#secret", "7 method Cart.onClick", "8 method Cart.load"};
    // A class expression is named by the constant that holds it, and "x.class" as a property is
    // not a class.
    QTest::newRow("js: a class given a name")
        << js << "const Store = class { save() {} };\nx.class = 1;"
        << QStringList{"1 class Store", "1 method Store.save"};
    // The template holds a nested template inside ${ }, along with a quoted "}", and none of them
    // ends it early. "<!--" starts a line comment just as "//" does.
    QTest::newRow("js: comments, strings, templates and regular expressions hold nothing")
        << js
        << "// function no1() {}\n/* function no2() {} */\nvar s = 'function no3() {}';\n"
           "var t = `function no4() ${ '}' + `function no5() {}` } {}`;\nvar r = /function no6() {}/;\n"
           "<!-- function no7() {}\nfunction yes() {}"
        << QStringList{"7 function yes"};
    // A slash after a name or a closing parenthesis is division, so the text after it is still
    // scanned and both functions are found.
    QTest::newRow("js: division is no regular expression")
        << js << "var a = b / c; function d() {} var e = (f) / g; function h() {}"
        << QStringList{"1 function d", "1 function h"};
    // A function passed as an argument has no name to list, and an if block is not a function.
    QTest::newRow("js: calls and blocks are not functions")
        << js << "foo(function () {});\nif (a) { b(); }\nx = y;" << QStringList{};

    // CSS
    QTest::newRow("css: selectors")
        << css << ".a,\n.b {\n color: red;\n}\n#id > p:hover { }"
        << QStringList{"1 selector .a, .b", "5 selector #id > p:hover"};
    // An @media rule is listed with its condition, and the rules inside it are listed as well.
    QTest::newRow("css: @media and the rules in it")
        << css << "@media screen and (max-width: 600px) {\n  .nav { display: none }\n}\nfooter {}"
        << QStringList{"1 media @media screen and (max-width: 600px)", "2 selector .nav", "4 selector footer"};
    // @import, @font-face and @keyframes add nothing, and neither do the from and to steps inside
    // @keyframes. @supports is not listed itself, but the rules inside it are.
    QTest::newRow("css: other at-rules name no selector")
        << css << "@import url(x.css);\n@font-face { font-family: X; }\n"
           "@keyframes spin { from { a: b } to { a: c } }\n@supports (display: grid) {\n .grid {}\n}\nbody {}"
        << QStringList{"5 selector .grid", "7 selector body"};
    // Braces inside a comment or a string neither open nor close a rule. The attribute selector
    // keeps its quotes in the name.
    QTest::newRow("css: comments and strings")
        << css << "/* .no {} */\na[title=\"{x}\"] { content: '}' }\n.after {}"
        << QStringList{"2 selector a[title=\"{x}\"]", "3 selector .after"};

    // Hostile scripts: templates nested without end, parentheses never
    // closed. Both are listed in time and without exhausting the stack.
    QString nested = QStringLiteral("var a = ");
    // 200000 openings of "`${" are never closed, so "function after" on the next line stays inside
    // the template and nothing is listed.
    for (int i = 0; i < 200000; ++i)
        nested += QStringLiteral("`${");
    QTest::newRow("js: templates nested without end") << js << nested + "\nfunction after() {}" << QStringList{};
    QString unclosed = QStringLiteral("class A {\n");
    // 100000 unclosed "m(x = (" sequences follow the class header. The class is still listed, but
    // no method is.
    for (int i = 0; i < 100000; ++i)
        unclosed += QStringLiteral("m(x = (");
    QTest::newRow("js: parentheses never closed") << js << unclosed << QStringList{"1 class A"};

    // Plain text is not scanned at all, whatever it holds.
    QTest::newRow("plain text has none") << DocumentLanguage::PlainText << "function a() {}" << QStringList{};
}

void tst_DocumentSymbols::symbols()
{
    QFETCH(DocumentLanguage, language);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Comparing whole string lists means any extra, missing or reordered symbol fails the row.
    QCOMPARE(described(documentSymbols(text, language)), expected);
}

QTEST_APPLESS_MAIN(tst_DocumentSymbols)
#include "tst_documentsymbols.moc"

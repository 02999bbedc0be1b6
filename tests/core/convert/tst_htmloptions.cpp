/*
 * Runs the markup options and line wrapping end to end as table-driven Qt tests. Each row gives
 * settings rows, an optional file name and an input, and expects one exact output. The helper run
 * parses each setting into a fresh ConversionOptions and picks the document kind from the options
 * and the file name. It then applies applyMarkupOptions, followed by wrapLines when wrapping is
 * on. Inputs and expectations are written in a compact notation that t expands, and every row is
 * also run again on its own output, which must come back unchanged. Two further tests check the
 * notes given when no charset can be inserted and how the reference decoder treats a Unicode
 * document.
 */
#include "core/convert/LineWrap.h"
#include "core/convert/MarkupPass.h"
#include "core/convert/SettingsFile.h"

#include <QtTest>

namespace {

// Rows are written as the clean-up's notation: ␊ LF, · blank, ␉ tab.
QString t(const char16_t *notation)
{
    // fromUtf16 reads the literal up to its terminating zero, and the three replacements then swap
    // each marker for the real character, so "a·␊b" becomes "a \nb".
    QString text = QString::fromUtf16(notation);
    text.replace(u'␊', u'\n');
    text.replace(u'·', u' ');
    text.replace(u'␉', u'\t');
    return text;
}

// Only line feeds are turned back into markers, which keeps a QCOMPARE failure message on one line
// while still showing where each line ends.
QString shown(QString text)
{
    text.replace(u'\n', u'␊');
    return text;
}

// Step 1a, then step 10a when wrapping is on, as the options say.
QString run(const QStringList &settings, const QString &fileName, const QString &input, QStringList *notes = nullptr)
{
    // A default ConversionOptions is built on each call, so one row's settings never carry into
    // the next row and only the options the row names differ from the defaults.
    ConversionOptions options;
    for (const QString &setting : settings) {
        // A non-empty error string means the row was rejected. qFatal then stops the whole run, so
        // a mistyped option cannot quietly test the defaults instead.
        const QString error = applySettingLine(options, setting);
        if (!error.isEmpty())
            qFatal("bad row setting %s: %s", qPrintable(setting), qPrintable(error));
    }
    // Rows leave the file name empty for HTML and give names such as app.js, data.xml, a.xml or
    // a.xhtml to reach the script and XML behaviour.
    const DocumentKind kind = documentKind(options.DocumentKind, fileName);
    // Notes are copied out only when the caller passes a list. The markup text is what wrapping
    // then works on.
    MarkupResult markup = applyMarkupOptions(input, options, kind);
    if (notes)
        *notes = markup.notes;
    // Wrapping runs after every markup edit and gets the same kind, which is how the XML rows keep
    // their text unwrapped. With WrapLines off, the markup text is returned as it is.
    return options.WrapLines ? wrapLines(markup.text, options.WrapColumn, kind) : markup.text;
}

} // namespace

// QTest runs each private slot as a test function. Each *_data slot fills the table that the slot
// of the same name fetches from.
class TestHtmlOptions : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void noteInsteadOfACharset_data();
    void noteInsteadOfACharset();
    void unicodeDocumentsTakeEveryCharacter();
};

void TestHtmlOptions::rows_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Both the input and the expectation go through t, so every row can use the notation. An empty
    // fileName leaves documentKind with nothing but the options to go on.
    auto row = [](const char *name, const QStringList &settings, const char16_t *input, const char16_t *expected,
                  const QString &fileName = QString()) {
        QTest::newRow(name) << settings << fileName << t(input) << t(expected);
    };
    // One-setting lists are shared by many rows, and rows that need several options build their
    // list inline. Sonderzeichen takes ToHTML or ToASCII rather than 1, and wrap pairs WrapLines
    // with WrapColumn=20 so the wrapping inputs can stay short.
    const QStringList comments{QStringLiteral("RemoveHtmlComments=1")};
    const QStringList js{QStringLiteral("RemoveJsComments=1")};
    const QStringList meta{QStringLiteral("RemoveMetaTags=1")};
    const QStringList charset{QStringLiteral("IncludeCharset=1")};
    const QStringList toHtml{QStringLiteral("Sonderzeichen=ToHTML")};
    const QStringList toAscii{QStringLiteral("Sonderzeichen=ToASCII")};
    const QStringList lower{QStringLiteral("LowercaseTags=1")};
    const QStringList selfClose{QStringLiteral("SelfCloseVoidTags=1")};
    const QStringList quote{QStringLiteral("QuoteAttributeValues=1")};
    const QStringList wrap{QStringLiteral("WrapLines=1"), QStringLiteral("WrapColumn=20")};
    const QStringList font{QStringLiteral("FontTagsToCss=1")};

    // HTML comments.
    row("comment in text", comments, u"<p>a<!-- x -->b</p>", u"<p>ab</p>");
    // A comment with only blanks before it and a line end after it is removed together with that
    // line. The two blanks and the LF go too, and the output starts at "<ul>".
    row("comment alone on its line takes the line", comments, u"··<!-- nav -->␊<ul>", u"<ul>");
    // Comments whose content starts with "[if" or "#" carry meaning, so they must come through
    // untouched.
    row("conditional comment and SSI stay", comments,
        u"<!--[if lt IE 9]><script src=\"h.js\"></script><![endif]--><!--#include virtual=\"/f.html\" -->",
        u"<!--[if lt IE 9]><script src=\"h.js\"></script><![endif]--><!--#include virtual=\"/f.html\" -->");
    row("Knockout, ESI and downlevel-revealed endif stay", comments,
        u"<!-- ko if: a --><b></b><!-- /ko --><!--esi <p/> --><!--<![endif]-->",
        u"<!-- ko if: a --><b></b><!-- /ko --><!--esi <p/> --><!--<![endif]-->");
    row("<!--> is a whole comment", comments, u"<!-->x", u"x");
    // "<!--->" closes at once, and "--!>" ends the comment opened by "<!-- c", so only a, b and d
    // remain.
    row("<!---> and --!> end comments", comments, u"a<!--->b<!-- c --!>d", u"abd");
    row("comment holding PHP stays", comments, u"<!-- <?php audit(); ?> -->", u"<!-- <?php audit(); ?> -->");
    row("in pre only the comment goes", comments, u"<pre>a␊<!-- x -->␊b</pre>", u"<pre>a␊␊b</pre>");
    row("textarea, attribute value, unclosed comment", comments,
        u"<textarea><!-- x --></textarea><p title=\"<!-- x -->\"><!-- never closed",
        u"<textarea><!-- x --></textarea><p title=\"<!-- x -->\"><!-- never closed");
    // Text inside <?php ... ?> is never searched for comments, and the ">" in "$a > $b" ends
    // nothing. Only the comment between the two blocks goes.
    row("PHP around a comment stays whole", comments,
        u"<?php if ($a > $b) { ?><!-- x --><?php } ?>", u"<?php if ($a > $b) { ?><?php } ?>");
    // The "?>" inside the double-quoted PHP string does not close the block, so comment x stays as
    // PHP text and only y, after the real "?>", is removed.
    row("?> in a PHP string ends nothing", comments,
        u"<?php echo \"?><!-- x -->\"; ?><!-- y -->", u"<?php echo \"?><!-- x -->\"; ?>");
    row("a PHP line comment ends at ?>", comments, u"<?php // note ?><!-- x -->z", u"<?php // note ?>z");
    // Inside a heredoc, "?>" does not close PHP. The block ends only at the "?>" after "EOT;", so
    // comment a stays and only b goes.
    row("a PHP heredoc hides ?>", comments, u"<?php $s = <<<EOT␊?> <!-- a -->␊EOT;␊?><!-- b -->",
        u"<?php $s = <<<EOT␊?> <!-- a -->␊EOT;␊?>");
    // With no closing "?>", the block takes the rest of the text. Comment a before it is removed,
    // but comment b inside it stays.
    row("an unclosed island runs to the end", comments, u"<!-- a --><?php echo 1; <!-- b -->",
        u"<?php echo 1; <!-- b -->");
    // "#[" opens a PHP attribute rather than a # line comment, so the "?>" right after it still
    // closes the block and comment c is removed.
    row("PHP 8 attribute is no comment", comments, u"<?php #[Pure] ?><!-- c -->", u"<?php #[Pure] ?>");

    // JavaScript comments.
    row("line comment and its blanks", js, u"<script>var u = \"http://x.de\"; // go␊</script>",
        u"<script>var u = \"http://x.de\";␊</script>");
    // The regular expression holds escaped slashes. If the "//" inside it were read as a comment,
    // the line would be cut in the middle of the literal.
    row("regular expression with slashes", js, u"<script>var r = /\\/\\/+/g; // c␊</script>",
        u"<script>var r = /\\/\\/+/g;␊</script>");
    row("template literal", js, u"<script>s = `a ${\"//\"} b`;</script>", u"<script>s = `a ${\"//\"} b`;</script>");
    // A removed block comment that spanned a line break leaves one LF, so the statements around it
    // stay on separate lines and automatic semicolon insertion sees the same break.
    row("block comment with a line end becomes LF", js, u"<script>return /*␊*/ x;</script>",
        u"<script>return ␊ x;</script>");
    // Between two words, the comment becomes one blank, so a and b are not joined into the single
    // name "ab".
    row("block comment between words becomes a blank", js, u"<script>a/**/b</script>", u"<script>a b</script>");
    // The "<!--" opener and the "//-->" closer of old scripts are dropped, and the line breaks
    // around f() are kept.
    row("HTML-like comments of old scripts", js, u"<script><!--␊f();␊//--></script>", u"<script>␊f();␊</script>");
    row("kept comments", js, u"<script>/*! (c) Foo */ f(); //# sourceMappingURL=a.map␊x = 1; // <?php echo $a ?>␊</script>",
        u"<script>/*! (c) Foo */ f(); //# sourceMappingURL=a.map␊x = 1; // <?php echo $a ?>␊</script>");
    row("@license and @preserve stay", js, u"<script>/* @license MIT */a();/** @preserve */</script>",
        u"<script>/* @license MIT */a();/** @preserve */</script>");
    row("comment alone on its line takes the line", js, u"<script>␊··// note␊f();␊</script>",
        u"<script>␊f();␊</script>");
    // After a value such as a name or "i++", a slash divides instead of starting a regular
    // expression, so the "//" later on each line is still found as a comment.
    row("division after a value", js, u"<script>x = a / b; // half␊y = i++ / 2; // z␊</script>",
        u"<script>x = a / b;␊y = i++ / 2;␊</script>");
    // A string still open at its line end makes the scan give up. The row expects no edit at all,
    // not even to the "// c" on the next line.
    row("string open at its line end: no edits", js, u"<script>var s = \"abc␊// c␊</script>",
        u"<script>var s = \"abc␊// c␊</script>");
    // "b" at a line end counts as a value, so the slash opening the next line divides. "// d" is
    // still removed, and "q = x / y" is left alone.
    row("a slash after a value divides", js, u"<script>a = b␊/c/ // d␊q = x / y␊</script>",
        u"<script>a = b␊/c/␊q = x / y␊</script>");
    row("template with nested braces", js, u"<script>t = `${ {a: 1}.a /* c */ }`; // e␊</script>",
        u"<script>t = `${ {a: 1}.a  }`;␊</script>");
    // "<!--" followed by "<script>" in a string puts the HTML parser in the double-escaped state,
    // where the first "</script>" does not end the element. Any edit here could move where the
    // script ends, so nothing is touched.
    row("the script's end must not move", js,
        u"<script><!--␊document.write(\"<script>a</script>\"); // w␊//--></script>",
        u"<script><!--␊document.write(\"<script>a</script>\"); // w␊//--></script>");
    // Scripts whose type is not JavaScript, and event handler attributes, are expected to keep
    // their comments.
    row("not JavaScript: template, JSON-LD, handler", js,
        u"<script type=\"text/template\">// a</script><script type=\"application/ld+json\">/* b */</script>"
        u"<a onclick=\"f() // c\">",
        u"<script type=\"text/template\">// a</script><script type=\"application/ld+json\">/* b */</script>"
        u"<a onclick=\"f() // c\">");
    // type=module and a JavaScript language attribute both count as JavaScript, so their line
    // comments go.
    row("module and language attribute", js,
        u"<script type=module>a(); // m␊</script><script language=\"JavaScript1.2\">b(); // l␊</script>",
        u"<script type=module>a();␊</script><script language=\"JavaScript1.2\">b();␊</script>");
    row("a .js file is one script", js, u"// head␊f(); /* x */␊", u"f(); ␊", QStringLiteral("app.js"));

    // Meta tags.
    row("generator removed with its line", meta, u"<head>␊<meta name=\"generator\" content=\"FrontPage 4.0\">␊<title>",
        u"<head>␊<title>");
    // Name matching ignores case, quoting and blanks around the value, and the name may come after
    // content. Both tags go, so the result is empty.
    row("any case, unquoted, blanks around", meta,
        u"<META NAME=Generator CONTENT=\"Word\"><meta content=x name=\" GENERATOR \">", u"");
    // Only the whole name counts, so a name that merely starts with generator is kept.
    row("only whole names", meta, u"<meta name=\"generator-version\" content=\"1\">",
        u"<meta name=\"generator-version\" content=\"1\">");
    // A tag holding PHP is kept even though its name matches.
    row("a tag holding PHP stays", meta, u"<meta name=\"generator\" content=\"<?= $v ?>\">",
        u"<meta name=\"generator\" content=\"<?= $v ?>\">");
    // MetaTagNames takes a semicolon list. The row expects the empty entry from ";;" and the
    // blanks around names to be ignored, so exactly three names are matched and each tag goes with
    // its line.
    row("Word's three", {QStringLiteral("RemoveMetaTags=1"), QStringLiteral("MetaTagNames=Generator; ProgId;;Originator")},
        u"<meta name=ProgId content=Word.Document>␊<meta name=Generator content=\"Microsoft Word 15\">␊"
        u"<meta name=Originator content=\"Microsoft Word 15\">␊<title>",
        u"<title>");
    // Listed names are matched against http-equiv as well as name.
    row("http-equiv", {QStringLiteral("RemoveMetaTags=1"), QStringLiteral("MetaTagNames=X-UA-Compatible")},
        u"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">", u"");
    // Tag-like text inside a comment is not a tag and is left alone.
    row("inside a comment it is no tag", meta, u"<!-- <meta name=generator> -->", u"<!-- <meta name=generator> -->");

    // Charset.
    row("inserted after head, indented", charset, u"<head>␊··<title>", u"<head>␊··<meta charset=\"iso-8859-1\">␊··<title>");
    // Under an HTML 4 doctype, the declaration is written in the http-equiv form and goes right
    // after the uppercase HEAD tag.
    row("HTML 4 gets http-equiv", charset,
        u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><HTML><HEAD><TITLE>",
        u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><HTML><HEAD><meta http-equiv=\"Content-Type\" "
        u"content=\"text/html; charset=iso-8859-1\"><TITLE>");
    // Under an XHTML 1 doctype, the inserted tag ends with " />". With no head element, it goes
    // right after <html>.
    row("XHTML 1 closes it", charset,
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\"><html>",
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\"><html><meta http-equiv=\"Content-Type\" "
        u"content=\"text/html; charset=iso-8859-1\" />");
    // An existing declaration keeps its place and form; only its value becomes iso-8859-1.
    row("existing charset value", charset, u"<meta charset=\"UTF-8\">", u"<meta charset=\"iso-8859-1\">");
    // Only the charset inside the content value is rewritten. The uppercase names and the
    // "text/html; " part stay.
    row("only the Content-Type charset changes", charset,
        u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">",
        u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">");
    // A declaration that already says windows-1252 is kept as it is rather than set to iso-8859-1.
    row("windows-1252 already", charset, u"<meta charset=windows-1252>", u"<meta charset=windows-1252>");
    // A declaration inside a comment does not count, so a new one is inserted right after <head>,
    // ahead of the comment.
    row("a commented declaration is none", charset, u"<head><!-- <meta charset=\"utf-8\"> -->",
        u"<head><meta charset=\"iso-8859-1\"><!-- <meta charset=\"utf-8\"> -->");
    // In an HTML document, an XML declaration is the one edited, and its encoding value is
    // replaced.
    row("XML declaration", charset, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><html><head>",
        u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html><head>");
    // For an XML document with no declaration, one is added at the very start, followed by an LF.
    row("XML document without one", charset, u"<doc/>", u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>␊<doc/>",
        QStringLiteral("data.xml"));
    // For XHTML, both the XML declaration and the meta tag are set, and an encoding is added where
    // the declaration had none.
    row("XHTML: the XML declaration counts", charset, u"<?xml version=\"1.0\"?><html><meta charset=utf-8>",
        u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html><meta charset=iso-8859-1>", QStringLiteral("a.xhtml"));
    // The tag removed as Content-Type does not count as a declaration, so a fresh meta charset
    // takes its place after <head>.
    row("removed meta is no declaration",
        {QStringLiteral("IncludeCharset=1"), QStringLiteral("RemoveMetaTags=1"), QStringLiteral("MetaTagNames=Content-Type")},
        u"<head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>",
        u"<head><meta charset=\"iso-8859-1\"></head>");
    // With SelfCloseVoidTags also on, the inserted meta is closed like every other void tag.
    row("inserted meta self-closes with the others",
        {QStringLiteral("IncludeCharset=1"), QStringLiteral("SelfCloseVoidTags=1")}, u"<head>",
        u"<head><meta charset=\"iso-8859-1\" />");
    // A PHP block inside the XML declaration ends it at its own "?>".
    row("XML declaration whose encoding is PHP", charset, u"<?xml version=\"1.0\" encoding=\"<?= \"utf-8\" ?>\"?><doc/>",
        u"<?xml version=\"1.0\" encoding=\"<?= \"utf-8\" ?>\"?><doc/>", QStringLiteral("a.xml"));
    // A declaration whose encoding is written by PHP is kept unchanged.
    row("XML declaration PHP writes the encoding of", charset,
        u"<?xml version=\"1.0\" <?php echo 'encoding=\"utf-8\"' ?>?><html><head>",
        u"<?xml version=\"1.0\" <?php echo 'encoding=\"utf-8\"' ?>?><html><head>");
    // Unchanged here. noteInsteadOfACharset checks the note this case produces.
    row("XML declaration holding PHP gets no encoding", charset, u"<?xml version=\"1.0\"<?= \"\" ?>?><doc/>",
        u"<?xml version=\"1.0\"<?= \"\" ?>?><doc/>", QStringLiteral("a.xml"));

    // Special characters.
    row("ToHTML names", toHtml, u"<p>© 2024 – “Zitat” é</p>", u"<p>&copy; 2024 &ndash; &ldquo;Zitat&rdquo; &eacute;</p>");
    // Attribute values are converted as well as text.
    row("ToHTML in a value", toHtml, u"<img alt=\"Café\">", u"<img alt=\"Caf&eacute;\">");
    // Characters without a named entity become decimal references. Ž is U+017D, which is 381, and
    // 😀 is U+1F600, which is 128512, written as one reference for the whole surrogate pair.
    row("ToHTML numbers", toHtml, u"Ž Ő ☃ 😀", u"&#381; &#336; &#9731; &#128512;");
    // Umlauts and existing references are kept, so "&amp;" is not escaped a second time. Script
    // and comment content stays untouched.
    row("ToHTML leaves umlauts, &, script and comments", toHtml,
        u"Grüße &amp;amp;<script>s=\"é\"</script><!-- é -->", u"Grüße &amp;amp;<script>s=\"é\"</script><!-- é -->");
    // The title's content is converted, but a PHP block inside a value is left alone, while the é
    // after it in the same value is converted.
    row("ToHTML in title, not in PHP", toHtml, u"<title>Ça</title><p alt=\"<?= 'é' ?> é\">",
        u"<title>&Ccedil;a</title><p alt=\"<?= 'é' ?> &eacute;\">");
    // XML has no &eacute;, so é becomes its code point, 233.
    row("ToHTML in XML is numeric", toHtml, u"<a>é</a>", u"<a>&#233;</a>", QStringLiteral("a.xml"));
    // A lone high surrogate has no code point, so it is kept as it is.
    row("ToHTML leaves a lone surrogate", toHtml, u"a\xD800" u"b", u"a\xD800" u"b");
    // &#x20AC; is 8364, the euro sign. &#150; is read as a Windows-1252 byte and gives an en dash.
    row("ToASCII", toAscii, u"&eacute;&euro;&#233;&#x20AC;&#150;", u"é€é€–");
    // References that would turn into markup characters, or into a no-break space, stay as
    // references.
    row("ToASCII never makes markup", toAscii, u"&lt;b&gt; &amp;copy; &#38; &nbsp;", u"&lt;b&gt; &amp;copy; &#38; &nbsp;");
    // Names outside Windows-1252, names without a ";", wrongly cased names and umlauts stay
    // encoded.
    row("ToASCII: not 1252, no ;, unknown, umlaut", toAscii, u"&alpha; &copy &EACUTE; &auml;",
        u"&alpha; &copy &EACUTE; &auml;");
    // ASCII characters are never decoded. Otherwise "&am&#112;;" would turn into "&amp;", and
    // &#32; would turn into a blank inside an unquoted value.
    row("ToASCII never decodes ASCII", toAscii, u"<a title=a&#32;b>&am&#112;; &#65;",
        u"<a title=a&#32;b>&am&#112;; &#65;");
    // A control character (7), a code undefined in Windows-1252 (129), a surrogate (0xD800) and
    // 1114112, which is one past the last code point (0x10FFFF), all stay as they are.
    row("ToASCII: controls and the undefined 1252 bytes", toAscii, u"&#129; &#7; &#xD800; &#1114112;",
        u"&#129; &#7; &#xD800; &#1114112;");

    // Lowercase.
    row("names, not values", lower, u"<P CLASS=Intro>Text</P>", u"<p class=Intro>Text</p>");
    // Attribute names are lowercased too, so onClick becomes onclick, while the values keep their
    // case.
    row("attribute names", lower, u"<A HREF=\"Page.HTML\" onClick=\"Go()\">", u"<a href=\"Page.HTML\" onclick=\"Go()\">");
    // The svg tag itself is lowercased, but names inside it, such as viewBox and clipPath, keep
    // their case.
    row("svg keeps its content", lower, u"<SVG viewBox=\"0 0 9 9\"><clipPath/></SVG>",
        u"<svg viewBox=\"0 0 9 9\"><clipPath/></svg>");
    // Attribute names that start with *, [, (, @ or v-on: keep their case.
    row("framework attributes stay", lower, u"<div *ngIf=\"x\" [ngModel]=\"m\" (Click)=\"c\" @Click=\"d\" v-on:Foo=\"e\">",
        u"<div *ngIf=\"x\" [ngModel]=\"m\" (Click)=\"c\" @Click=\"d\" v-on:Foo=\"e\">");
    // A PHP block between attributes is not touched, even though the tag name is lowercased.
    row("PHP between attributes", lower, u"<DIV <?php echo $A; ?>>", u"<div <?php echo $A; ?>>");
    // The doctype keeps its case, and script content is raw text, so only the script tags change.
    row("doctype and script stay", lower, u"<!DOCTYPE HTML><SCRIPT>IF (A<B)</SCRIPT>",
        u"<!DOCTYPE HTML><script>IF (A<B)</script>");
    // <P> ends the svg's foreign content, so it is lowercased, while <MI> inside math and <G>
    // inside svg keep their case.
    row("math content, and HTML breaking out of svg", lower,
        u"<MATH><MI>X</MI></MATH><SVG><G></G><P>Y</P>", u"<math><MI>X</MI></math><svg><G></G><p>Y</p>");
    // XML names are case-sensitive, so nothing changes.
    row("XML is left as it is", lower, u"<Doc ID=\"1\"/>", u"<Doc ID=\"1\"/>", QStringLiteral("a.xml"));

    // Self-closing.
    row("void tags", selfClose, u"<br><hr ><img src=a.png>", u"<br /><hr /><img src=a.png />");
    // Tags already closed, non-void tags and end tags are all kept.
    row("already closed, not void, end tags", selfClose, u"<br/><br /><div/><p></p></br>",
        u"<br/><br /><div/><p></p></br>");
    // The ">" inside the PHP block does not end the tag, so " />" goes at the real end.
    row("PHP in a value", selfClose, u"<input value=\"<?= $v ?>\">", u"<input value=\"<?= $v ?>\" />");
    // Inside svg, path is not an HTML void element, so it is left alone.
    row("foreign content", selfClose, u"<svg><path d=\"M0\"></path></svg>", u"<svg><path d=\"M0\"></path></svg>");
    // With all three options on, they combine into one tag: lowercase, quoted and closed.
    row("with quotes and lowercase",
        {QStringLiteral("SelfCloseVoidTags=1"), QStringLiteral("QuoteAttributeValues=1"), QStringLiteral("LowercaseTags=1")},
        u"<IMG SRC=a.png>", u"<img src=\"a.png\" />");

    // Quotes.
    row("unquoted values", quote, u"<td align=left width=50%>", u"<td align=\"left\" width=\"50%\">");
    // Single quotes become double quotes, the empty value included.
    row("single quotes", quote, u"<a title='x' alt=''>", u"<a title=\"x\" alt=\"\">");
    // A value that holds a double quote keeps its single quotes.
    row("single quotes around a double quote", quote, u"<a onclick='alert(\"hi\")'>", u"<a onclick='alert(\"hi\")'>");
    // An unquoted value ends at the first blank, so only "Hello" gets quotes.
    row("World was an attribute already", quote, u"<a title=Hello World>", u"<a title=\"Hello\" World>");
    // The slashes are part of the value, and the last one does not self-close the tag.
    row("slashes belong to the value", quote, u"<a href=/path/>", u"<a href=\"/path/\">");
    row("PHP as the value", quote, u"<a href=<?= $u ?>>", u"<a href=\"<?= $u ?>\">");
    // A value already quoted is kept, and an attribute without a value gets none.
    row("nothing invented", quote, u"<p title=\"a>b\"><input disabled>", u"<p title=\"a>b\"><input disabled>");
    // Attributes on end tags, and tags never closed, are left alone.
    row("end tags and unclosed tags", quote, u"</a x=y><a href=b", u"</a x=y><a href=b");

    // Wrapping.
    row("at the last blank that fits", wrap, u"aaaa bbbb cccc dddd eeee", u"aaaa bbbb cccc dddd␊eeee");
    // Blanks inside the quoted value are no break points. Otherwise `<a href="x" title="a`
    // (exactly 20 characters) would fit on the first line.
    row("between attributes", wrap, u"<a href=\"x\" title=\"a b c d e f\">", u"<a href=\"x\"␊title=\"a b c d e f\">");
    // A word longer than 20 characters gets a line of its own, with breaks on both sides.
    row("a long word gets its own line", wrap, u"Siehe http://example.com/ein/sehr/langer/pfad jetzt",
        u"Siehe␊http://example.com/ein/sehr/langer/pfad␊jetzt");
    // The 54-character line has no blank, and &nbsp; is not one, so it stays whole.
    row("no blanks, no break", wrap, u"<td>a</td><td>b</td><td>c</td>Wort&nbsp;Wort&nbsp;Wort",
        u"<td>a</td><td>b</td><td>c</td>Wort&nbsp;Wort&nbsp;Wort");
    row("pre, script, PHP and comments stay", wrap,
        u"<pre>aaaa bbbb cccc dddd eeee</pre>␊<script>return xxxxxxxxxxxxxxx</script>␊"
        u"<?php echo 1 + 2 + 3 + 4 + 5; ?>␊<!-- aaaa bbbb cccc dddd -->",
        u"<pre>aaaa bbbb cccc dddd eeee</pre>␊<script>return xxxxxxxxxxxxxxx</script>␊"
        u"<?php echo 1 + 2 + 3 + 4 + 5; ?>␊<!-- aaaa bbbb cccc dddd -->");
    // "12345678901234567 90" is 17 + 1 + 2 = 20 characters, which still fits.
    row("exactly twenty", wrap, u"12345678901234567·90", u"12345678901234567·90");
    // The tab counts as one column, so "aaaa␉bbbb cccc dddd" is 19 and the break falls as it would
    // with a blank.
    row("a tab counts one", wrap, u"aaaa␉bbbb cccc dddd eeee", u"aaaa␉bbbb cccc dddd␊eeee");
    // In XML, text is not wrapped.
    row("XML: text is not wrapped", wrap, u"<a>aaaa bbbb cccc dddd eeee</a>", u"<a>aaaa bbbb cccc dddd eeee</a>",
        QStringLiteral("a.xml"));

    // Font tags to CSS.
    row("all three", font, u"<td><font face=\"Arial\" size=\"2\" color=\"#FF0000\">Hi</font></td>",
        u"<td style=\"font-family: Arial; font-size: small; color: #FF0000\">Hi</td>");
    // The cell has no </TD>, so the next <TD> ends it. SIZE=+1 is expected to map to large.
    row("relative size, next cell ends it", font, u"<TD ALIGN=left><FONT SIZE=+1>x</FONT>␊<TD>",
        u"<TD ALIGN=left style=\"font-size: large\">x␊<TD>");
    // A six-digit colour without "#" gets one, and it is added to the existing style after "; ".
    row("into an existing style", font, u"<td style=\"padding:0\"><font color=ff0000>x</font></td>",
        u"<td style=\"padding:0; color: #ff0000\">x</td>");
    // A family name with blanks gets single quotes, and the rest of the list follows.
    row("family list", font, u"<td><font face=\"Times New Roman, serif\">x</font></td>",
        u"<td style=\"font-family: 'Times New Roman', serif\">x</td>");
    // A three-digit colour, a font covering only part of the cell ("a" but not " b"), and a font
    // with any other attribute all stay as they are.
    row("nothing it cannot map exactly", font,
        u"<td><font color=f00>x</font></td><td><font size=2>a</font> b</td><td><font class=k size=2>x</font></td>",
        u"<td><font color=f00>x</font></td><td><font size=2>a</font> b</td><td><font class=k size=2>x</font></td>");
    // Nested font tags, and a cell whose style is unquoted, are left unconverted.
    row("nested font, unquoted style", font,
        u"<td><font size=1><font size=2>x</font></font></td><td style=a:b><font size=3>y</font></td>",
        u"<td><font size=1><font size=2>x</font></font></td><td style=a:b><font size=3>y</font></td>");
    // Font tags standing alone on their lines go with those lines, and size 7 maps to xxx-large.
    row("font tags on lines of their own", font, u"<td>␊··<font size=7>␊··x␊··</font>␊</td>",
        u"<td style=\"font-size: xxx-large\">␊··x␊</td>");
    // The family name passes through the ToHTML conversion too, so é becomes &eacute; in the style
    // as well as in the text.
    row("special characters in the face", {QStringLiteral("FontTagsToCss=1"), QStringLiteral("Sonderzeichen=ToHTML")},
        u"<td><font face=\"Café Sans\">é</font></td>", u"<td style=\"font-family: 'Caf&eacute; Sans'\">&eacute;</td>");
    // The new style follows the newly quoted align value and is quoted the same way.
    row("with quotes on the cell", {QStringLiteral("FontTagsToCss=1"), QStringLiteral("QuoteAttributeValues=1")},
        u"<td align=left><font size=4>x</font></td>", u"<td align=\"left\" style=\"font-size: large\">x</td>");
    // An end tag holding PHP is not read as a plain font end tag, so the whole cell stays as it
    // is.
    row("end tag holding PHP keeps the cell", font, u"<td><font size=1></font <?php echo 1; ?>><TR>",
        u"<td><font size=1></font <?php echo 1; ?>><TR>");
    row("end tag holding ASP on its own line keeps the cell", font, u"<td>␊<font size=1>x␊</font <% a %>>␊</td>",
        u"<td>␊<font size=1>x␊</font <% a %>>␊</td>");
}

void TestHtmlOptions::rows()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, fileName);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString result = run(settings, fileName, input);
    // The comparison goes through shown, so a mismatch prints each line end as ␊.
    QCOMPARE(shown(result), shown(expected));
    // Every option can run again on its own output and change nothing.
    QCOMPARE(shown(run(settings, fileName, result)), shown(result));
}

void TestHtmlOptions::noteInsteadOfACharset_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("reason");
    // A fragment has no head element where a declaration could go.
    QTest::newRow("fragment") << QString() << QStringLiteral("<p>x</p>") << QStringLiteral("no <head>");
    QTest::newRow("XML declaration not closed") << QStringLiteral("a.xml") << QStringLiteral("<?xml version=\"1.0\"")
                                                << QStringLiteral("not closed");
    QTest::newRow("XML declaration holding PHP") << QStringLiteral("a.xml")
                                                 << QStringLiteral("<?xml version=\"1.0\"<?= \"\" ?>?><doc/>")
                                                 << QStringLiteral("holds a PHP or ASP block");
}

void TestHtmlOptions::noteInsteadOfACharset()
{
    QFETCH(QString, fileName);
    QFETCH(QString, input);
    QFETCH(QString, reason);
    QStringList notes;
    // Whenever a note is given, the text must come back exactly as it went in.
    QCOMPARE(run({QStringLiteral("IncludeCharset=1")}, fileName, input, &notes), input);
    QCOMPARE(notes.size(), 1);
    // The note must open with the fixed phrase and name the reason. QVERIFY2 prints the note when
    // the check fails.
    QVERIFY2(notes[0].startsWith(QStringLiteral("No charset was inserted")) && notes[0].contains(reason),
             qPrintable(notes[0]));
}

// With default ReferenceRules, only references that Windows-1252 can hold are decoded, so &euro;
// becomes € while &#128512; and &alpha; stay. With the Unicode charset, all three decode. &lt;
// stays in both cases because it would make markup.
void TestHtmlOptions::unicodeDocumentsTakeEveryCharacter()
{
    // A UTF-8 document holds what Windows-1252 cannot.
    ReferenceRules rules;
    QCOMPARE(decodedReferences(u"&#128512;&alpha;&euro;&lt;", rules), QStringLiteral("&#128512;&alpha;\u20ac&lt;"));
    rules.charset = DocumentCharset::Unicode;
    QCOMPARE(decodedReferences(u"&#128512;&alpha;&euro;&lt;", rules), QStringLiteral("\U0001F600\u03b1\u20ac&lt;"));
}

// Runs the tests without a GUI application object. The moc include supplies the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHtmlOptions)
#include "tst_htmloptions.moc"

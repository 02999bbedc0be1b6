#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What lies at a position of an HTML, XML or PHP text, for the typing aids
// (closing tags, completion, comments). Only the text before the position
// is read, with the HTML tokenizer of the clean-up, so the answer is what
// the text typed so far makes of it.
//
// The caller passes a window of the document that ends at or after the
// position; kMarkupReach before the position is enough for every tag and
// nesting people write by hand, and reading that much dense markup takes
// 0.3 ms (bench/editing/bench_tagtyping). A window that starts inside a comment, a script or a PHP
// block reads what follows as markup until that construct's end.
constexpr qsizetype kMarkupReach = 32 * 1024;

struct MarkupContext
{
    enum Kind {
        Text,           // between tags
        TagName,        // "<di|": the start tag's name being typed
        InTag,          // in a start tag, its name done, not in an attribute: "<div |"
        AttributeName,  // "<div cla|"
        AttributeValue, // "<div class="x|", also unquoted "<div class=x|"
        EndTagName,     // "</di|"
        Comment,        // "<!-- |"
        Php,            // "<?php |", "<?= |", "<? |" (in HTML; anywhere, even in a tag or a comment)
        Asp,            // "<% |"
        Script,         // the body of a script element (HTML)
        Style,          // the body of a style element (HTML)
        RawText,        // the body of title, textarea, xmp, iframe, noembed, noframes, plaintext (HTML)
        CData,          // "<![CDATA[ |" (XML, and svg or math in HTML)
        Declaration,    // "<!DOCTYPE |", other "<!…", "</ …"; in XML also "<?…" (a processing instruction)
    };
    Kind kind = Text;
    // The tag's element (TagName: the name typed so far), or the element
    // whose body holds the position (Script, Style, RawText).
    QString element;
    // AttributeName: the name typed so far; AttributeValue: the attribute.
    QString attribute;
    // Where the name or value the position stands in starts (TagName,
    // AttributeName, AttributeValue, EndTagName); else the position itself.
    qsizetype start = 0;
    // AttributeValue: its quote, or 0 when unquoted.
    char16_t quote = 0;
    // The elements open before the position, outermost first (in the body
    // of a script or style, that element is the last). HTML void elements
    // never open; an end tag closes the innermost open element of its name
    // and all opened inside it, and one with none open is ignored. Of HTML's
    // omitted end tags only the commonest is followed: a start tag of li,
    // dt/dd, td/th, tr, option or p closes an element of its own group that
    // is the innermost open one ("<li>a<li>b" leaves one li open).
    QStringList open;
};

// The context at `at` in `text` (a window ending at or after `at`). `xml`:
// names are case-sensitive, nothing is void, no element holds raw text,
// "<?" starts a processing instruction.
MarkupContext markupContextAt(QStringView text, qsizetype at, bool xml);

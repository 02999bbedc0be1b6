#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Abbreviations: a line of shorthand that expands to HTML.
//   element, #id, .class (several), [attr=value attr2="a b" flag], {text};
//   > child, + sibling, ^ climb (several), *N repeat, ( ) groups;
//   $ numbering in names, attributes and text: $$$ zero-pads, $@- counts
//   down, $@N starts at N, $@-N counts down to N;
//   an element without a name is named by its parent (ul > li, table > tr,
//   tr > td, select > option, inline elements > span, else div);
//   ! is an HTML5 page, and a handful of names bring attributes with them
//   (a, img, input, link:css, script:src, input:text, …; see the README).
// Void elements get no end tag. The result says where the caret goes: the
// first empty attribute value or empty element content.

struct AbbreviationOptions
{
    QString indent = QStringLiteral("\t"); // one level
    QString lineIndent;                    // put before every line but the first
    QString newline = QStringLiteral("\n");
    // Wrap with Abbreviation: the text put into the innermost element.
    std::optional<QString> wrapped;
};

struct AbbreviationExpansion
{
    QString text;
    // Where the caret goes in `text`; -1 when there is no empty place.
    qsizetype caret = -1;
    // Why the abbreviation was refused; empty when it expanded.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Limits that keep a mistyped repeat or a runaway nesting from freezing the
// editor: checked on the abbreviation before anything is built.
constexpr int kMaxAbbreviationElements = 10000;
constexpr int kMaxAbbreviationDepth = 100;
constexpr qsizetype kMaxAbbreviationOutput = 4'000'000; // characters

AbbreviationExpansion expandAbbreviation(QStringView abbreviation, const AbbreviationOptions &options = {});

// The abbreviation that ends at the end of `beforeCaret`: the text of the
// document before the caret (a bounded window is enough; more than 4 KB is
// never looked at). It is the run of abbreviation characters on the caret's
// line, brackets and braces balanced ({text} and [attr="a b"] may hold
// spaces), and it must stand in markup text: not inside a tag, a comment, a
// PHP block or a script or style body. Returns its start in `beforeCaret`, or
// -1. With `knownNamesOnly`, a bare word counts only when it names an HTML
// element or a snippet, so Tab after ordinary prose keeps indenting.
qsizetype abbreviationStart(QStringView beforeCaret, bool knownNamesOnly);

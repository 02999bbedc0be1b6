#pragma once

#include "core/files/DocumentLanguage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How a document indents: with tabs or with spaces, and how wide one level
// is (for tabs, how wide a tab shows).
struct IndentStyle
{
    bool tabs = false;
    int width = 4;

    // One level as text: a tab, or `width` spaces.
    QString level() const;
    // "tabs, 4 wide", "2 spaces".
    QString name() const;

    friend bool operator==(const IndentStyle &, const IndentStyle &) = default;
};

// A document that indents nothing keeps what Tab has always inserted: a tab,
// shown 8 wide.
constexpr IndentStyle kDefaultIndentStyle{true, 8};

// Detection reads at most this much of the start of a document: the lines
// at the start tell as well as all of them, and a minified page is one line
// of megabytes.
constexpr int kIndentSampleLines = 5000;
constexpr qsizetype kIndentSampleBytes = 512 * 1024;

// The indentation a document uses, from its first lines (UTF-8 or any
// ASCII-compatible bytes; the sample limits above apply). Lines indented
// with a tab against lines indented with spaces decide tabs or spaces; the
// width of spaces is the most common step of 2 to 8 columns between
// consecutive non-blank lines (the smaller on a tie). `fallback` when no
// line is indented, and its width for tabs, whose width the text cannot tell.
IndentStyle detectIndentation(QByteArrayView text, IndentStyle fallback = kDefaultIndentStyle);

// What Enter puts in place of the selection, and where the caret goes in it.
struct EnterEdit
{
    QString text;
    qsizetype caret = 0;
};

// How much of the caret's line before the caret Enter looks at: a level is
// added for what is left open within this reach.
constexpr qsizetype kEnterReach = 4096;

// Enter at the caret. `indent` is the caret's line's leading whitespace,
// as far as it stands before the caret; `before` is the rest of the line up
// to the caret (its last kEnterReach characters at most); `after` what
// follows the caret on its line (a few characters are enough).
// The new line keeps `indent`, one level deeper after a start tag left open
// in `before` (HTML, XML; not a void element, `/>`, or a tag closed on the
// line) or an opening brace, bracket or parenthesis left open (HTML's
// scripts, styles and PHP, CSS, JavaScript). Between a start tag's `>` and
// `</`, or between a bracket and its partner, the partner goes on a line of
// its own at `indent` and the caret on an indented line between.
EnterEdit enterEdit(QStringView indent, QStringView before, QStringView after, DocumentLanguage language,
                    IndentStyle style, QStringView lineEnd);

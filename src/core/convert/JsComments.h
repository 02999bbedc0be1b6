#pragma once

#include "core/convert/EditList.h"

#include <QStringView>

// "JavaScript Kommentare": the comments of one script go, except those a
// minifier keeps (/*! …, @license, @preserve, @copyright, @cc_on), source-map
// lines (//# and //@) and comments that hold PHP.
//
// A small lexer finds them: strings, template literals with nested ${},
// regular expressions (told from division by the token before them),
// both comment forms, and outside modules the HTML-like "<!--" and, at a
// line start, "-->". A string or regular expression still open at its line
// end, or anything open at the end of the script, means the lexer guessed
// wrong: the script then gets no edit at all.
//
// A line comment goes with the blanks before it; a block comment holding a
// line end becomes one LF (automatic semicolon insertion stays the same);
// one between characters that would otherwise touch becomes a blank. A
// comment alone on its line takes the line with it.
//
// `script` is the range of the script's text in `text`; `module` is true
// for type="module" (no HTML-like comments). `inHtml`: the script stands in
// a script element, whose end must not move. Returns how many comments
// were removed.
qsizetype removeJsComments(QStringView text, Range script, bool module, bool inHtml, EditList &edits);

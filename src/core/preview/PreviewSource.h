#pragma once

#include <QString>
#include <QStringView>

// The name of the attribute the preview adds to each start tag: the tag's
// position in the editor's text, so that a click on an element in the page
// leads back to its start tag.
inline constexpr char16_t kSourcePositionAttribute[] = u"data-quillet-source";

// The page as the preview serves it: `html` with the source-position
// attribute after each start tag's name, found by the HTML tokenizer, so the
// positions are those of the text as typed (CR LF counts two). Nothing else
// changes: the attribute is inserted, never replaces a character, unless
// `dropIslands`: then PHP and ASP blocks are left out (the static parts of
// a page shown without PHP), and the positions still count them.
QString withSourcePositions(QStringView html, bool dropIslands = false);

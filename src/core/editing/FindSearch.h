#pragma once

#include "core/editing/FindState.h"

#include <QStringView>

// The outcome of one search: the match to select, or nothing found (the
// selection then stays as it is).
struct FindMatch
{
    bool found = false;
    int selStart = 0;
    int selLength = 0;
};

// One Find Next over `text` for a text box whose selection starts at
// `selStart`, with the settings of `state`. Updates gLastMatchStart (the
// match's start, or `selStart` when nothing was found) and clears gNewSearch.
//
// A search that continues from its own last match starts one character after
// that match's start (downwards) or before it (upwards), so it never finds the
// same match again. A new search (gNewSearch set, or the caret moved) finds a
// match at the caret downwards; upwards it starts two characters before the
// caret. gSearchDirection 1 searches down, any other value up. Without match
// case both texts are compared upper-cased unit by unit (QChar::toUpper), so
// positions in the text stay positions of the match. An empty search text
// finds nothing.
FindMatch findNext(QStringView text, int selStart, FindState &state);

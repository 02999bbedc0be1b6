/*
 * Does one Find Next with PlainMatcher and records in state where it landed, so a repeated call
 * moves past its previous match.
 */
#include "core/editing/FindSearch.h"

#include "core/editing/PlainMatcher.h"

FindMatch findNext(QStringView text, int selStart, FindState &state)
{
    // With the last match and the selection at 10, the search starts at 11 downwards, or searches
    // back from 9 upwards; after a moved caret it starts at 10.
    const int offset = (!state.gNewSearch && selStart == state.gLastMatchStart) ? 1 : 0;
    const qsizetype start = qsizetype(selStart) + offset;
    const PlainMatcher matcher(state.gSearchText, state.gSearchMatchCase != 0);

    qsizetype at = -1;
    if (state.gSearchDirection == 1)
        at = matcher.indexIn(text, start);
    else if (start >= 2) // upwards the candidates begin two characters before the start
        at = matcher.lastIndexIn(text, start - 2);

    FindMatch match;
    if (at >= 0) {
        match.found = true;
        match.selStart = int(at);
        match.selLength = int(matcher.size());
    }
    state.gLastMatchStart = match.found ? match.selStart : selStart;
    state.gNewSearch = false;
    return match;
}

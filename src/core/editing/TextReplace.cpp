/*
 * Replaces matches of a TextSearch with a ReplacementTemplate's text and checks that the two fit
 * together. replaceAll walks the matches through forEachMatch, copying the unmatched text between
 * them and each expanded replacement into one string that covers the first match's start to the
 * last match's end. For example, in "xaYa" with "a" replaced by "bb", the span [1, 4) becomes
 * "bbYbb", and the replacements are placed at 1 and 4. A search that does not finish drops what
 * was built and anything it added to `placed`.
 */
#include "core/editing/TextReplace.h"

ReplaceOutcome replaceAll(QStringView text, qsizetype from, qsizetype to, const TextSearch &search,
                          const ReplacementTemplate &replacement, QList<PlacedReplacement> *placed,
                          const std::atomic<bool> *cancel)
{
    ReplaceOutcome outcome;
    const qsizetype placedBefore = placed ? placed->size() : 0;
    // While `copied` is still -1, the first match has not been seen, and that match fixes
    // spanStart.
    qsizetype copied = -1; // the end of the last match, once there is one
    const SearchEnd end = search.forEachMatch(text, from, to, [&](const TextMatch &match) {
        if (copied < 0) {
            outcome.spanStart = match.start;
            copied = match.start;
            // Most replacements keep the length roughly as it is.
            outcome.replaced.reserve(to - match.start);
        }
        outcome.replaced += text.sliced(copied, match.start - copied);
        const qsizetype at = outcome.replaced.size();
        replacement.appendTo(outcome.replaced, &match.groups);
        if (placed)
            placed->append({outcome.spanStart + at, outcome.replaced.size() - at});
        copied = match.end();
        ++outcome.count;
        return true;
    }, cancel);
    if (!end.finished()) {
        if (placed)
            placed->resize(placedBefore);
        ReplaceOutcome unfinished;
        unfinished.end = end;
        return unfinished;
    }
    // With no match, spanEnd equals spanStart, which is 0, so the span is empty.
    outcome.spanEnd = copied < 0 ? outcome.spanStart : copied;
    return outcome;
}

QString replacementFor(const TextMatch &match, const ReplacementTemplate &replacement)
{
    QString text;
    replacement.appendTo(text, &match.groups);
    return text;
}

QString replacementError(const TextSearch &search, const ReplacementTemplate &replacement)
{
    // A plain search has 0 groups, so any reference to a group fails this check.
    if (replacement.highestGroup() <= search.groupCount())
        return QString();
    return QStringLiteral("The replacement refers to group %1, but the regular expression has %2.")
        .arg(replacement.highestGroup())
        .arg(search.groupCount() == 1 ? QStringLiteral("only 1 group") : QStringLiteral("%1 groups").arg(search.groupCount()));
}

#pragma once

#include "core/editing/ReplacementTemplate.h"
#include "core/editing/TextSearch.h"

#include <QList>
#include <QString>
#include <QStringView>

// Where one replacement went in the new text.
struct PlacedReplacement
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// The outcome of replacing every match in a part of a text. Only the span
// from the first match's start to the last match's end changes; `replaced`
// is that span's new text, so the caller writes back just that span.
// A search that did not finish (the engine gave up, or it was cancelled)
// replaces nothing: count 0 and an empty span.
struct ReplaceOutcome
{
    qsizetype count = 0;
    qsizetype spanStart = 0;
    qsizetype spanEnd = 0;
    QString replaced;
    SearchEnd end;
};

// Replaces every match of `search` in text[from, to) by `replacement`. The
// text is read once and the new span built once, however many matches there
// are. With `placed`, each replacement's place in the whole new text is added.
// With `cancel`, a set flag ends the search within a few lines.
ReplaceOutcome replaceAll(QStringView text, qsizetype from, qsizetype to, const TextSearch &search,
                          const ReplacementTemplate &replacement, QList<PlacedReplacement> *placed = nullptr,
                          const std::atomic<bool> *cancel = nullptr);

// The replacement text for one match.
QString replacementFor(const TextMatch &match, const ReplacementTemplate &replacement);

// Why `replacement` cannot be used with `search`: it names a group the
// expression does not have. Empty when it can.
QString replacementError(const TextSearch &search, const ReplacementTemplate &replacement);

#pragma once

#include "core/editing/CompletionContext.h"

// The items offered in `context`: those that start with its prefix in
// either case, sorted, each once. `text` is the window the context was read
// from, the source of the document's words and of XML's names.
QStringList completionCandidates(const CompletionContext &context, QStringView text, DocumentLanguage language);

// What accepting `item` puts in place of the prefix, with the caret's place
// in it: `name=""` with the caret between the quotes for an attribute that
// takes a value, `name;` after `&`, `name: ` for a CSS property.
struct CompletionEdit
{
    QString text;
    qsizetype caret = 0;
};
CompletionEdit completionEdit(const CompletionContext &context, const QString &item, DocumentLanguage language);

// Whether typing `typed`, which led to `context`, opens the list without
// being asked: `<`, `&`, a space in a start tag, the quote of a value, `:`
// after a CSS property, and the second letter of a name. The words of the
// document come only when asked for: offered at every word of text they
// would stand in the way of writing.
bool completesAsYouType(const CompletionContext &context, QChar typed);

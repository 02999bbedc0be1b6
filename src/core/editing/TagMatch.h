#pragma once

#include <QStringView>

#include <optional>

// A start tag and the end tag that closes it, as positions in a text.
struct TagPair
{
    qsizetype openStart = 0;
    qsizetype openLength = 0;
    qsizetype closeStart = 0;
    qsizetype closeLength = 0;
};

// The pair of tags whose start or end tag the position `at` stands in, in
// `text` (a window of the document around the caret). Nested tags of the
// same name are counted; comments are skipped. Empty when `at` is in no
// tag, in an empty-element tag ("<br/>", or an HTML void element such as
// "<br>"), or when the partner is not in the text. Names compare in either
// case in HTML, exactly in XML.
std::optional<TagPair> matchingTag(QStringView text, qsizetype at, bool xml);

// The index of the ">" that ends a tag whose text goes on at `from`, not
// counting one inside a quoted attribute value; -1 when the text ends first.
qsizetype tagEndFrom(QStringView text, qsizetype from);

// True when `at` stands in or touches a tag that may have a partner: a
// cheap test on a small window before the search on a large one.
bool atPairableTag(QStringView text, qsizetype at, bool xml);

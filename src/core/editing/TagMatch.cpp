/*
 * Finds the tag that pairs with the one at a position by scanning characters, without a full
 * parse. tagAt reads one tag from its "<", nextTag walks from tag to tag while skipping comments,
 * and pairableTagAt finds the tag around a position. matchingTag gathers every tag of the same
 * name that is not self-closing, then counts nesting forward from a start tag or backward from an
 * end tag. tagEndFrom is the same quote-aware search for ">" on its own.
 */
#include "core/editing/TagMatch.h"

#include "core/convert/VoidElements.h"

#include <QStringList>

namespace {

struct Tag
{
    qsizetype start = 0;
    qsizetype length = 0; // through the closing ">"
    QStringView name;
    bool end = false;         // "</name>"
    bool selfClosing = false; // "<name/>"
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// The tag that starts with "<" at `start`, or nothing for a comment, a
// declaration, a processing instruction or an unterminated tag.
std::optional<Tag> tagAt(QStringView text, qsizetype start)
{
    Tag tag;
    tag.start = start;
    qsizetype i = start + 1;
    if (i < text.size() && text[i] == u'/') {
        tag.end = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    // The name must start with a letter, so "<!", "<?", "</>", "< " and "<1" yield no tag.
    if (i == nameStart || !text[nameStart].isLetter())
        return std::nullopt;
    tag.name = text.sliced(nameStart, i - nameStart);
    QChar quote;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside a quoted value, ">" and "<" are ignored until the same quote closes it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            // "<br/>" is self-closing; an end tag never is.
            tag.selfClosing = !tag.end && text[i - 1] == u'/';
            tag.length = i + 1 - start;
            return tag;
        } else if (c == u'<') {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The next tag from `from` on, comments skipped.
std::optional<Tag> nextTag(QStringView text, qsizetype from)
{
    for (qsizetype i = text.indexOf(u'<', from); i >= 0; i = text.indexOf(u'<', i + 1)) {
        // An unclosed comment ends the search, so no tag is found after it.
        if (text.sliced(i).startsWith(u"<!--")) {
            const qsizetype close = text.indexOf(u"-->", i + 4);
            if (close < 0)
                return std::nullopt;
            // The next search starts just after this position, past the "<" that opened the
            // comment.
            i = close;
            continue;
        }
        if (std::optional<Tag> tag = tagAt(text, i))
            return tag;
    }
    return std::nullopt;
}

// The tag `at` stands in or touches, when it can have a partner. It starts
// at the last "<" up to `at`; a ">" in a quoted value does not end it.
std::optional<Tag> pairableTagAt(QStringView text, qsizetype at, bool xml)
{
    // When at is on a "<", that tag is used; otherwise the nearest "<" before at. In "<a>x" with
    // at 3, just after the ">", the "<" at 0 is found, and 3 is not beyond 0 + 3, so the tag
    // counts.
    qsizetype open = at < text.size() && text[at] == u'<' ? at : -1;
    if (open < 0 && at > 0)
        open = text.lastIndexOf(u'<', at - 1);
    if (open < 0)
        return std::nullopt;
    const std::optional<Tag> here = tagAt(text, open);
    // The test on at rejects positions beyond the tag's ">" and the tags that can have no partner.
    if (!here || here->selfClosing || at > here->start + here->length || (!xml && isVoidElement(here->name)))
        return std::nullopt;
    return here;
}

} // namespace

bool atPairableTag(QStringView text, qsizetype at, bool xml)
{
    return pairableTagAt(text, at, xml).has_value();
}

std::optional<TagPair> matchingTag(QStringView text, qsizetype at, bool xml)
{
    const std::optional<Tag> here = pairableTagAt(text, at, xml);
    if (!here)
        return std::nullopt;
    const Qt::CaseSensitivity cs = xml ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // Every tag of the text in order, so that nesting counts both ways.
    QList<Tag> tags;
    for (std::optional<Tag> tag = nextTag(text, 0); tag; tag = nextTag(text, tag->start + tag->length)) {
        // Only same-name tags are kept, start and end tags alike; self-closing ones are left out.
        if (tag->name.compare(here->name, cs) == 0 && !tag->selfClosing)
            tags.append(*tag);
    }
    // When the found tag lies inside a comment, nextTag never reaches it, index equals the size,
    // and there is no match.
    const qsizetype index = std::find_if(tags.cbegin(), tags.cend(), [&](const Tag &t) { return t.start == here->start; })
                            - tags.cbegin();
    if (index >= tags.size())
        return std::nullopt;
    int depth = 0;
    // From an end tag the walk goes backward, toward its start tag.
    const int step = here->end ? -1 : 1;
    for (qsizetype i = index; i >= 0 && i < tags.size(); i += step) {
        // Tags of the same kind as the found one add 1, tags of the other kind subtract 1. From
        // the first tag of "<a><a></a></a>" depth goes 1, 2, 1, 0, stopping at the outer "</a>".
        depth += tags[i].end == here->end ? 1 : -1;
        if (depth == 0) {
            const Tag &start = here->end ? tags[i] : *here;
            const Tag &end = here->end ? *here : tags[i];
            return TagPair{start.start, start.length, end.start, end.length};
        }
    }
    return std::nullopt;
}

qsizetype tagEndFrom(QStringView text, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            // Returns the index of the ">" itself, not the position after it.
            return i;
        }
    }
    return -1;
}

/*
 * Works out the edits that tag typing makes: the end tag to insert after a typed ">", the rest of
 * an end tag after "</", and the ranges that keep a start tag name and its end tag name the same
 * while one is renamed. It asks markupContextAt what the position lies in and uses TagMatch to
 * find pairs. To decide whether an end tag is already there, it counts tags with HtmlTokenizer,
 * or, in elements read as raw text, just looks for "</name".
 */
#include "core/editing/TagTyping.h"

#include "core/convert/HtmlTokenizer.h"
#include "core/convert/VoidElements.h"
#include "core/editing/MarkupContext.h"
#include "core/editing/TagMatch.h"

namespace {

// The characters of a tag name, as TagMatch reads them.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

QStringView nameFrom(QStringView text, qsizetype begin)
{
    qsizetype end = begin;
    while (end < text.size() && isNameChar(text[end]))
        ++end;
    return text.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b, bool xml)
{
    return xml ? a == b : equalsIgnoringAsciiCase(a, b);
}

// Whether the end tag of an element `name` opened at the start of `after`
// is already there: more unmatched end tags of that name follow than there
// are elements of that name open before (`openBefore`).
bool endTagFollows(QStringView after, QStringView name, qsizetype openBefore, bool xml)
{
    // Only start and end tags whose name matches are counted.
    HtmlTokenizer tokenizer(after, xml);
    Token token;
    qsizetype depth = 0;
    qsizetype unmatched = 0;
    while (tokenizer.next(token)) {
        if ((token.kind != TokenKind::StartTag && token.kind != TokenKind::EndTag)
            || !sameName(token.name.in(after), name, xml))
            continue;
        if (token.kind == TokenKind::StartTag) {
            // A self-closing start tag opens nothing.
            if (!token.selfClosing)
                ++depth;
        } else if (depth > 0) {
            --depth;
        } else if (++unmatched > openBefore) {
            return true;
        }
    }
    return false;
}

// Whether "</name" stands anywhere in the raw text `after`.
bool rawEndTagFollows(QStringView after, QStringView name)
{
    for (qsizetype p = after.indexOf(u"</"); p >= 0; p = after.indexOf(u"</", p + 2)) {
        // Compares only as many characters as the name has, ignoring ASCII case.
        if (equalsIgnoringAsciiCase(after.mid(p + 2, name.size()), name))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> closingTagAfter(QStringView text, qsizetype at, bool xml)
{
    // A ">" must have just been typed with a character before it, and it must not end with "/>",
    // which closes itself.
    if (at < 2 || at > text.size() || text[at - 1] != u'>' || text[at - 2] == u'/')
        return std::nullopt;
    const MarkupContext context = markupContextAt(text, at - 1, xml);
    // The ">" ends a start tag only in the tag name, inside the tag, in an attribute name, or in
    // an unquoted attribute value; inside a quoted value it is text.
    const bool closesStartTag = context.kind == MarkupContext::TagName || context.kind == MarkupContext::InTag
                                || context.kind == MarkupContext::AttributeName
                                || (context.kind == MarkupContext::AttributeValue && context.quote == 0);
    if (!closesStartTag || (!xml && isVoidElement(context.element)))
        return std::nullopt;
    const QStringView name = context.element;
    const QStringView after = text.sliced(at);
    // The tokenizer reads the body of these as raw text, so no tag in it counts.
    if (!xml && markupContextAt(text, at, xml).kind != MarkupContext::Text) {
        if (rawEndTagFollows(after, name))
            return std::nullopt;
    } else {
        // The elements of the same name that are already open before this one.
        const qsizetype openBefore = std::count_if(context.open.cbegin(), context.open.cend(),
                                                   [&](const QString &open) { return sameName(open, name, xml); });
        if (endTagFollows(after, name, openBefore, xml))
            return std::nullopt;
    }
    // Typing ">" after "<div class=a" gives "</div>".
    return QStringLiteral("</%1>").arg(name);
}

std::optional<QString> endTagCompletion(QStringView text, qsizetype at, bool xml)
{
    // Only directly after a typed "</".
    if (at < 2 || at > text.size() || text.sliced(at - 2, 2) != u"</")
        return std::nullopt;
    const MarkupContext context = markupContextAt(text, at - 2, xml);
    switch (context.kind) {
    case MarkupContext::Script:
    case MarkupContext::Style:
    case MarkupContext::RawText:
        // Inside script, style and other raw text, only the element itself can be closed.
        return context.element + u'>';
    case MarkupContext::Text:
        if (context.open.isEmpty())
            return std::nullopt;
        // In plain text, the innermost open element is the last entry of context.open.
        return context.open.constLast() + u'>';
    default:
        return std::nullopt;
    }
}

std::optional<TagRename> tagRenameAt(QStringView text, qsizetype at, bool xml)
{
    const std::optional<TagPair> pair = matchingTag(text, at, xml);
    // Only a position no later than the start of the end tag can give a rename.
    if (!pair || pair->closeStart < at)
        return std::nullopt;
    const qsizetype startBegin = pair->openStart + 1;
    const QStringView startName = nameFrom(text, startBegin);
    // at must lie within the start tag's name or touch either end of it.
    if (at < startBegin || at > startBegin + startName.size())
        return std::nullopt;
    // The 2 steps over "</" to the end tag's name.
    const qsizetype endBegin = pair->closeStart + 2;
    const QStringView endName = nameFrom(text, endBegin);
    return TagRename{{startBegin, startBegin + startName.size()}, {endBegin, endBegin + endName.size()}};
}

std::optional<std::pair<Range, QString>> endTagRename(const TagRename &before, QStringView after, qsizetype delta)
{
    // The end name is moved by delta, the change in length made by the edit before it.
    const Range endName{before.endName.begin + delta, before.endName.end + delta};
    // The edited text must still have "<" before the start name and "</" before the moved end
    // name.
    if (before.startName.begin >= after.size() || after[before.startName.begin - 1] != u'<' || endName.begin < 2 || endName.end > after.size()
        || after.sliced(endName.begin - 2, 2) != u"</")
        return std::nullopt;
    const QStringView name = nameFrom(after, before.startName.begin);
    // The new start name must differ in length from the old one by exactly delta; an end name that
    // already matches needs no edit.
    if (name.isEmpty() || !name[0].isLetter() || name.size() - before.startName.size() != delta
        || name == endName.in(after))
        return std::nullopt;
    // Gives the end name's range in the edited text and the name to write there.
    return std::pair{endName, name.toString()};
}

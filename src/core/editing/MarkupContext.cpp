/*
 * Reports what the end of a text prefix stands in by running the HTML tokenizer over the text up
 * to the position. As closed start and end tags pass, OpenElements follows which elements are
 * open. Afterwards the last token decides the kind: an island still open, an unfinished tag,
 * comment, declaration or CDATA, or a raw-text body. For an unfinished start tag, placeInStartTag
 * narrows the kind to the tag name, an attribute name or an attribute value.
 */
#include "core/editing/MarkupContext.h"

#include "core/convert/HtmlTokenizer.h"
#include "core/convert/Islands.h"
#include "core/convert/VoidElements.h"

#include <algorithm>
#include <optional>

namespace {

// HTML's elements whose end tag may be left out before a sibling of the
// same group; 0 for all others.
int impliedEndGroup(QStringView name)
{
    // Only equality of the numbers matters: names returning the same non-zero number form one
    // group, so a td start tag closes an open th.
    if (nameIs(name, "li"))
        return 1;
    if (nameIsOneOf(name, {"dt", "dd"}))
        return 2;
    if (nameIsOneOf(name, {"td", "th"}))
        return 3;
    if (nameIs(name, "tr"))
        return 4;
    if (nameIs(name, "option"))
        return 5;
    if (nameIs(name, "p"))
        return 6;
    return 0;
}

// Whether the content of the HTML start tag `token` is raw text, as the
// tokenizer reads it.
bool startsRawText(const Token &token, QStringView name)
{
    // A foreign or self-closing start tag never begins raw text.
    return !token.foreign && !token.selfClosing
           && nameIsOneOf(name, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes",
                                 "plaintext"});
}

MarkupContext::Kind rawTextKind(QStringView element)
{
    if (nameIs(element, "script"))
        return MarkupContext::Script;
    if (nameIs(element, "style"))
        return MarkupContext::Style;
    return MarkupContext::RawText;
}

class OpenElements
{
public:
    explicit OpenElements(bool xml)
        : m_xml(xml)
    {
    }

    void start(QStringView name, bool selfClosing)
    {
        // Void elements and self-closing tags never go on the stack.
        if (selfClosing || (!m_xml && isVoidElement(name)))
            return;
        // Only the innermost element is checked, one level deep. "<li>a<li>" leaves one li open,
        // but in "<li><ul><li>" the inner li sits on a ul and keeps the outer li.
        if (!m_xml && !m_open.isEmpty()) {
            const int group = impliedEndGroup(name);
            if (group != 0 && impliedEndGroup(m_open.constLast()) == group)
                m_open.removeLast();
        }
        m_open.append(name);
    }

    void end(QStringView name)
    {
        // Searches from the innermost outward. resize drops the match and everything opened inside
        // it. An end tag matching nothing leaves the stack as it is. XML compares names exactly;
        // HTML compares them ignoring ASCII case.
        for (qsizetype k = m_open.size() - 1; k >= 0; --k) {
            if (m_xml ? m_open[k] == name : equalsIgnoringAsciiCase(m_open[k], name)) {
                m_open.resize(k);
                return;
            }
        }
    }

    QStringList names() const
    {
        QStringList names;
        names.reserve(m_open.size());
        for (const QStringView name : m_open)
            names.append(name.toString());
        return names;
    }

private:
    bool m_xml;
    QList<QStringView> m_open;
};

// The island a token holds that is still open at the end of `text`, if any.
std::optional<Range> openIsland(QStringView text, const Token &token)
{
    // An island can be open only if the token's last island reaches the end of the text.
    // scanIsland then rechecks from its start whether it closes there.
    if (token.islands.isEmpty() || token.islands.constLast().end < text.size())
        return std::nullopt;
    const Range island = token.islands.constLast();
    if (scanIsland(text, island.begin).closed)
        return std::nullopt;
    return island;
}

MarkupContext::Kind islandKind(QStringView text, qsizetype begin, bool xml)
{
    // The island's second character decides the kind: '%' is Asp. Otherwise XML treats it as a
    // declaration and HTML as PHP.
    if (text[begin + 1] == u'%')
        return MarkupContext::Asp;
    return xml ? MarkupContext::Declaration : MarkupContext::Php;
}

// Where in the unfinished start tag `tag` the end of `text` lies.
void placeInStartTag(QStringView text, const Token &tag, MarkupContext &context)
{
    const qsizetype n = text.size();
    context.element = tag.name.in(text).toString();
    // A name or value that reaches the end of the text is still being typed.
    if (tag.name.end == n) {
        context.kind = MarkupContext::TagName;
        context.start = tag.name.begin;
        return;
    }
    context.kind = MarkupContext::InTag;
    if (tag.attributes.isEmpty())
        return;
    const Attribute &last = tag.attributes.constLast();
    // For "<div cla", the tag name ends at 4, not 8. The last attribute "cla" has no value and
    // ends at 8, so the kind is AttributeName with start 5.
    if (last.hasValue) {
        // A quoted value is still open when its closing quote is missing.
        if (last.value.end == n) {
            // A value finished before the end, with its closing quote, leaves InTag.
            context.kind = MarkupContext::AttributeValue;
            context.attribute = last.name.in(text).toString();
            context.start = last.value.begin;
            context.quote = last.quote;
        }
    } else if (last.name.end == n) {
        context.kind = MarkupContext::AttributeName;
        context.attribute = last.name.in(text).toString();
        context.start = last.name.begin;
    }
}

} // namespace

MarkupContext markupContextAt(QStringView window, qsizetype at, bool xml)
{
    // The position is clamped into the window. `start` defaults to the position itself.
    const QStringView text = window.left(std::clamp<qsizetype>(at, 0, window.size()));
    MarkupContext context;
    context.start = text.size();

    HtmlTokenizer tokenizer(text, xml);
    OpenElements open(xml);
    // The tokenizer clears the token it is handed before it finds the end,
    // so the last token is kept in the other of two.
    Token tokens[2];
    // `current` flips after each token the tokenizer gives. When next() finally fails, the last
    // complete token is in tokens[current ^ 1].
    int current = 0;
    bool any = false;
    while (tokenizer.next(tokens[current])) {
        const Token &token = tokens[current];
        // Only closed tags change the open elements; an unfinished tag at the end opens and closes
        // nothing.
        if (token.closed && token.kind == TokenKind::StartTag)
            open.start(token.name.in(text), token.selfClosing);
        else if (token.closed && token.kind == TokenKind::EndTag)
            open.end(token.name.in(text));
        current ^= 1;
        any = true;
    }
    context.open = open.names();
    // An empty prefix gives Text with nothing open.
    if (!any)
        return context;
    const Token &last = tokens[current ^ 1];

    // Checked before the token kinds because an island can stand inside any token, such as a tag
    // or a comment.
    if (const std::optional<Range> island = openIsland(text, last)) {
        context.kind = islandKind(text, island->begin, xml);
        return context;
    }
    switch (last.kind) {
    case TokenKind::Text:
        break;
    case TokenKind::StartTag:
        if (!last.closed)
            placeInStartTag(text, last, context);
        else if (!xml && startsRawText(last, last.name.in(text))) {
            context.kind = rawTextKind(last.name.in(text));
            context.element = last.name.in(text).toString();
        }
        break;
    case TokenKind::EndTag:
        if (!last.closed) {
            context.kind = MarkupContext::EndTagName;
            context.element = last.name.in(text).toString();
            context.start = last.name.begin;
        }
        break;
    case TokenKind::RawText:
        // An unclosed raw-text token is a body whose end tag has not been typed.
        if (!last.closed) {
            context.kind = rawTextKind(last.name.in(text));
            context.element = last.name.in(text).toString();
        }
        break;
    case TokenKind::Comment:
        // Comments, declarations and CDATA count only while unclosed; once closed, the position is
        // back in Text.
        if (!last.closed)
            context.kind = MarkupContext::Comment;
        break;
    case TokenKind::Declaration:
        if (!last.closed)
            context.kind = MarkupContext::Declaration;
        break;
    case TokenKind::CData:
        if (!last.closed)
            context.kind = MarkupContext::CData;
        break;
    case TokenKind::Island:
        if (!last.closed)
            context.kind = islandKind(text, last.span.begin, xml);
        break;
    }
    return context;
}

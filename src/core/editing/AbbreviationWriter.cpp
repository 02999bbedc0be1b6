/*
 * Writes unrolled and resolved Element trees as HTML text and picks where the caret goes. Writer
 * walks the tree once and appends to m_out. For each element, shouldFormat decides whether it
 * starts on a new line, and element writes the tag, value and children while m_level tracks
 * indentation. markCaret records the first empty attribute value or empty element content that is
 * passed. The element and attribute tables are compared without regard to case.
 */
#include "core/editing/AbbreviationTree.h"

#include "core/convert/VoidElements.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

// The layout follows the reference expander's HTML output, so that both give
// the same text: block elements on lines of their own, one level deeper than
// their parent; inline elements and text stay on their parent's line unless
// a block element is beside them or three or more of them stand together;
// the children of <html> are not indented; an empty <body> gets an empty
// line. Attributes are written in double quotes; an empty value gets "".

namespace {

// Elements named here stay on their parent's line; every other name is treated as a block element.
constexpr std::array kInlineElements = {
    u"a",     u"abbr",  u"acronym", u"applet", u"b",      u"basefont", u"bdo",    u"big",    u"br",     u"button",
    u"cite",  u"code",  u"del",     u"dfn",    u"em",     u"font",     u"i",      u"iframe", u"img",    u"input",
    u"ins",   u"kbd",   u"label",   u"map",    u"object", u"q",        u"s",      u"samp",   u"select", u"small",
    u"span",  u"strike", u"strong", u"sub",    u"sup",    u"textarea", u"tt",     u"u",      u"var",
};

// Written as name="name" when given no value.
constexpr std::array kBooleanAttributes = {
    u"contenteditable", u"seamless", u"async",    u"autofocus", u"autoplay",       u"checked",  u"controls",
    u"defer",           u"disabled", u"formnovalidate", u"hidden", u"ismap",      u"loop",     u"multiple",
    u"muted",           u"novalidate", u"readonly", u"required", u"reversed",      u"selected", u"typemustmatch",
};

// A linear, case-insensitive lookup, so "SPAN" is inline too.
template <std::size_t N>
bool contains(const std::array<const char16_t *, N> &list, QStringView name)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const char16_t *entry) {
        return name.compare(QStringView(entry), Qt::CaseInsensitive) == 0;
    });
}

// An unnamed element without attributes, with or without a value; null is not a text.
bool isText(const Element *e)
{
    return e && e->name.isEmpty() && !e->hasAttributes;
}

// Null counts as not inline, so a missing neighbour never joins a run of inline siblings; an
// unnamed element is inline only when it has a value and no attributes.
bool isInline(const Element *e)
{
    if (!e)
        return false;
    if (!e->name.isEmpty())
        return isInlineElementName(e->name);
    return e->value.has_value() && !e->hasAttributes;
}

// Matches a value that opens with a block tag followed by a blank or ">", such as "<div>x", but
// not "<b>x" or "<div/>".
bool startsWithBlockTag(const QString &value)
{
    static const QRegularExpression tag(QStringLiteral("^<([\\w\\-:]+)[\\s>]"));
    const QRegularExpressionMatch match = tag.match(value);
    return match.hasMatch() && !isInlineElementName(match.captured(1));
}

class Writer
{
public:
    explicit Writer(const AbbreviationOptions &options) : m_options(options) {}

    // Top-level elements are written in order as siblings; caret stays -1 when no empty spot was
    // passed.
    AbbreviationExpansion write(const std::vector<Element> &elements)
    {
        for (std::size_t i = 0; i < elements.size(); ++i)
            element(elements[i], i, elements, nullptr);
        AbbreviationExpansion result;
        result.text = std::move(m_out);
        result.caret = m_caret;
        return result;
    }

private:
    bool shouldFormat(const Element &node, std::size_t index, const std::vector<Element> &items,
                      const Element *parent) const
    {
        // The first top-level element never opens with a line break.
        if (index == 0 && !parent)
            return false;
        // The only child of a text stays on the text's line.
        if (parent && isText(parent) && items.size() == 1)
            return false;
        const auto at = [&](std::ptrdiff_t i) -> const Element * {
            return i >= 0 && std::size_t(i) < items.size() ? &items[std::size_t(i)] : nullptr;
        };
        const std::ptrdiff_t i = std::ptrdiff_t(index);
        // Neighbouring texts, or a text holding a line break, each go on their own line.
        if (isText(&node)) {
            const bool newline = node.value && (node.value->contains(u'\n') || node.value->contains(u'\r'));
            if (isText(at(i - 1)) || isText(at(i + 1)) || newline)
                return true;
        }
        if (!isInline(&node))
            return true;
        // The first sibling moves to a new line when any of its siblings is a block; a later one
        // moves when the sibling just before it is a block.
        if (index == 0) {
            if (std::any_of(items.cbegin(), items.cend(), [](const Element &e) { return !isInline(&e); }))
                return true;
        } else if (!isInline(at(i - 1))) {
            return true;
        }
        // Counts the run of inline siblings around node, itself included. In "b+i+span" each one
        // sees 3 and goes on its own line, while "b+i" stays on one line.
        int adjacent = 1;
        for (std::ptrdiff_t before = i - 1; isInline(at(before)); --before)
            ++adjacent;
        for (std::ptrdiff_t after = i + 1; isInline(at(after)); ++after)
            ++adjacent;
        if (adjacent >= 3)
            return true;
        // Otherwise node goes on a new line when anything inside it would.
        for (std::size_t c = 0; c < node.children.size(); ++c) {
            if (shouldFormat(node.children[c], c, node.children, &node))
                return true;
        }
        return false;
    }

    void newline(int level)
    {
        m_out += m_options.newline;
        m_out += m_options.lineIndent;
        for (int i = 0; i < level; ++i)
            m_out += m_options.indent;
    }

    // Text, each of its lines indented to the current level.
    void text(const QString &value)
    {
        // Each "\n", "\r" or "\r\n" becomes options.newline plus the indentation, so the output
        // uses one kind of line end.
        qsizetype start = 0;
        while (true) {
            qsizetype end = start;
            while (end < value.size() && value[end] != u'\n' && value[end] != u'\r')
                ++end;
            m_out += QStringView(value).mid(start, end - start);
            if (end >= value.size())
                return;
            start = end + (value[end] == u'\r' && end + 1 < value.size() && value[end + 1] == u'\n' ? 2 : 1);
            newline(m_level);
        }
    }

    void markCaret()
    {
        // Only the first empty spot gets the caret.
        if (m_caret < 0)
            m_caret = m_out.size();
    }

    void element(const Element &node, std::size_t index, const std::vector<Element> &items, const Element *parent)
    {
        const bool format = shouldFormat(node, index, items, parent);
        // Top-level elements, children of a text and children of <html> add no indentation.
        const int level = !parent || isText(parent) || parent->name.compare(u"html", Qt::CaseInsensitive) == 0 ? 0 : 1;
        m_level += level;
        if (format)
            newline(m_level);
        if (!node.name.isEmpty()) {
            m_out += u'<';
            m_out += node.name;
            for (const Attribute &attribute : node.attributes)
                this->attribute(attribute);
            m_out += u'>';
            const bool isVoid = node.selfClosing || isVoidElement(node.name);
            // A void or self-closing element with no value and no children gets only its start
            // tag.
            if (!(isVoid && node.children.empty() && !node.value)) {
                if (node.value) {
                    // A value with a line break, or one that opens with a block tag, goes on its
                    // own deeper lines between the tags.
                    const bool inner = node.value->contains(u'\n') || node.value->contains(u'\r')
                                       || startsWithBlockTag(*node.value);
                    if (inner)
                        newline(++m_level);
                    text(*node.value);
                    if (inner)
                        newline(--m_level);
                }
                for (std::size_t c = 0; c < node.children.size(); ++c)
                    element(node.children[c], c, node.children, &node);
                // An empty element takes the caret between its tags; <body> also gets an empty
                // line there, so the caret sits on an indented line of its own.
                if (!node.value && node.children.empty()) {
                    const bool body = node.name.compare(u"body", Qt::CaseInsensitive) == 0;
                    if (body)
                        newline(++m_level);
                    markCaret();
                    if (body)
                        newline(--m_level);
                }
                m_out += u"</";
                m_out += node.name;
                m_out += u'>';
            }
        } else if (node.value) {
            text(*node.value);
            for (std::size_t c = 0; c < node.children.size(); ++c)
                element(node.children[c], c, node.children, &node);
        }
        // After the last child that was put on a new line, the parent's end tag starts a line at
        // the parent's level; under a text no level was added, so m_level is used as it is.
        if (format && index == items.size() - 1 && parent)
            newline(m_level - (isText(parent) ? 0 : 1));
        m_level -= level;
    }

    void attribute(const Attribute &attribute)
    {
        // An attribute with an empty name is left out entirely.
        if (attribute.name.isEmpty())
            return;
        m_out += u' ';
        m_out += attribute.name;
        m_out += QStringLiteral("=\"");
        if (attribute.value) {
            // Only double quotes are escaped, because values are always written in double quotes.
            m_out += QString(*attribute.value).replace(u'"', QStringLiteral("&quot;"));
            // An empty value takes the caret unless the attribute is boolean.
            if (attribute.value->isEmpty() && !attribute.boolean)
                markCaret();
        } else if (attribute.boolean || contains(kBooleanAttributes, attribute.name)) {
            m_out += attribute.name;
        } else {
            markCaret();
        }
        m_out += u'"';
    }

    const AbbreviationOptions &m_options;
    QString m_out;
    qsizetype m_caret = -1;
    int m_level = 0;
};

} // namespace

AbbreviationExpansion writeAbbreviation(const std::vector<Element> &elements, const AbbreviationOptions &options)
{
    return Writer(options).write(elements);
}

bool isInlineElementName(QStringView name)
{
    return contains(kInlineElements, name);
}

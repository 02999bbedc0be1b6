/*
 * Turns an abbreviation string into an AstNode tree as written, and estimates what that tree will
 * expand to before anything is built. Parser is a single-pass recursive descent over one
 * QStringView with one cursor, m_pos. statements handles one level and its ">", "+" and "^"
 * operators. element reads one element's name, repeat, text, id, class and "[...]" attributes,
 * while the smaller readers keep escapes and numbering raw for unrolling. Only the first error is
 * kept, and the element count and nesting depth are checked as parsing goes, so an oversized input
 * stops early; measure walks a parsed tree, multiplying each subtree by its repeat and saturating
 * the sums.
 */
#include "core/editing/AbbreviationTree.h"

#include <algorithm>

namespace {

// Accepts ASCII letters and digits, "_", "-", ":" and "!", plus six listed non-ASCII letters; any
// other character ends a name.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || u == ':' || u == '!' || u == u'\u00c4' || u == u'\u00d6' || u == u'\u00dc' || u == u'\u00e4'
           || u == u'\u00f6' || u == u'\u00fc';
}

// The blanks that separate attributes inside "[...]", including the no-break space and both line
// ends.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u00a0' || c == u'\n' || c == u'\r';
}

// A repeat larger than the element limit is refused anyway: saturating here
// keeps a hostile "*99999999999999999999" from overflowing.
constexpr int kRepeatCap = kMaxAbbreviationElements + 1;

class Parser
{
public:
    // The view does not own the text, so the text must outlive the parser.
    explicit Parser(QStringView text) : m_text(text) {}

    // On failure, nodes may already hold the part that was parsed before the error.
    QString parse(std::vector<AstNode> &nodes)
    {
        if (m_text.trimmed().isEmpty())
            return QStringLiteral("The abbreviation is empty.");
        if (statements(nodes, 0, false) && m_pos < m_text.size())
            fail(QStringLiteral("Unexpected \")\" at %1.").arg(m_pos + 1));
        return m_error;
    }

private:
    // Returns a null QChar past the end, so callers can compare without a bounds check.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool eat(char16_t c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    // Keeps only the first message, so an inner reader's precise error wins over the generic one
    // its caller would add; returning false lets callers write "return fail(...)".
    bool fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
        return false;
    }
    // Positions in messages are 1-based.
    QString here() const
    {
        return atEnd() ? QStringLiteral("at the end") : QStringLiteral("at %1").arg(m_pos + 1);
    }

    // One level of the tree as written; a group's contents are a level of
    // their own, so "^" never climbs out of a group.
    bool statements(std::vector<AstNode> &out, int depth, bool inGroup)
    {
        // stack holds the enclosing child lists that each ">" descended from, so "^" can return to
        // them; context is the list that new nodes are appended to.
        std::vector<std::vector<AstNode> *> stack;
        std::vector<AstNode> *context = &out;
        while (!atEnd()) {
            // Inside a group, ")" ends this level without being consumed, so the caller can match
            // it; at the top level it is an error.
            if (peek() == u')')
                return inGroup || fail(QStringLiteral("Unexpected \")\" %1.").arg(here()));
            AstNode node;
            if (eat(u'(')) {
                // The nesting level of the group's contents is this level's depth, plus one for
                // each ">" taken so far, plus one. For example, "a>(b)" at the top has depth 0 and
                // one ">", which gives level 2.
                const int level = depth + int(stack.size()) + 1;
                if (level > kMaxAbbreviationDepth)
                    return fail(tooDeep());
                node.group = true;
                // The group itself counts as one element before its contents are parsed.
                if (!countElement() || !statements(node.children, level, true))
                    return false;
                if (!eat(u')'))
                    return fail(QStringLiteral("A \"(\" is not closed."));
                if (node.children.empty())
                    return fail(QStringLiteral("A group \"()\" is empty."));
                repeater(node);
            } else if (!element(node)) {
                // element returns false without an error when nothing there starts an element, as
                // in "+a"; the generic "Unexpected" message is then set here.
                return m_error.isEmpty()
                           ? fail(QStringLiteral("Unexpected \"%1\" %2.").arg(peek()).arg(here()))
                           : false;
            }
            context->push_back(std::move(node));
            // There is nothing to join at the end or before a group's ")"; the loop condition or
            // the ")" check above then finishes the level.
            if (atEnd() || peek() == u')')
                continue;
            const QChar op = peek();
            if (op == u'>') {
                ++m_pos;
                // The new child list sits two levels below this depth plus the ">"s already taken.
                // With a limit of 3, "a>b>c" passes but "a>b>c>d" fails at its third ">".
                if (depth + int(stack.size()) + 2 > kMaxAbbreviationDepth)
                    return fail(tooDeep());
                stack.push_back(context);
                // The pointer into the last node is used only while the parent list gets no new
                // nodes; appends to the parent resume only after "^" has popped back to it.
                context = &context->back().children;
            } else if (op == u'+') {
                ++m_pos;
            } else if (op == u'^') {
                // Each "^" in a run climbs one level, and those beyond this level's root are
                // ignored, so "a>b^^^c" puts c beside a.
                while (eat(u'^')) {
                    if (!stack.empty()) {
                        context = stack.back();
                        stack.pop_back();
                    }
                }
            } else {
                return fail(QStringLiteral("Expected \">\", \"+\" or \"^\" %1.").arg(here()));
            }
            // An operator must be followed by an element or group, so "a+", "a>+b" and "a+)" are
            // refused.
            if (atEnd() || peek() == u')' || peek() == u'>' || peek() == u'+' || peek() == u'^')
                return fail(QStringLiteral("Nothing follows \"%1\".").arg(op));
        }
        return true;
    }

    QString tooDeep() const
    {
        return QStringLiteral("The abbreviation nests deeper than %1 levels.").arg(kMaxAbbreviationDepth);
    }

    // Counts groups and elements as written, not as repeated; measure accounts for repeats.
    bool countElement()
    {
        if (++m_elements > kMaxAbbreviationElements)
            return fail(QStringLiteral("The abbreviation would make more than %L1 elements.")
                            .arg(kMaxAbbreviationElements));
        return true;
    }

    void repeater(AstNode &node)
    {
        if (!eat(u'*'))
            return;
        int count = 0;
        bool digits = false;
        // isDigit also accepts non-ASCII digits, hence the check below 128. For "*12" count
        // becomes 1, then 12, and std::min keeps every step at or below kRepeatCap.
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            digits = true;
            count = std::min(kRepeatCap, count * 10 + (peek().unicode() - '0'));
            ++m_pos;
        }
        // "*" alone and "*0" make one, as the reference expander does.
        node.repeat = digits && count > 0 ? count : 1;
    }

    // "$", "$$$", "$@-", "$@3", "$@-3", "$@^": kept raw for unrolling.
    void numbering(QString &out)
    {
        while (eat(u'$'))
            out += u'$';
        if (eat(u'@')) {
            out += u'@';
            while (eat(u'^'))
                out += u'^';
            if (eat(u'-'))
                out += u'-';
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128)
                out += m_text[m_pos++];
        }
    }

    // Call only with m_pos on a backslash. A trailing backslash is dropped, and an escaped "$"
    // becomes kLiteralDollar so unrolling does not number it.
    void escaped(QString &out)
    {
        ++m_pos; // the backslash
        if (atEnd())
            return;
        const QChar c = m_text[m_pos++];
        out += c == u'$' ? kLiteralDollar : c;
    }

    // A name, or the value of "#" and ".": name characters and numbering.
    QString literal()
    {
        QString out;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\\')
                escaped(out);
            else if (c == u'$')
                numbering(out);
            else if (isNameChar(c))
                out += m_text[m_pos++];
            else
                break;
        }
        return out;
    }

    bool element(AstNode &node)
    {
        const qsizetype start = m_pos;
        node.name = literal();
        bool repeated = false;
        while (!atEnd()) {
            const QChar c = peek();
            // An element stays empty until it has a name, a text or attributes, so neither a
            // repeat nor "/" can start one.
            const bool empty = node.name.isEmpty() && !node.text && !node.hasAttributes;
            // Only the first "*" is a repeat. A second one ends the element, and statements then
            // refuses it, so "a*2*3" fails.
            if (c == u'*' && !repeated && !empty) {
                repeated = true;
                repeater(node);
            } else if (c == u'{' && !node.text) {
                if (!text(node))
                    return false;
            } else if (c == u'#' || c == u'.') {
                const QString name = c == u'#' ? QStringLiteral("id") : QStringLiteral("class");
                // Repeated marks collapse, so "##x" reads as "#x", and a "#" with no value leaves
                // the value unset rather than empty.
                while (eat(c.unicode()))
                    ;
                AstAttribute attribute{name, {}, false};
                const QString value = literal();
                if (!value.isEmpty())
                    attribute.value = value;
                node.attributes.push_back(std::move(attribute));
                node.hasAttributes = true;
            } else if (c == u'[') {
                if (!attributeSet(node))
                    return false;
            } else {
                if (c == u'/' && !empty) {
                    ++m_pos;
                    node.selfClosing = true;
                    if (!repeated && peek() == u'*')
                        repeater(node);
                }
                break;
            }
        }
        // Returning false without an error, when nothing was read or only a lone trailing
        // backslash, lets statements report the character as unexpected.
        if (m_pos == start || (node.name.isEmpty() && !node.text && !node.hasAttributes))
            return false;
        return countElement();
    }

    bool text(AstNode &node)
    {
        // Braces nest, so "{a{b}c}" keeps "a{b}c"; an escaped "}" goes through escaped and never
        // closes the text.
        ++m_pos; // "{"
        QString out;
        int depth = 0;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\\') {
                escaped(out);
                continue;
            }
            if (c == u'$') {
                numbering(out);
                continue;
            }
            ++m_pos;
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                // Only the "}" that matches the opening "{" ends the text. An empty "{}" still
                // sets text, to an empty string, which makes the element non-empty.
                if (depth == 0) {
                    node.text = out;
                    return true;
                }
                --depth;
            }
            out += c;
        }
        return fail(QStringLiteral("A \"{\" is not closed."));
    }

    // An attribute's name or unquoted value: up to a space, "=", a quote or
    // the closing "]"; "{…}" may hold any of them.
    QString attributeLiteral()
    {
        QString out;
        int braces = 0;
        while (!atEnd()) {
            const QChar c = peek();
            // Outside braces these characters end the literal, while "{a b}" stays one literal;
            // "[" stops it so attributeSet can refuse it.
            if (braces == 0 && (isSpace(c) || c == u'=' || c == u'"' || c == u'\'' || c == u']' || c == u'['))
                break;
            if (c == u'\\') {
                escaped(out);
                continue;
            }
            if (c == u'$') {
                numbering(out);
                continue;
            }
            if (c == u'{')
                ++braces;
            else if (c == u'}' && braces > 0)
                --braces;
            out += m_text[m_pos++];
        }
        return out;
    }

    bool quoted(QString &out)
    {
        // Call with m_pos on the opening quote; only the same kind of quote closes it, so a single
        // quote may stand inside double quotes.
        const QChar quote = m_text[m_pos++];
        while (!atEnd()) {
            const QChar c = peek();
            if (c == quote) {
                ++m_pos;
                return true;
            }
            if (c == u'\\')
                escaped(out);
            else if (c == u'$')
                numbering(out);
            else
                out += m_text[m_pos++];
        }
        return fail(QStringLiteral("A quote %1 is not closed.").arg(quote));
    }

    bool attributeSet(AstNode &node)
    {
        ++m_pos; // "["
        // "[]" still marks the node as having attributes, so it counts as an element without a
        // name.
        node.hasAttributes = true;
        while (!atEnd()) {
            const QChar c = peek();
            if (isSpace(c)) {
                ++m_pos;
                continue;
            }
            if (c == u']') {
                ++m_pos;
                return true;
            }
            if (c == u'"' || c == u'\'' || c == u'=')
                return fail(QStringLiteral("An attribute has no name %1.").arg(here()));
            AstAttribute attribute;
            attribute.name = attributeLiteral();
            if (attribute.name.isEmpty())
                return fail(QStringLiteral("Unexpected \"%1\" %2.").arg(peek()).arg(here()));
            // "disabled." becomes the boolean attribute "disabled"; a lone "." stays a name.
            if (attribute.name.size() > 1 && attribute.name.endsWith(u'.')) {
                attribute.name.chop(1);
                attribute.boolean = true;
            }
            if (eat(u'=')) {
                QString value;
                // A quoted value is kept even when empty, so [a=""] has an empty value while [a=]
                // and [a] have none.
                if (peek() == u'"' || peek() == u'\'') {
                    if (!quoted(value))
                        return false;
                    attribute.value = value;
                } else {
                    value = attributeLiteral();
                    if (!value.isEmpty())
                        attribute.value = value;
                }
            }
            node.attributes.push_back(std::move(attribute));
        }
        return fail(QStringLiteral("A \"[\" is not closed."));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_elements = 0;
    QString m_error;
};

// Keeps sums and products of sizes from overflowing qint64 when repeats multiply across many
// levels.
qint64 saturated(qint64 value)
{
    // Far above any limit, far below overflow.
    return std::min<qint64>(value, qint64(1) << 40);
}

// Adds to size rather than replacing it; depth is the indentation level of nodes, which a group
// does not deepen.
void measure(const std::vector<AstNode> &nodes, const AbbreviationOptions &options, int depth,
             AbbreviationSize &size)
{
    for (const AstNode &node : nodes) {
        AbbreviationSize inner;
        if (!node.group) {
            // A snippet counts as the elements it stands for, and any other name as one.
            const int snippet = snippetElementCount(node.name);
            inner.elements = std::max(1, snippet);
            // Tags, end tags, indentation and attributes, with room for what
            // a snippet brings.
            qint64 characters = 2 * node.name.size() + 6 + options.newline.size() + options.lineIndent.size()
                                + qint64(depth + 1) * options.indent.size() + 64 * snippet;
            for (const AstAttribute &attribute : node.attributes)
                characters += attribute.name.size() + (attribute.value ? attribute.value->size() : 0) + 4;
            if (node.text)
                characters += node.text->size();
            // Numbering grows "$" into at most 5 digits.
            characters += 5 * node.name.count(u'$');
            inner.characters = characters;
        }
        // Children accumulate into inner, so the repeat below multiplies the whole subtree.
        // "ul>li*3" counts 1 + 3 = 4 elements, and "(a>b)*2" counts (1 + 1) * 2 = 4, because a
        // group adds no element of its own here.
        measure(node.children, options, depth + (node.group ? 0 : 1), inner);
        // A repeat of 0 means not repeated, so the node is counted once.
        const qint64 times = std::max(1, node.repeat);
        size.elements = saturated(size.elements + saturated(inner.elements * times));
        size.characters = saturated(size.characters + saturated(inner.characters * times));
    }
}

} // namespace

QString parseAbbreviationTree(QStringView abbreviation, std::vector<AstNode> &nodes)
{
    // A new Parser is made for each call, so no state carries over between abbreviations; nodes is
    // appended to, not cleared.
    return Parser(abbreviation).parse(nodes);
}

AbbreviationSize measureAbbreviation(const std::vector<AstNode> &nodes, const AbbreviationOptions &options)
{
    AbbreviationSize size;
    measure(nodes, options, 0, size);
    // Room for the wrapped text is counted twice on top of the tree's own estimate.
    if (options.wrapped)
        size.characters = saturated(size.characters + options.wrapped->size() * 2);
    return size;
}

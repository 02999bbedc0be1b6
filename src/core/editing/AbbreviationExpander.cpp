/*
 * Expands a parsed abbreviation in stages that expandAbbreviation runs in this order. It parses
 * the text into an AstNode tree and measures it against the limits. The Unroller then turns that
 * tree into concrete Elements, repeating each "*N" item, flattening "( )" groups and filling in
 * "$" numbers. resolveAbbreviation swaps snippet names for their own expanded abbreviations, then
 * transform names the nameless elements, merges repeated attributes and drops empty label links.
 * writeAbbreviation finally renders the text and the caret. The Unroller's repeater stack is the
 * only state kept between calls, and it lives for a single unrolling.
 */
#include "core/editing/AbbreviationTree.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// The snippets supported, written as abbreviations. The element names that
// bring their usual attributes follow the reference expander's table, so "a"
// gives <a href=""> in both; of its longer snippets only a handful of common
// ones are here (the README lists what is left out).
const QHash<QString, QString> &snippets()
{
    // Built once, on the first call. Keys match case exactly. A value may itself name another
    // snippet: "input:text" gives "inp[type=text]", which resolveSnippets expands again through
    // "inp" to "input[name id]". "!" gives two top-level items, the doctype text and the html
    // tree.
    static const QHash<QString, QString> table = {
        {QStringLiteral("a"), QStringLiteral("a[href]")},
        {QStringLiteral("a:link"), QStringLiteral("a[href=http://]")},
        {QStringLiteral("a:blank"), QStringLiteral("a[href=http:// target=_blank rel=\"noopener noreferrer\"]")},
        {QStringLiteral("a:mail"), QStringLiteral("a[href=mailto:]")},
        {QStringLiteral("abbr"), QStringLiteral("abbr[title]")},
        {QStringLiteral("area"), QStringLiteral("area[shape coords href alt]/")},
        {QStringLiteral("audio"), QStringLiteral("audio[src]")},
        {QStringLiteral("base"), QStringLiteral("base[href]/")},
        {QStringLiteral("bdo"), QStringLiteral("bdo[dir]")},
        {QStringLiteral("br"), QStringLiteral("br/")},
        {QStringLiteral("col"), QStringLiteral("col/")},
        {QStringLiteral("data"), QStringLiteral("data[value]")},
        {QStringLiteral("embed"), QStringLiteral("embed[src type]/")},
        {QStringLiteral("form"), QStringLiteral("form[action]")},
        {QStringLiteral("hr"), QStringLiteral("hr/")},
        {QStringLiteral("iframe"), QStringLiteral("iframe[src frameborder=0]")},
        {QStringLiteral("img"), QStringLiteral("img[src alt]/")},
        {QStringLiteral("input"), QStringLiteral("input[type=text]/")},
        {QStringLiteral("inp"), QStringLiteral("input[name id]")},
        {QStringLiteral("input:text"), QStringLiteral("inp[type=text]")},
        {QStringLiteral("input:t"), QStringLiteral("inp[type=text]")},
        {QStringLiteral("input:hidden"), QStringLiteral("input[type=hidden name]")},
        {QStringLiteral("input:email"), QStringLiteral("inp[type=email]")},
        {QStringLiteral("input:password"), QStringLiteral("inp[type=password]")},
        {QStringLiteral("input:checkbox"), QStringLiteral("inp[type=checkbox]")},
        {QStringLiteral("input:radio"), QStringLiteral("inp[type=radio]")},
        {QStringLiteral("input:number"), QStringLiteral("inp[type=number]")},
        {QStringLiteral("input:submit"), QStringLiteral("input[type=submit value]")},
        {QStringLiteral("input:button"), QStringLiteral("input[type=button value]")},
        {QStringLiteral("label"), QStringLiteral("label[for]")},
        {QStringLiteral("link"), QStringLiteral("link[rel=stylesheet href]/")},
        {QStringLiteral("link:css"), QStringLiteral("link[href=style.css]")},
        {QStringLiteral("link:favicon"),
         QStringLiteral("link[rel=\"shortcut icon\" type=image/x-icon href=favicon.ico]")},
        {QStringLiteral("map"), QStringLiteral("map[name]")},
        {QStringLiteral("meta"), QStringLiteral("meta/")},
        {QStringLiteral("meta:utf"), QStringLiteral("meta[http-equiv=Content-Type content=\"text/html;charset=UTF-8\"]")},
        {QStringLiteral("meta:vp"), QStringLiteral("meta[name=viewport content=\"width=device-width, initial-scale=1.0\"]")},
        {QStringLiteral("meter"), QStringLiteral("meter[value]")},
        {QStringLiteral("object"), QStringLiteral("object[data type]")},
        {QStringLiteral("option"), QStringLiteral("option[value]")},
        {QStringLiteral("param"), QStringLiteral("param[name value]/")},
        {QStringLiteral("script:src"), QStringLiteral("script[src]")},
        {QStringLiteral("script:module"), QStringLiteral("script[type=module src]")},
        {QStringLiteral("select"), QStringLiteral("select[name id]")},
        {QStringLiteral("source"), QStringLiteral("source/")},
        {QStringLiteral("textarea"), QStringLiteral("textarea[name id]")},
        {QStringLiteral("time"), QStringLiteral("time[datetime]")},
        {QStringLiteral("video"), QStringLiteral("video[src]")},
        {QStringLiteral("!!!"), QStringLiteral("{<!DOCTYPE html>}")},
        {QStringLiteral("doc"),
         QStringLiteral("html[lang=en]>(head>meta[charset=UTF-8]+meta:vp+title{Document})+body")},
        {QStringLiteral("!"), QStringLiteral("!!!+doc")},
        {QStringLiteral("html:5"), QStringLiteral("!!!+doc")},
    };
    return table;
}

// ---- Unrolling ----------------------------------------------------------

struct Repeater
{
    // The number of passes of the enclosing "*N".
    int count = 1;
    // The zero-based index of the current pass.
    int value = 0;
};

// Walks the AST and emits Elements. m_repeaters is the stack of enclosing repeats: statement
// pushes and pops it around each "*N", and number reads it.
class Unroller
{
public:
    // Used for the top level and for each element's children. The children are unrolled while the
    // parent's repeaters are still on the stack, so they number against the nearest enclosing
    // repeat.
    std::vector<Element> group(const std::vector<AstNode> &nodes)
    {
        std::vector<Element> result;
        for (const AstNode &node : nodes)
            statement(node, result);
        return result;
    }

private:
    void statement(const AstNode &node, std::vector<Element> &out)
    {
        // A repeat of 0 means there was no "*N": the item is emitted once and the stack is left as
        // it is.
        if (!node.repeat) {
            item(node, out);
            return;
        }
        // Pushed before the loop so that number() sees this repeat as the innermost. For li*3 the
        // stack holds {3,0}, then {3,1}, then {3,2}. It is popped afterwards so that siblings do
        // not see it.
        m_repeaters.push_back({node.repeat, 0});
        for (int i = 0; i < node.repeat; ++i) {
            m_repeaters.back().value = i;
            item(node, out);
        }
        m_repeaters.pop_back();
    }

    void item(const AstNode &node, std::vector<Element> &out)
    {
        // A group emits its members straight into `out` and adds no element of its own, so (a+b)*2
        // gives a, b, a, b.
        if (node.group) {
            for (const AstNode &child : node.children)
                statement(child, out);
            return;
        }
        Element element;
        element.name = number(node.name);
        element.hasAttributes = node.hasAttributes;
        element.selfClosing = node.selfClosing;
        if (node.text)
            element.value = number(*node.text);
        for (const AstAttribute &attribute : node.attributes) {
            element.attributes.push_back({number(attribute.name),
                                          attribute.value ? std::optional(number(*attribute.value)) : std::nullopt,
                                          attribute.boolean});
        }
        // Unrolled after the element's own name, text and attributes are numbered, with the same
        // repeaters still active.
        std::vector<Element> children = group(node.children);
        // A text with children: the children follow it.
        if (element.name.isEmpty() && !element.hasAttributes && element.value) {
            out.push_back(std::move(element));
            for (Element &child : children)
                out.push_back(std::move(child));
            return;
        }
        element.children = std::move(children);
        out.push_back(std::move(element));
    }

    // Replaces each "$…" by the number of the innermost repeat; "@^" adds
    // the repeats further out.
    QString number(const QString &raw) const
    {
        // Fast path: a string with no marker is returned unchanged.
        if (!raw.contains(u'$') && !raw.contains(kLiteralDollar))
            return raw;
        QString out;
        for (qsizetype i = 0; i < raw.size();) {
            // kLiteralDollar is written out as a plain "$" and is never numbered.
            if (raw[i] == kLiteralDollar) {
                out += u'$';
                ++i;
                continue;
            }
            if (raw[i] != u'$') {
                out += raw[i++];
                continue;
            }
            // The number of "$" in a row is the minimum width for zero padding.
            int size = 0;
            while (i < raw.size() && raw[i] == u'$') {
                ++size;
                ++i;
            }
            bool reverse = false;
            int base = 1;
            int parent = 0;
            if (i < raw.size() && raw[i] == u'@') {
                ++i;
                while (i < raw.size() && raw[i] == u'^') {
                    ++parent;
                    ++i;
                }
                if (i < raw.size() && raw[i] == u'-') {
                    reverse = true;
                    ++i;
                }
                qsizetype digits = 0;
                // Only ASCII digits count. At most 9 of them are converted, so toInt cannot
                // overflow, but all of them are skipped at the next step.
                while (i + digits < raw.size() && raw[i + digits].isDigit() && raw[i + digits].unicode() < 128)
                    ++digits;
                if (digits > 0)
                    base = std::min(1'000'000'000, raw.mid(i, std::min<qsizetype>(digits, 9)).toInt());
                i += digits;
            }
            // Outside any repeat, every "$" gives 1, whatever its base or direction.
            qint64 value = 1;
            if (!m_repeaters.empty()) {
                const qsizetype last = qsizetype(m_repeaters.size()) - 1;
                const Repeater &repeater = m_repeaters.back();
                // Counting down from a base: with count 3 and "$@-", the passes give 3, 2, 1. With
                // "$@3", the first pass gives 3. qint64 holds a base near 1e9 plus the count.
                value = reverse ? qint64(base) + repeater.count - repeater.value - 1 : qint64(base) + repeater.value;
                // "@^" reaches `parent` levels out, clamped to the outermost. For ul*2>li*3 with
                // "$@^", the second ul's first li gives 1 + 0 + 3*1 = 4. With a single repeater,
                // outer equals last and nothing is added.
                const qsizetype outer = std::max<qsizetype>(0, last - parent);
                if (parent > 0 && outer != last)
                    value += qint64(repeater.count) * m_repeaters[outer].value;
            }
            // Pads on the left but never cuts: "$$" with 123 stays "123".
            out += QString::number(value).rightJustified(size, u'0');
        }
        return out;
    }

    std::vector<Repeater> m_repeaters;
};

// ---- Snippets and implied names -----------------------------------------

std::vector<Element> parseSnippet(const QString &abbreviation)
{
    std::vector<AstNode> nodes;
    // The returned error string is discarded.
    parseAbbreviationTree(abbreviation, nodes); // the table is ours: it parses
    return Unroller().group(nodes);
}

// Follows the last child down at each level. For "doc" this ends at body. Wrapped text and a
// snippet's children are placed here.
Element &deepest(Element &element)
{
    Element *node = &element;
    while (!node->children.empty())
        node = &node->children.back();
    return *node;
}

// Each snippet's name is replaced once per path, so "a" -> "a[href]" stops.
std::vector<Element> resolveSnippets(std::vector<Element> &elements, std::vector<QString> &stack)
{
    // The stack holds expansion texts, not names. "a" becomes "a[href]", whose own element "a"
    // then finds "a[href]" on the stack and is kept as it is.
    std::vector<Element> out;
    for (Element &element : elements) {
        const auto it = snippets().constFind(element.name);
        if (it == snippets().cend() || std::find(stack.cbegin(), stack.cend(), *it) != stack.cend()) {
            element.children = resolveSnippets(element.children, stack);
            out.push_back(std::move(element));
            continue;
        }
        // The snippet's inner elements are resolved with its text pushed. They are resolved before
        // the abbreviation's own children, which see only the outer stack.
        std::vector<Element> expanded = parseSnippet(*it);
        stack.push_back(*it);
        expanded = resolveSnippets(expanded, stack);
        stack.pop_back();
        for (Element &top : expanded) {
            if (element.hasAttributes) {
                // The typed attributes go after the snippet's own. mergeAttributes then lets the
                // later value win, so a[href=x] gives href="x".
                top.attributes.insert(top.attributes.end(), element.attributes.cbegin(), element.attributes.cend());
                top.hasAttributes = true;
            }
            if (element.selfClosing)
                top.selfClosing = true;
            // Typed text replaces any text the snippet brought, on each of its top-level elements.
            if (element.value)
                top.value = element.value;
        }
        std::vector<Element> children = resolveSnippets(element.children, stack);
        if (!expanded.empty()) {
            // The typed children nest inside the deepest last element of the expansion: "doc>p"
            // puts p into body. With an empty expansion, they are not added.
            Element &target = deepest(expanded.back());
            for (Element &child : children)
                target.children.push_back(std::move(child));
        }
        for (Element &top : expanded)
            out.push_back(std::move(top));
    }
    return out;
}

// Looks up the lowercased parent name: ul>.x gives li and p>.x gives span. At top level, the empty
// name is looked up.
QString impliedName(const Element *parent)
{
    static const QHash<QString, QString> byParent = {
        {QStringLiteral("p"), QStringLiteral("span")},         {QStringLiteral("ul"), QStringLiteral("li")},
        {QStringLiteral("ol"), QStringLiteral("li")},          {QStringLiteral("table"), QStringLiteral("tr")},
        {QStringLiteral("tr"), QStringLiteral("td")},          {QStringLiteral("tbody"), QStringLiteral("tr")},
        {QStringLiteral("thead"), QStringLiteral("tr")},       {QStringLiteral("tfoot"), QStringLiteral("tr")},
        {QStringLiteral("colgroup"), QStringLiteral("col")},   {QStringLiteral("select"), QStringLiteral("option")},
        {QStringLiteral("optgroup"), QStringLiteral("option")}, {QStringLiteral("audio"), QStringLiteral("source")},
        {QStringLiteral("video"), QStringLiteral("source")},   {QStringLiteral("object"), QStringLiteral("param")},
        {QStringLiteral("map"), QStringLiteral("area")},
    };
    const QString parentName = parent ? parent->name.toLower() : QString();
    const QString name = byParent.value(parentName);
    if (!name.isEmpty())
        return name;
    return isInlineElementName(parentName) ? QStringLiteral("span") : QStringLiteral("div");
}

// Repeated attributes become one: classes join, any other takes the last
// value, in the place of the first.
void mergeAttributes(Element &element)
{
    // Only the value is merged: .a.b gives class="a b". An empty class value is replaced by the
    // next one. A class without a value takes the next value, and one with a value keeps it when
    // the next has none. Any other attribute takes the later value, even an absent one, and keeps
    // the first one's position.
    std::vector<Attribute> merged;
    for (Attribute &attribute : element.attributes) {
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const Attribute &a) { return a.name == attribute.name; });
        if (it == merged.end()) {
            merged.push_back(std::move(attribute));
        } else if (attribute.name == u"class") {
            if (it->value && attribute.value)
                it->value = it->value->isEmpty() ? *attribute.value : *it->value + u' ' + *attribute.value;
            else if (!it->value)
                it->value = attribute.value;
        } else {
            it->value = attribute.value;
        }
    }
    element.attributes = std::move(merged);
}

// A missing value and an empty one both count as empty.
bool isEmptyAttribute(const Attribute &attribute)
{
    return !attribute.value || attribute.value->isEmpty();
}

// Depth-first, in document order. It searches descendants only, never `element` itself.
Element *findFirst(Element &element, const std::function<bool(const Element &)> &test)
{
    for (Element &child : element.children) {
        if (test(child))
            return &child;
        if (Element *found = findFirst(child, test))
            return found;
    }
    return nullptr;
}

// A label around its input needs no for= nor the input an id=.
void dropLabelLinks(Element &label)
{
    if (label.name != u"label")
        return;
    // Only the first input or textarea found inside the label is considered.
    Element *input = findFirst(label, [](const Element &e) { return e.name == u"input" || e.name == u"textarea"; });
    if (!input)
        return;
    // Filled-in for= and id= values are kept. Only empty ones are removed, as in label>inp.
    std::erase_if(label.attributes, [](const Attribute &a) { return a.name == u"for" && isEmptyAttribute(a); });
    std::erase_if(input->attributes, [](const Attribute &a) { return a.name == u"id" && isEmptyAttribute(a); });
}

// Runs after snippet resolution, so parent names are final. Only elements with attributes but no
// name get an implied name, so bare text stays text. The parent is passed after it has been named,
// which chains table>.r>.c into tr and td.
void transform(std::vector<Element> &elements, const Element *parent)
{
    for (Element &element : elements) {
        if (element.name.isEmpty() && element.hasAttributes)
            element.name = impliedName(parent);
        mergeAttributes(element);
        dropLabelLinks(element);
        transform(element.children, &element);
    }
}

// Text nodes count as elements too.
int countElements(const std::vector<Element> &elements)
{
    int count = 0;
    for (const Element &element : elements)
        count += 1 + countElements(element.children);
    return count;
}

} // namespace

std::vector<Element> unrollAbbreviation(const std::vector<AstNode> &nodes)
{
    return Unroller().group(nodes);
}

void resolveAbbreviation(std::vector<Element> &elements)
{
    std::vector<QString> stack;
    elements = resolveSnippets(elements, stack);
    transform(elements, nullptr);
}

bool isSnippetName(QStringView name)
{
    return snippets().contains(name.toString());
}

int snippetElementCount(const QString &name)
{
    // Computed for every snippet on the first call. The stack starts with the snippet's own text,
    // as resolveSnippets would have pushed it.
    static const QHash<QString, int> counts = [] {
        QHash<QString, int> result;
        for (auto it = snippets().cbegin(); it != snippets().cend(); ++it) {
            std::vector<Element> elements = parseSnippet(*it);
            std::vector<QString> stack{*it};
            elements = resolveSnippets(elements, stack);
            result.insert(it.key(), countElements(elements));
        }
        return result;
    }();
    // A name that is not a snippet gives 0.
    return counts.value(name);
}

AbbreviationExpansion expandAbbreviation(QStringView abbreviation, const AbbreviationOptions &options)
{
    AbbreviationExpansion result;
    std::vector<AstNode> nodes;
    // A parse error is returned with empty text and no caret.
    result.error = parseAbbreviationTree(abbreviation, nodes);
    if (!result.ok())
        return result;
    // The limits are checked on the AST before unrolling, so a huge "*N" is refused before
    // anything is allocated.
    const AbbreviationSize size = measureAbbreviation(nodes, options);
    if (size.elements > kMaxAbbreviationElements) {
        result.error = QStringLiteral("The abbreviation would make more than %L1 elements.").arg(kMaxAbbreviationElements);
        return result;
    }
    if (size.characters > kMaxAbbreviationOutput) {
        result.error = QStringLiteral("The abbreviation would make more than %L1 characters.").arg(kMaxAbbreviationOutput);
        return result;
    }
    std::vector<Element> elements = unrollAbbreviation(nodes);
    if (options.wrapped && !elements.empty()) {
        Element &target = deepest(elements.back());
        // Appended to any text the deepest last element already has. This happens before snippet
        // resolution, so wrapped text on a snippet name reaches its top-level elements through
        // resolveSnippets.
        target.value = target.value.value_or(QString()) + *options.wrapped;
    }
    resolveAbbreviation(elements);
    return writeAbbreviation(elements, options);
}

/*
 * Builds the completion list and the inserted text for a CompletionContext. The `unfiltered`
 * helper picks a source by the context's kind: the sorted completiondata tables for HTML and CSS,
 * the words of the window, or for XML the element and attribute names the window already uses.
 * `completionCandidates` then keeps the items that start with the prefix in either case, sorts
 * them and drops repeats. `completionEdit` turns an accepted item into text plus a caret offset,
 * and `completesAsYouType` decides whether a typed character opens the list.
 */
#include "core/editing/Completion.h"

#include "core/editing/CompletionData.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace completiondata;

namespace {

// The keywords every CSS property takes.
const char *const kCssWideKeywords[] = {"inherit", "initial", "revert", "unset"};

// Binary search that relies on elements() being sorted by name in byte order; the lambda reports
// an element as less when its name sorts before the key. The match is exact and case-sensitive, so
// a name in another case than the table's is not found.
const Element *elementNamed(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const auto all = elements();
    const auto found = std::lower_bound(all.begin(), all.end(), key,
                                        [](const Element &e, const QByteArray &k) { return k.compare(e.name) > 0; });
    return found != all.end() && key == found->name ? &*found : nullptr;
}

std::span<const Attribute> attributesOf(const Element *element)
{
    // An unknown or null element yields an empty span, so callers still fall through to the global
    // attributes.
    if (!element)
        return {};
    return elementAttributes().subspan(element->firstAttribute, element->attributeCount);
}

const Attribute *attributeNamed(const QString &element, const QString &name)
{
    // The element's own attributes are searched before the global ones, so an element-specific
    // entry wins over a global one of the same name.
    for (const auto &list : {attributesOf(elementNamed(element)), globalAttributes()}) {
        for (const Attribute &attribute : list) {
            if (name == QLatin1String(attribute.name))
                return &attribute;
        }
    }
    return nullptr;
}

void addSplit(QStringList &into, const char *joined)
{
    // Skips an empty list, because splitting "" would yield one empty item.
    if (*joined)
        into += QString::fromLatin1(joined).split(u'|');
}

QStringList valuesOf(const CompletionContext &context)
{
    QStringList values;
    if (context.kind == CompletionKind::CssValue) {
        // No break: every property entry with this name adds its values, and repeats are removed
        // later in completionCandidates.
        for (const Property &property : cssProperties()) {
            if (context.property == QLatin1String(property.name))
                addSplit(values, property.values);
        }
        // The CSS-wide keywords are offered for any property, even one not in the table.
        for (const char *keyword : kCssWideKeywords)
            values.append(QLatin1String(keyword));
        return values;
    }
    const Attribute *attribute = attributeNamed(context.element, context.attribute);
    // A negative valueSet (kFreeValue or kBoolean) has no list, so such attributes offer nothing.
    if (attribute && attribute->valueSet >= 0)
        addSplit(values, valueSets()[attribute->valueSet]);
    return values;
}

// The words of `text`: runs of letters, digits and `_` that start with a
// letter or `_`, leaving out the one being typed.
QStringList wordsOf(QStringView text, const CompletionContext &context)
{
    QSet<QString> words;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (!(text[i].isLetterOrNumber() || text[i] == u'_')) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && (text[end].isLetterOrNumber() || text[end] == u'_'))
            ++end;
        // Leaves out the run at the caret, runs that start with a digit, and runs no longer than
        // the prefix. Example: prefix "fo" in "foo fo food 2fo" gives "foo" and "food"; "2fo" is
        // skipped whole because `i` jumps to the run's end.
        if (i != context.prefixStart && !text[i].isDigit() && end - i > context.prefix.size()
            && text.sliced(i, end - i).startsWith(context.prefix, Qt::CaseInsensitive))
            words.insert(text.sliced(i, end - i).toString());
        i = end;
    }
    return QStringList(words.begin(), words.end());
}

// XML has no fixed names: those the window uses already.
QStringList xmlNames(QStringView text, const CompletionContext &context)
{
    static const QRegularExpression elementName(QStringLiteral("<([A-Za-z_][-\\w.:]*)"));
    static const QRegularExpression attributeName(QStringLiteral("\\s([A-Za-z_][-\\w.:]*)\\s*=\\s*[\"']"));
    const bool element = context.kind == CompletionKind::ElementName;
    QSet<QString> names;
    auto matches = (element ? elementName : attributeName).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Skips the name whose capture starts where the prefix starts, so the name being typed is
        // not offered back.
        if (match.capturedStart(1) != context.prefixStart)
            names.insert(match.captured(1));
    }
    // Names the tag already has are removed, so an attribute is not offered twice.
    for (const QString &present : context.present)
        names.remove(present);
    return QStringList(names.begin(), names.end());
}

QStringList unfiltered(const CompletionContext &context, QStringView text, DocumentLanguage language)
{
    QStringList items;
    const bool xml = language == DocumentLanguage::Xml;
    switch (context.kind) {
    case CompletionKind::None: break;
    case CompletionKind::Word: return wordsOf(text, context);
    case CompletionKind::ElementName:
        if (xml)
            return xmlNames(text, context);
        for (const Element &element : elements())
            items.append(QLatin1String(element.name));
        break;
    case CompletionKind::AttributeName:
        if (xml)
            return xmlNames(text, context);
        for (const auto &list : {attributesOf(elementNamed(context.element)), globalAttributes()}) {
            for (const Attribute &attribute : list) {
                const QString name = QLatin1String(attribute.name);
                if (!context.present.contains(name))
                    items.append(name);
            }
        }
        break;
    case CompletionKind::AttributeValue:
        // XML has no value tables, so its attribute values offer nothing.
        if (!xml)
            items = valuesOf(context);
        break;
    case CompletionKind::CssValue: items = valuesOf(context); break;
    case CompletionKind::CssProperty:
        for (const Property &property : cssProperties())
            items.append(QLatin1String(property.name));
        break;
    case CompletionKind::Entity:
        for (const char *entity : entities())
            items.append(QLatin1String(entity));
        break;
    }
    return items;
}

} // namespace

QStringList completionCandidates(const CompletionContext &context, QStringView text, DocumentLanguage language)
{
    QStringList items = unfiltered(context, text, language);
    // An empty prefix keeps every item.
    items.removeIf([&context](const QString &item) { return !item.startsWith(context.prefix, Qt::CaseInsensitive); });
    // In either case first, then lower before upper case: "alpha" before "Alpha".
    std::sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        // Example: "Alpha" and "alpha" compare equal when folded, so `b < a` decides; "Alpha"
        // sorts before "alpha" by code unit, so "alpha" comes first.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : b < a;
    });
    // std::unique drops only adjacent equal strings; the sort above puts exact repeats next to
    // each other.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

CompletionEdit completionEdit(const CompletionContext &context, const QString &item, DocumentLanguage language)
{
    switch (context.kind) {
    case CompletionKind::AttributeName: {
        const Attribute *attribute =
            language == DocumentLanguage::Xml ? nullptr : attributeNamed(context.element, item);
        // Boolean attributes are inserted bare, with no `=""`.
        if (attribute && attribute->valueSet == kBoolean)
            return {item, item.size()};
        // Example: "id" becomes `id=""` with caret 4, between the quotes.
        return {item + QStringLiteral("=\"\""), item.size() + 2};
    }
    case CompletionKind::Entity: return {item + u';', item.size() + 1};
    case CompletionKind::CssProperty: return {item + QStringLiteral(": "), item.size() + 2};
    default: return {item, item.size()};
    }
}

bool completesAsYouType(const CompletionContext &context, QChar typed)
{
    // True when the prefix has two or more characters and ends with the typed one, so every letter
    // from the second on qualifies.
    const bool secondLetter = context.prefix.size() >= 2 && context.prefix.endsWith(typed);
    switch (context.kind) {
    case CompletionKind::None:
    case CompletionKind::Word: return false;
    case CompletionKind::ElementName: return typed == u'<' || secondLetter;
    case CompletionKind::AttributeName: return typed.isSpace() || secondLetter;
    case CompletionKind::AttributeValue: return typed == u'"' || typed == u'\'' || secondLetter;
    case CompletionKind::CssProperty: return secondLetter;
    case CompletionKind::CssValue: return typed == u':' || secondLetter;
    case CompletionKind::Entity: return typed == u'&' || secondLetter;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

#include "core/editing/CompletionContext.h"

#include "core/editing/MarkupContext.h"

#include <algorithm>
#include <functional>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isCssNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// Where the run of characters `belongs` that ends at `end` starts.
qsizetype runStart(QStringView text, qsizetype end, const std::function<bool(QChar)> &belongs, qsizetype from = 0)
{
    qsizetype start = end;
    while (start > from && belongs(text[start - 1]))
        --start;
    return start;
}

qsizetype runEnd(QStringView text, qsizetype start, qsizetype limit, const std::function<bool(QChar)> &belongs)
{
    while (start < limit && belongs(text[start]))
        ++start;
    return start;
}

// The last `needle` that ends at or before `end`, or -1.
qsizetype lastBefore(QStringView text, QStringView needle, qsizetype end, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text.first(end).lastIndexOf(needle, -1, cs);
}

CompletionContext withPrefix(CompletionKind kind, QStringView text, qsizetype start, qsizetype caret)
{
    CompletionContext context;
    context.kind = kind;
    context.prefixStart = start;
    context.prefix = text.sliced(start, caret - start).toString();
    return context;
}

CompletionContext wordAt(QStringView text, qsizetype caret)
{
    return withPrefix(CompletionKind::Word, text, runStart(text, caret, isWordChar), caret);
}

// Declarations from `from` to the caret: a rule's body, a style body or a
// style attribute's value. `topLevel` is true where selectors stand until a
// `{` opens a block (a style sheet, a style body).
CompletionContext cssAt(QStringView text, qsizetype from, qsizetype caret, bool topLevel)
{
    qsizetype declaration = topLevel ? -1 : from;
    QChar quote;
    for (qsizetype i = from; i < caret; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'/' && i + 1 < caret && text[i + 1] == u'*') {
            const qsizetype end = text.sliced(i + 2, caret - i - 2).indexOf(u"*/");
            if (end < 0)
                return wordAt(text, caret); // in a comment
            i += 2 + end + 1;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'{' || c == u';') {
            declaration = i + 1;
        } else if (c == u'}') {
            declaration = topLevel ? -1 : i + 1;
        }
    }
    if (!quote.isNull())
        return {};
    if (declaration < 0)
        return wordAt(text, caret); // a selector: class names and ids are words of the document
    const qsizetype start = runStart(text, caret, isCssNameChar, declaration);
    const QStringView before = text.sliced(declaration, start - declaration);
    const qsizetype colon = before.indexOf(u':');
    if (colon < 0) {
        if (!before.trimmed().isEmpty())
            return {};
        return withPrefix(CompletionKind::CssProperty, text, start, caret);
    }
    CompletionContext context = withPrefix(CompletionKind::CssValue, text, start, caret);
    context.property = before.first(colon).trimmed().toString().toLower();
    return context;
}

// The names of the attributes of the start tag whose name ends at
// `nameEnd`, before and after the caret, but the one the caret stands in.
QStringList attributeNames(QStringView text, qsizetype nameEnd, qsizetype caret)
{
    QStringList names;
    const qsizetype size = text.size();
    const auto isSpace = [](QChar c) { return c.isSpace(); };
    for (qsizetype at = nameEnd; at < size && text[at] != u'>' && text[at] != u'<';) {
        if (!isNameChar(text[at])) {
            ++at;
            continue;
        }
        const qsizetype end = runEnd(text, at, size, isNameChar);
        if (caret < at || caret > end)
            names.append(text.sliced(at, end - at).toString().toLower());
        at = runEnd(text, end, size, isSpace);
        if (at == size || text[at] != u'=')
            continue;
        at = runEnd(text, at + 1, size, isSpace);
        if (at < size && (text[at] == u'"' || text[at] == u'\'')) {
            const qsizetype close = text.indexOf(text[at], at + 1);
            at = close < 0 ? size : close + 1;
        } else {
            at = runEnd(text, at, size, [](QChar c) { return !c.isSpace() && c != u'>'; });
        }
    }
    return names;
}

// In markup text, outside tags.
CompletionContext textAt(QStringView text, qsizetype caret)
{
    if (caret > 0 && text[caret - 1] == u'<')
        return withPrefix(CompletionKind::ElementName, text, caret, caret);
    if (text.first(caret).endsWith(u"</"))
        return {}; // the closing tags' to complete
    const qsizetype start = runStart(text, caret, [](QChar c) { return c.isLetterOrNumber(); });
    if (start > 0 && text[start - 1] == u'&')
        return withPrefix(CompletionKind::Entity, text, start, caret);
    return wordAt(text, caret);
}

// In a start tag: an attribute's name or value.
CompletionContext tagAt(QStringView text, qsizetype caret, const MarkupContext &markup, bool xml)
{
    CompletionContext context;
    switch (markup.kind) {
    case MarkupContext::InTag:
        if (!text[caret - 1].isSpace())
            return {};
        context = withPrefix(CompletionKind::AttributeName, text, caret, caret);
        break;
    case MarkupContext::AttributeName:
        context = withPrefix(CompletionKind::AttributeName, text, markup.start, caret);
        break;
    default: {
        const QString attribute = markup.attribute.toLower();
        if (attribute == u"style" && markup.quote != 0)
            return cssAt(text, markup.start, caret, false);
        // Lists of keywords (class, rel) complete each one.
        context = withPrefix(CompletionKind::AttributeValue, text,
                             runStart(text, caret, [](QChar c) { return !c.isSpace(); }, markup.start), caret);
        context.attribute = attribute;
        break;
    }
    }
    context.element = xml ? markup.element : markup.element.toLower();
    const qsizetype tag = lastBefore(text, QString(u'<' + markup.element), caret);
    context.present = attributeNames(text, tag + 1 + markup.element.size(), caret);
    return context;
}

CompletionContext markupAt(QStringView text, qsizetype caret, bool xml)
{
    const qsizetype from = std::max<qsizetype>(0, caret - kMarkupReach);
    const QStringView window = text.sliced(from);
    const MarkupContext markup = markupContextAt(window, caret - from, xml);
    CompletionContext context;
    switch (markup.kind) {
    case MarkupContext::Text: context = textAt(window, caret - from); break;
    case MarkupContext::TagName:
        context = withPrefix(CompletionKind::ElementName, window, markup.start, caret - from);
        break;
    case MarkupContext::InTag:
    case MarkupContext::AttributeName:
    case MarkupContext::AttributeValue: context = tagAt(window, caret - from, markup, xml); break;
    case MarkupContext::Style: {
        const qsizetype tag = lastBefore(window, u"<style", caret - from, Qt::CaseInsensitive);
        context = cssAt(window, window.indexOf(u'>', tag) + 1, caret - from, true);
        break;
    }
    // Code, comments and raw text complete the document's words; a PHP
    // block is code whatever markup it holds.
    case MarkupContext::Comment:
    case MarkupContext::Php:
    case MarkupContext::Asp:
    case MarkupContext::Script:
    case MarkupContext::RawText:
    case MarkupContext::CData: context = wordAt(window, caret - from); break;
    // The end tag's name is the closing tags' to complete.
    case MarkupContext::EndTagName:
    case MarkupContext::Declaration: return {};
    }
    context.prefixStart += from;
    return context;
}

} // namespace

CompletionContext completionContext(QStringView text, qsizetype caret, DocumentLanguage language)
{
    CompletionContext context;
    switch (language) {
    case DocumentLanguage::Html: context = markupAt(text, caret, false); break;
    case DocumentLanguage::Xml: context = markupAt(text, caret, true); break;
    case DocumentLanguage::Css: context = cssAt(text, 0, caret, true); break;
    case DocumentLanguage::JavaScript:
    case DocumentLanguage::PlainText: context = wordAt(text, caret); break;
    }
    if (context.kind == CompletionKind::None)
        context.prefixStart = caret;
    return context;
}

#include "core/editing/CompletionContext.h"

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

// A start tag's attributes from `at` up to `limit` or the tag's end. Calls
// `attributeName` for each name; stops at the caret inside a name or a
// value, returning its context; otherwise returns kind None and sets `*end`
// to where the tag ends (after `>`), or -1 while it goes on.
struct TagScan
{
    QStringView text;
    QString element;
    QStringList names;

    CompletionContext scan(qsizetype at, qsizetype caret, qsizetype *end)
    {
        *end = -1;
        while (at < caret) {
            const QChar c = text[at];
            if (c == u'>') {
                *end = at + 1;
                return {};
            }
            if (c.isSpace() || c == u'/' || !isNameChar(c)) {
                ++at;
                continue;
            }
            const qsizetype nameEnd = runEnd(text, at, caret, isNameChar);
            if (nameEnd == caret)
                return withPrefix(CompletionKind::AttributeName, text, at, caret);
            const QString name = text.sliced(at, nameEnd - at).toString().toLower();
            names.append(name);
            at = runEnd(text, nameEnd, caret, [](QChar s) { return s.isSpace(); });
            if (at == caret || text[at] != u'=')
                continue;
            at = runEnd(text, at + 1, caret, [](QChar s) { return s.isSpace(); });
            if (at == caret)
                return {}; // `name=` before any quote: the quote comes first
            CompletionContext value;
            if (text[at] == u'"' || text[at] == u'\'') {
                const qsizetype close = text.sliced(at + 1, caret - at - 1).indexOf(text[at]);
                if (close >= 0) {
                    at += close + 2;
                    continue;
                }
                if (name == u"style")
                    return cssAt(text, at + 1, caret, false);
                // Lists of keywords (class, rel) complete each one.
                value = withPrefix(CompletionKind::AttributeValue, text,
                                   runStart(text, caret, [](QChar s) { return !s.isSpace(); }, at + 1), caret);
            } else {
                const qsizetype valueEnd = runEnd(text, at, caret, [](QChar s) { return !s.isSpace() && s != u'>'; });
                if (valueEnd < caret) {
                    at = valueEnd;
                    continue;
                }
                value = withPrefix(CompletionKind::AttributeValue, text, at, caret);
            }
            value.attribute = name;
            return value;
        }
        if (caret > 0 && text[caret - 1].isSpace())
            return withPrefix(CompletionKind::AttributeName, text, caret, caret);
        return {};
    }

    // The names of the attributes that follow the caret in the same tag.
    void namesAfter(qsizetype caret)
    {
        const qsizetype limit = text.size();
        qsizetype at = runEnd(text, caret, limit, isNameChar);
        QChar quote;
        bool afterEquals = false;
        for (; at < limit; ++at) {
            const QChar c = text[at];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>' || c == u'<') {
                return;
            } else if (c == u'=') {
                afterEquals = true;
            } else if (isNameChar(c)) {
                const qsizetype nameEnd = runEnd(text, at, limit, isNameChar);
                if (!afterEquals)
                    names.append(text.sliced(at, nameEnd - at).toString().toLower());
                afterEquals = false;
                at = nameEnd - 1;
            }
        }
    }
};

// In markup text, outside tags.
CompletionContext textAt(QStringView text, qsizetype caret)
{
    const qsizetype start = runStart(text, caret, [](QChar c) { return c.isLetterOrNumber(); });
    if (start > 0 && text[start - 1] == u'&')
        return withPrefix(CompletionKind::Entity, text, start, caret);
    return wordAt(text, caret);
}

// After the last `<open` that is not closed again by `close` before the caret,
// where its start tag ends; -1 when the caret is not in such a body.
qsizetype bodyStart(QStringView text, qsizetype caret, QStringView open, QStringView close)
{
    const qsizetype opened = lastBefore(text, open, caret, Qt::CaseInsensitive);
    if (opened < 0 || lastBefore(text, close, caret, Qt::CaseInsensitive) > opened)
        return -1;
    const qsizetype after = opened + open.size();
    if (after < caret && isNameChar(text[after]))
        return -1; // <scripts>, <styled>
    const qsizetype tagEnd = text.sliced(opened, caret - opened).indexOf(u'>');
    return tagEnd < 0 ? -1 : opened + tagEnd + 1;
}

CompletionContext markupAt(QStringView text, qsizetype caret, bool xml)
{
    // A PHP block is code, whatever markup it holds; an XML processing
    // instruction holds nothing to complete.
    const qsizetype php = lastBefore(text, u"<?", caret);
    if (php >= 0 && lastBefore(text, u"?>", caret) < php) {
        if (xml || text.sliced(php).startsWith(u"<?xml"))
            return {};
        return wordAt(text, caret);
    }
    const qsizetype comment = lastBefore(text, u"<!--", caret);
    if (comment >= 0 && lastBefore(text, u"-->", caret) < comment)
        return wordAt(text, caret);
    if (!xml) {
        if (bodyStart(text, caret, u"<script", u"</script") >= 0)
            return wordAt(text, caret);
        const qsizetype style = bodyStart(text, caret, u"<style", u"</style");
        if (style >= 0)
            return cssAt(text, style, caret, true);
    }
    const qsizetype open = lastBefore(text, u"<", caret);
    if (open < 0)
        return textAt(text, caret);
    const qsizetype nameStart = open + 1;
    if (nameStart == caret)
        return withPrefix(CompletionKind::ElementName, text, caret, caret);
    const QChar first = text[nameStart];
    if (first == u'/' || first == u'!' || first == u'?') {
        // Inside an end tag or a declaration; after one, text.
        const qsizetype tagEnd = text.sliced(open, caret - open).indexOf(u'>');
        return tagEnd < 0 ? CompletionContext{} : textAt(text, caret);
    }
    if (!first.isLetter() && first != u'_')
        return textAt(text, caret); // `a < b` in text
    const qsizetype nameEnd = runEnd(text, nameStart, caret, isNameChar);
    if (nameEnd == caret)
        return withPrefix(CompletionKind::ElementName, text, nameStart, caret);
    TagScan tag{text, text.sliced(nameStart, nameEnd - nameStart).toString(), {}};
    if (!xml)
        tag.element = tag.element.toLower();
    qsizetype end = -1;
    CompletionContext context = tag.scan(nameEnd, caret, &end);
    if (end >= 0)
        return textAt(text, caret);
    if (context.kind != CompletionKind::AttributeName && context.kind != CompletionKind::AttributeValue)
        return context;
    if (context.kind == CompletionKind::AttributeName)
        tag.namesAfter(caret);
    context.element = tag.element;
    context.present = tag.names;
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

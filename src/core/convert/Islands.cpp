#include "core/convert/Islands.h"

namespace {

bool isIdentifierStart(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

bool isIdentifierPart(QChar ch)
{
    const char16_t c = ch.unicode();
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
}

// After a quoted string's opening quote: one past its closing quote, or -1.
qsizetype skipString(QStringView text, qsizetype i, QChar quote)
{
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\\')
            i += 2;
        else if (c == quote)
            return i + 1;
        else
            ++i;
    }
    return -1;
}

// A heredoc or nowdoc opener "<<<ID", "<<<'ID'" or "<<<\"ID\"" at `i`, ended
// by its line end: one past the body's closing identifier, or -1 when it
// never closes. `opener` is set to false when this is no heredoc at all.
qsizetype skipHeredoc(QStringView text, qsizetype i, bool &opener)
{
    const qsizetype n = text.size();
    opener = false;
    qsizetype p = i + 3;
    while (p < n && (text[p] == u' ' || text[p] == u'\t'))
        ++p;
    QChar quote;
    if (p < n && (text[p] == u'\'' || text[p] == u'"'))
        quote = text[p++];
    const qsizetype idStart = p;
    if (p >= n || !isIdentifierStart(text[p]))
        return -1;
    while (p < n && isIdentifierPart(text[p]))
        ++p;
    const QStringView id = text.mid(idStart, p - idStart);
    if (!quote.isNull()) {
        if (p >= n || text[p] != quote)
            return -1;
        ++p;
    }
    if (p >= n || text[p] != u'\n')
        return -1;
    opener = true;
    // Since PHP 7.3 the closing identifier may be indented and followed by
    // anything that cannot continue an identifier.
    while (p < n) {
        qsizetype line = p + 1;
        while (line < n && (text[line] == u' ' || text[line] == u'\t'))
            ++line;
        if (text.mid(line).startsWith(id)) {
            const qsizetype after = line + id.size();
            if (after >= n || !isIdentifierPart(text[after]))
                return after;
        }
        p = text.indexOf(u'\n', p + 1);
        if (p < 0)
            return -1;
    }
    return -1;
}

// A "//" or "#" comment from `i`: it ends at the line end, or at "?>",
// which then ends the island too (`closed` is set).
qsizetype skipLineComment(QStringView text, qsizetype i, bool &closed)
{
    const qsizetype n = text.size();
    for (; i < n && text[i] != u'\n'; ++i) {
        if (text[i] == u'?' && i + 1 < n && text[i + 1] == u'>') {
            closed = true;
            return i + 2;
        }
    }
    return i;
}

IslandEnd scanPhp(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    const IslandEnd open{n, false};
    while (i < n) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'?':
            if (i + 1 < n && text[i + 1] == u'>')
                return {i + 2, true};
            ++i;
            break;
        case u'\'':
        case u'"':
        case u'`':
            i = skipString(text, i + 1, c);
            if (i < 0)
                return open;
            break;
        case u'/':
            if (i + 1 < n && text[i + 1] == u'*') {
                const qsizetype close = text.indexOf(u"*/", i + 2);
                if (close < 0)
                    return open;
                i = close + 2;
            } else if (i + 1 < n && text[i + 1] == u'/') {
                bool closed = false;
                i = skipLineComment(text, i + 2, closed);
                if (closed)
                    return {i, true};
            } else {
                ++i;
            }
            break;
        case u'#':
            if (i + 1 < n && text[i + 1] == u'[') { // a PHP 8 attribute, no comment
                i += 2;
            } else {
                bool closed = false;
                i = skipLineComment(text, i + 1, closed);
                if (closed)
                    return {i, true};
            }
            break;
        case u'<':
            if (i + 2 < n && text[i + 1] == u'<' && text[i + 2] == u'<') {
                bool opener = false;
                const qsizetype end = skipHeredoc(text, i, opener);
                if (opener && end < 0)
                    return open;
                i = opener ? end : i + 3;
                break;
            }
            ++i;
            break;
        default:
            ++i;
        }
    }
    return open;
}

} // namespace

IslandEnd scanIsland(QStringView text, qsizetype at)
{
    if (text[at + 1] == u'%') {
        const qsizetype close = text.indexOf(u"%>", at + 2);
        return close < 0 ? IslandEnd{text.size(), false} : IslandEnd{close + 2, true};
    }
    return scanPhp(text, at + 2);
}

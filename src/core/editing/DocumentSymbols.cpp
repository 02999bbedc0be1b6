#include "core/editing/DocumentSymbols.h"

#include "core/convert/HtmlTokenizer.h"
#include "core/editing/ScriptSymbols.h"

#include <algorithm>

namespace {

// Headings show their text as the page does: the few entities headings
// hold are read, other markup is left out.
QString decodeEntities(QStringView text)
{
    static const struct
    {
        QStringView entity;
        char16_t character;
    } named[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'},
                 {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", u' '}};
    QString out;
    out.reserve(text.size());
    // The runs between ampersands are copied whole: one character at a
    // time, this took 6% of a 10 MB page's scan.
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', from)) {
        out += text.mid(from, i - from);
        from = i + 1;
        const QStringView rest = text.mid(i);
        bool decoded = false;
        for (const auto &entry : named) {
            if (rest.startsWith(entry.entity)) {
                out += QChar(entry.character);
                from = i + entry.entity.size();
                decoded = true;
                break;
            }
        }
        const qsizetype semicolon = decoded || !rest.startsWith(u"&#") ? -1 : rest.left(10).indexOf(u';');
        if (semicolon > 0) {
            const QStringView digits = rest.mid(2, semicolon - 2);
            bool ok = false;
            const uint code = digits.startsWith(u'x', Qt::CaseInsensitive) ? digits.mid(1).toUInt(&ok, 16)
                                                                            : digits.toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t character = code;
                out += QString::fromUcs4(&character, 1);
                from = i + semicolon + 1;
                decoded = true;
            }
        }
        if (!decoded)
            out += u'&';
    }
    out += text.mid(from);
    return out;
}

// Scripts of these types hold JavaScript; others (JSON, templates) do not.
bool holdsJavaScript(QStringView type)
{
    type = type.trimmed();
    return type.isEmpty() || type.contains(u"javascript", Qt::CaseInsensitive)
           || type.contains(u"ecmascript", Qt::CaseInsensitive) || nameIs(type, "module");
}

bool isPhpIsland(QStringView text, const Range &island)
{
    // <?xml … ?> and ASP's <% … %> are islands too, but hold no PHP.
    return text.mid(island.begin, 2) == u"<?" && !text.mid(island.begin + 2, 3).startsWith(u"xml", Qt::CaseInsensitive);
}

void addPhpIsland(QStringView text, const Range &island, QList<DocumentSymbol> &symbols)
{
    if (isPhpIsland(text, island))
        addScriptSymbols(text, island, ScriptDialect::Php, symbols);
}

class HtmlScanner
{
public:
    HtmlScanner(QStringView text, QList<DocumentSymbol> &symbols)
        : m_text(text), m_symbols(symbols)
    {
    }

    void scan()
    {
        HtmlTokenizer tokenizer(m_text);
        Token token;
        while (tokenizer.next(token)) {
            switch (token.kind) {
            case TokenKind::StartTag: startTag(token); break;
            case TokenKind::EndTag:
                if (m_heading.level > 0 && nameIs(token.name.in(m_text), headingTag(m_heading.level)))
                    endHeading();
                break;
            case TokenKind::Text:
                if (m_heading.level > 0 && m_heading.text.size() < kHeadingTextLimit)
                    m_heading.text += token.span.in(m_text);
                break;
            case TokenKind::Island:
                if (m_heading.level > 0 && m_heading.text.size() < kHeadingTextLimit)
                    m_heading.text += token.span.in(m_text);
                addPhpIsland(m_text, token.span, m_symbols);
                break;
            case TokenKind::RawText: rawText(token); break;
            default: break;
            }
            if (token.kind != TokenKind::Island) {
                // Read through a const list: begin() on an empty list that
                // is not const allocates, once for every token.
                for (const Range &island : std::as_const(token.islands))
                    addPhpIsland(m_text, island, m_symbols);
            }
        }
        endHeading();
    }

private:
    // A heading's text longer than this is cut when shown anyway.
    static constexpr qsizetype kHeadingTextLimit = 400;

    // 1 to 6 for h1 to h6, else 0; every start tag is asked.
    static int headingLevel(QStringView name)
    {
        if (name.size() != 2 || (name[0] != u'h' && name[0] != u'H'))
            return 0;
        const char16_t digit = name[1].unicode();
        return digit >= u'1' && digit <= u'6' ? digit - u'0' : 0;
    }

    static const char *headingTag(int level)
    {
        static const char *const tags[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
        return tags[level - 1];
    }

    QStringView attribute(const Token &token, const char *name) const
    {
        // Lengths first: most attributes of most tags are none of those asked for.
        const qsizetype length = qsizetype(qstrlen(name));
        for (const Attribute &attribute : token.attributes) {
            if (attribute.name.size() == length && nameIs(attribute.name.in(m_text), name))
                return attribute.value.in(m_text);
        }
        return QStringView();
    }

    void startTag(const Token &token)
    {
        const QStringView name = token.name.in(m_text);
        m_scriptType = name.size() == 6 && nameIs(name, "script") ? attribute(token, "type") : QStringView();
        if (const int level = headingLevel(name)) {
            endHeading();
            m_heading = {level, token.span.begin, QString()};
            return;
        }
        const QString id = displayName(attribute(token, "id"));
        const bool form = name.size() == 4 && nameIs(name, "form");
        if (!form && id.isEmpty())
            return;
        const QString tag = name.toString().toLower();
        if (form) {
            QString shown = tag;
            if (!id.isEmpty())
                shown += u'#' + id;
            else if (const QString formName = displayName(attribute(token, "name")); !formName.isEmpty())
                shown += QStringLiteral(" name=") + formName;
            else if (const QString action = displayName(attribute(token, "action")); !action.isEmpty())
                shown += QStringLiteral(" action=") + action;
            m_symbols.append({SymbolKind::Form, shown, 0, token.span.begin, 0});
        } else if (!id.isEmpty()) {
            m_symbols.append({SymbolKind::Id, tag + u'#' + id, 0, token.span.begin, 0});
        }
    }

    void endHeading()
    {
        if (m_heading.level == 0)
            return;
        QString shown = displayName(decodeEntities(m_heading.text));
        if (shown.isEmpty())
            shown = QString::fromLatin1(headingTag(m_heading.level));
        m_symbols.append({SymbolKind::Heading, shown, 0, m_heading.position, m_heading.level});
        m_heading = {};
    }

    void rawText(const Token &token)
    {
        const QStringView element = token.name.in(m_text);
        if (nameIs(element, "script") && holdsJavaScript(m_scriptType))
            addScriptSymbols(m_text, token.span, ScriptDialect::JavaScript, m_symbols);
        else if (nameIs(element, "style"))
            addCssSymbols(m_text, token.span, m_symbols);
    }

    struct OpenHeading
    {
        int level = 0; // 0: none open
        qsizetype position = 0;
        QString text;
    };

    QStringView m_text;
    QList<DocumentSymbol> &m_symbols;
    OpenHeading m_heading;
    QStringView m_scriptType;
};

// Positions to 1-based lines in one pass over the text.
void numberLines(QStringView text, QList<DocumentSymbol> &symbols)
{
    // Scanned in order but for a heading, listed at its end, and what its
    // scripts and PHP hold; most documents need no sort.
    const auto before = [](const DocumentSymbol &a, const DocumentSymbol &b) { return a.position < b.position; };
    if (!std::is_sorted(symbols.begin(), symbols.end(), before))
        std::stable_sort(symbols.begin(), symbols.end(), before);
    // LFs counted by a loop the compiler can vectorise; CRs, rare, are
    // looked for apart, and count when no LF follows them.
    const char16_t *units = text.utf16();
    int line = 1;
    qsizetype at = 0;
    qsizetype nextCr = text.indexOf(u'\r');
    for (DocumentSymbol &symbol : symbols) {
        int lineFeeds = 0;
        for (qsizetype i = at; i < symbol.position; ++i)
            lineFeeds += units[i] == u'\n';
        line += lineFeeds;
        while (nextCr >= 0 && nextCr < symbol.position) {
            if (nextCr + 1 >= text.size() || units[nextCr + 1] != u'\n')
                ++line;
            nextCr = text.indexOf(u'\r', nextCr + 1);
        }
        at = symbol.position;
        symbol.line = line;
    }
}

} // namespace

QString displayName(QStringView text, qsizetype maxLength)
{
    // Most names (ids, one-line headings) are shown as they are: no blank
    // at either end, no blank but single spaces. One pass tells.
    bool asItIs = text.size() <= maxLength && !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    for (qsizetype i = 1; asItIs && i < text.size(); ++i) {
        const QChar ch = text[i];
        asItIs = ch == u' ' ? text[i - 1] != u' ' : !ch.isSpace();
    }
    if (asItIs)
        return text.toString();
    QString name;
    bool blank = false;
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            blank = !name.isEmpty();
            continue;
        }
        if (blank)
            name += u' ';
        blank = false;
        name += ch;
        if (name.size() > maxLength) {
            name.truncate(maxLength);
            return name + u'…';
        }
    }
    return name;
}

QList<DocumentSymbol> documentSymbols(QStringView text, DocumentLanguage language)
{
    QList<DocumentSymbol> symbols;
    const Range all{0, text.size()};
    switch (language) {
    case DocumentLanguage::Html: HtmlScanner(text, symbols).scan(); break;
    case DocumentLanguage::Css: addCssSymbols(text, all, symbols); break;
    case DocumentLanguage::JavaScript: addScriptSymbols(text, all, ScriptDialect::JavaScript, symbols); break;
    case DocumentLanguage::Xml:
    case DocumentLanguage::PlainText: break;
    }
    numberLines(text, symbols);
    return symbols;
}

/*
 * Applies the markup options in a single tokenizer pass. run() routes each token to a handler, the
 * handlers record edits in one EditList, and the list is applied to the original text at the end,
 * so every position a handler uses refers to the unedited text. Along the way the pass keeps state
 * that later tokens and the final step depend on: the pre depth, the script type of the last
 * script start tag, and where a charset declaration could go and whether one exists. A JavaScript
 * document is not tokenized and only loses its comments.
 */
#include "core/convert/MarkupPass.h"

#include "core/convert/EditList.h"
#include "core/convert/FontToCss.h"
#include "core/convert/HtmlTokenizer.h"
#include "core/convert/Islands.h"
#include "core/convert/JsComments.h"
#include "core/convert/VoidElements.h"

#include <optional>

namespace {

// The label written into every charset declaration this pass edits or inserts.
const QString kCharset = QStringLiteral("iso-8859-1");

// HTML's ASCII whitespace, which separates a tag's parts.
bool isHtmlWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// `s` in ASCII lower case, in `buffer`, which is reused: names are short
// and many.
QStringView asciiLower(QStringView s, QString &buffer)
{
    // The view returned points into `buffer`, so it stays valid only until the buffer is next
    // resized or written.
    buffer.resize(s.size());
    for (qsizetype i = 0; i < s.size(); ++i)
        buffer[i] = isAsciiUpper(s[i]) ? QChar(s[i].unicode() + 32) : s[i];
    return buffer;
}

// A tag's attribute by name; HTML keeps the first of duplicates.
const Attribute *attribute(QStringView text, const Token &token, const char *name)
{
    // Matched ASCII-case-insensitively against the lowercase `name`.
    for (const Attribute &a : token.attributes) {
        if (nameIs(a.name.in(text), name))
            return &a;
    }
    return nullptr;
}

// The charset= value inside a Content-Type value, as browsers find it.
std::optional<Range> charsetInContentType(QStringView text, Range value)
{
    const QStringView content = value.in(text);
    // Each "charset" is tried in turn; one not followed by "=" (after optional whitespace) is
    // passed over. For content="text/html; charset=windows-1252", the range covers "windows-1252".
    for (qsizetype at = content.indexOf(u"charset", 0, Qt::CaseInsensitive); at >= 0;
         at = content.indexOf(u"charset", at + 1, Qt::CaseInsensitive)) {
        qsizetype i = at + 7;
        while (i < content.size() && isHtmlWhitespace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != u'=')
            continue;
        ++i;
        while (i < content.size() && isHtmlWhitespace(content[i]))
            ++i;
        // Nothing after the "=", or a quote that never closes, means there is no value.
        if (i >= content.size())
            return std::nullopt;
        qsizetype end = i;
        if (content[i] == u'"' || content[i] == u'\'') {
            end = content.indexOf(content[i], i + 1);
            if (end < 0)
                return std::nullopt;
            // A quoted value excludes both quotes; an unquoted one ends at whitespace or ";".
            ++i;
        } else {
            while (end < content.size() && !isHtmlWhitespace(content[end]) && content[end] != u';')
                ++end;
        }
        return Range{value.begin + i, value.begin + end};
    }
    return std::nullopt;
}

// The JavaScript of a script element, by its type and language attributes.
enum class ScriptType { NotJavaScript, Classic, Module };

ScriptType scriptType(QStringView text, const Token &tag)
{
    const Attribute *type = attribute(text, tag, "type");
    const Attribute *language = attribute(text, tag, "language");
    // An island in either attribute makes the type unknown, so the script is never touched.
    if ((type && type->holdsIsland) || (language && language->holdsIsland))
        return ScriptType::NotJavaScript;
    const QStringView typeValue = type ? type->value.in(text).trimmed() : QStringView();
    // An empty type falls back to language, and with neither the script is classic JavaScript.
    if (typeValue.isEmpty()) {
        const QStringView languageValue = language ? language->value.in(text).trimmed() : QStringView();
        return languageValue.isEmpty() || languageValue.startsWith(u"javascript", Qt::CaseInsensitive)
                   ? ScriptType::Classic
                   : ScriptType::NotJavaScript;
    }
    if (nameIs(typeValue, "module"))
        return ScriptType::Module;
    // Parameters after ";" are dropped: "text/javascript; charset=utf-8" is compared as
    // "text/javascript". With no ";", indexOf gives -1 and left() keeps the whole value.
    const QStringView essence = typeValue.left(typeValue.indexOf(u';')).trimmed();
    return nameIsOneOf(essence, {"text/javascript", "application/javascript", "application/ecmascript",
                                 "application/x-ecmascript", "application/x-javascript", "text/ecmascript",
                                 "text/javascript1.0", "text/javascript1.1", "text/javascript1.2",
                                 "text/javascript1.3", "text/javascript1.4", "text/javascript1.5",
                                 "text/jscript", "text/livescript", "text/x-ecmascript", "text/x-javascript"})
               ? ScriptType::Classic
               : ScriptType::NotJavaScript;
}

bool isPlainAttributeName(QStringView name)
{
    // Only names like these are lowercased; "xml:lang" or "@click" keep their case.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
              || u == u'-'))
            return false;
    }
    return true;
}

QStringList listEntries(const QString &list, bool trim)
{
    QStringList entries;
    // Entries are separated by ";" and empty ones are dropped. The keep-comments list is not
    // trimmed, so a blank at the start of an entry must match.
    for (const QString &entry : list.split(u';')) {
        const QString e = trim ? entry.trimmed() : entry;
        if (!e.isEmpty())
            entries << e;
    }
    return entries;
}

class MarkupPass
{
public:
    // m_cells receives m_rules and m_edits, which are declared before it and are therefore built
    // first.
    MarkupPass(QStringView text, const ConversionOptions &options, DocumentKind kind, DocumentCharset charset)
        : m_text(text)
        , m_o(options)
        , m_kind(kind)
        , m_rules{kind == DocumentKind::XML, charset}
        , m_keepComments(listEntries(options.HtmlCommentsKeep, false))
        , m_metaNames(listEntries(options.MetaTagNames, true))
        , m_cells(text, options.Sonderzeichen, m_rules, m_edits)
    {
    }

    MarkupResult run();

private:
    void startTag(const Token &tag);
    void endTag(const Token &tag);
    void comment(const Token &token);
    void rawText(const Token &token);
    void specialCharacters(Range range, const QList<Range> &islands);
    bool removeMetaTag(const Token &tag);
    void charsetDeclaration(const Token &tag);
    void xmlDeclaration(const Token &island);
    void insertCharset(QStringList &notes);
    void removeConstruct(Range construct);
    bool html() const { return m_kind == DocumentKind::HTML; }

    QStringView m_text;
    const ConversionOptions &m_o;
    DocumentKind m_kind;
    ReferenceRules m_rules;
    QStringList m_keepComments;
    QStringList m_metaNames;
    EditList m_edits;
    FontCells m_cells;
    // Also decides whether removeConstruct takes the construct's line with it.
    int m_preDepth = 0;
    QString m_lower; // the buffer of asciiLower()
    // Set at each script start tag and read when that element's raw text arrives.
    ScriptType m_script = ScriptType::NotJavaScript;

    // Where a charset declaration could go, and whether there is one.
    bool m_declared = false;
    bool m_declaresWindows1252 = false;
    // -1 until seen; each keeps the end of the first head or html start tag, or of the first
    // doctype.
    qsizetype m_afterHead = -1, m_afterHtml = -1, m_afterDoctype = -1;
    bool m_httpEquivDoctype = false, m_xhtmlDoctype = false;
    // Begins at 0 only when a closed XML declaration starts the text.
    Range m_xmlDeclaration{-1, -1};
    bool m_xmlDeclarationHoldsIsland = false;
};

MarkupResult MarkupPass::run()
{
    MarkupResult result;
    if (m_kind == DocumentKind::JavaScript || m_kind == DocumentKind::JavaScriptModule) {
        if (m_o.RemoveJsComments)
            removeJsComments(m_text, {0, m_text.size()}, m_kind == DocumentKind::JavaScriptModule, false, m_edits);
        result.text = m_edits.apply(m_text);
        return result;
    }
    HtmlTokenizer tokenizer(m_text, m_kind == DocumentKind::XML);
    Token token;
    while (tokenizer.next(token)) {
        switch (token.kind) {
        case TokenKind::StartTag: startTag(token); break;
        case TokenKind::EndTag: endTag(token); break;
        case TokenKind::Comment: comment(token); break;
        case TokenKind::RawText: rawText(token); break;
        case TokenKind::Text:
            if (m_o.Sonderzeichen != SonderzeichenMode::Ignore)
                specialCharacters(token.span, token.islands);
            break;
        case TokenKind::Declaration:
            // Only the first closed doctype counts. An XHTML 1 doctype also counts as one that
            // calls for the http-equiv form.
            if (m_afterDoctype < 0 && token.closed && token.span.in(m_text).startsWith(u"<!doctype", Qt::CaseInsensitive)) {
                const QStringView doctype = token.span.in(m_text);
                m_afterDoctype = token.span.end;
                m_xhtmlDoctype = doctype.contains(u"-//W3C//DTD XHTML 1", Qt::CaseInsensitive);
                m_httpEquivDoctype = m_xhtmlDoctype || doctype.contains(u"-//W3C//DTD HTML 4", Qt::CaseInsensitive);
            }
            break;
        case TokenKind::Island:
            // Only an island at the very start can be the XML declaration.
            if (token.span.begin == 0)
                xmlDeclaration(token);
            break;
        case TokenKind::CData: break;
        }
        // Every token is fed after its handler, including a start tag whose handler returned
        // early.
        if (m_o.FontTagsToCss)
            m_cells.feed(token);
    }
    // Decided after the whole pass, since a declaration may appear anywhere.
    if (m_o.IncludeCharset && !m_declared)
        insertCharset(result.notes);
    result.declaresWindows1252 = m_declaresWindows1252;
    result.text = m_edits.apply(m_text);
    return result;
}

void MarkupPass::removeConstruct(Range construct)
{
    // Inside pre, whitespace is content, so only the construct itself goes; elsewhere withItsLine
    // may widen the range to the construct's line.
    m_edits.remove(m_preDepth > 0 ? construct : withItsLine(m_text, construct, {0, m_text.size()}));
}

void MarkupPass::comment(const Token &token)
{
    // Unclosed comments and comments that hold PHP are never removed.
    if (!m_o.RemoveHtmlComments || !token.closed || token.holdsIsland)
        return;
    // Skips "<!--" and the whitespace after it. Each keep entry is then a case-insensitive prefix:
    // an entry "[if" keeps "<!-- [if IE]>".
    QStringView body = token.span.in(m_text).mid(4);
    while (!body.isEmpty() && isHtmlWhitespace(body[0]))
        body = body.mid(1);
    for (const QString &keep : std::as_const(m_keepComments)) {
        if (body.startsWith(keep, Qt::CaseInsensitive))
            return;
    }
    removeConstruct(token.span);
}

void MarkupPass::rawText(const Token &token)
{
    // Unclosed raw text is left as it is. m_script comes from the start tag just before this
    // content.
    if (!token.closed)
        return;
    const QStringView element = token.name.in(m_text);
    if (nameIs(element, "script")) {
        if (m_o.RemoveJsComments && m_script != ScriptType::NotJavaScript)
            removeJsComments(m_text, token.span, m_script == ScriptType::Module, true, m_edits);
    } else if (nameIsOneOf(element, {"title", "textarea"}) && m_o.Sonderzeichen != SonderzeichenMode::Ignore) {
        specialCharacters(token.span, token.islands);
    }
}

void MarkupPass::specialCharacters(Range range, const QList<Range> &islands)
{
    // Any mode other than ToHTML and Ignore decodes references.
    if (m_o.Sonderzeichen == SonderzeichenMode::ToHTML)
        encodeCharacters(m_text, range, islands, m_rules, m_edits);
    else
        decodeReferences(m_text, range, islands, m_rules, m_edits);
}

bool MarkupPass::removeMetaTag(const Token &tag)
{
    if (!m_o.RemoveMetaTags || tag.holdsIsland)
        return false;
    // name is tried before http-equiv; the value, trimmed, must equal an entry whole, in any ASCII
    // case.
    for (const char *key : {"name", "http-equiv"}) {
        const Attribute *a = attribute(m_text, tag, key);
        if (!a)
            continue;
        const QStringView value = a->value.in(m_text).trimmed();
        for (const QString &entry : std::as_const(m_metaNames)) {
            if (equalsIgnoringAsciiCase(value, entry)) {
                removeConstruct(tag.span);
                // A true result makes startTag stop, so a removed tag gets no further edit and is
                // not taken as a charset declaration.
                return true;
            }
        }
    }
    return false;
}

void MarkupPass::charsetDeclaration(const Token &tag)
{
    std::optional<Range> value;
    bool holdsIsland = false;
    // A charset attribute wins; otherwise http-equiv must say content-type, and a content
    // attribute must be present.
    if (const Attribute *charset = attribute(m_text, tag, "charset")) {
        value = charset->value;
        holdsIsland = charset->holdsIsland;
    } else if (const Attribute *httpEquiv = attribute(m_text, tag, "http-equiv")) {
        const Attribute *content = attribute(m_text, tag, "content");
        if (!content || !nameIs(httpEquiv->value.in(m_text).trimmed(), "content-type"))
            return;
        holdsIsland = content->holdsIsland;
        value = charsetInContentType(m_text, content->value);
    }
    if (!value)
        return;
    // XML knows only its own declaration; a meta tag still gets the name.
    if (m_kind != DocumentKind::XML)
        m_declared = true;
    // Only the trimmed label is replaced, so blanks around it stay where they are.
    Range r = *value;
    while (r.begin < r.end && isHtmlWhitespace(m_text[r.begin]))
        ++r.begin;
    while (r.end > r.begin && isHtmlWhitespace(m_text[r.end - 1]))
        --r.end;
    // Even when nothing may be edited, the declaration has already been counted, so no second one
    // is inserted.
    if (!m_o.IncludeCharset || holdsIsland)
        return;
    // A label that already names windows-1252 stays as written, in its own spelling.
    if (!namesWindows1252(r.in(m_text)))
        m_edits.replace(r, kCharset);
    // In XML a meta tag does not count as declaring the charset.
    m_declaresWindows1252 = m_declaresWindows1252 || m_kind != DocumentKind::XML;
}

void MarkupPass::xmlDeclaration(const Token &island)
{
    // The XML declaration is the one island whose content a charset option
    // may touch: its encoding pseudo-attribute.
    const QStringView declaration = island.span.in(m_text);
    // Requires whitespace right after "<?xml", so "<?xml-stylesheet" is no declaration.
    if (!island.closed || !declaration.startsWith(u"<?xml") || declaration.size() < 7 || !isHtmlWhitespace(declaration[5]))
        return;
    m_xmlDeclaration = island.span;
    // The first "encoding", matched case-sensitively.
    const qsizetype at = declaration.indexOf(QLatin1StringView("encoding"));
    // A PHP or ASP block inside cuts the declaration short at its own end
    // and may write the encoding itself: nothing in it is ours to edit.
    for (qsizetype i = 2; i < declaration.size(); ++i) {
        if (islandStartsAt(declaration, i)) {
            m_xmlDeclarationHoldsIsland = true;
            m_declared = m_declared || at >= 0;
            return;
        }
    }
    if (at < 0)
        return;
    // 8 is the length of "encoding". For `<?xml version="1.0" encoding='UTF-8'?>`, the value range
    // covers UTF-8 without its quotes.
    qsizetype i = at + 8;
    while (i < declaration.size() && isHtmlWhitespace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != u'=')
        return;
    ++i;
    while (i < declaration.size() && isHtmlWhitespace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != u'"' && declaration[i] != u'\''))
        return;
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    if (close < 0)
        return;
    m_declared = true;
    const Range value{island.span.begin + i + 1, island.span.begin + close};
    if (!m_o.IncludeCharset)
        return;
    if (!namesWindows1252(value.in(m_text)))
        m_edits.replace(value, kCharset);
    // Set even when the existing label is kept as written.
    m_declaresWindows1252 = true;
}

void MarkupPass::insertCharset(QStringList &notes)
{
    if (m_kind == DocumentKind::XML) {
        // Text that starts with "<?xml" but left no recorded declaration at 0 gets a note rather
        // than a second declaration.
        if (m_text.startsWith(u"<?xml") && m_xmlDeclaration.begin != 0) {
            notes << QStringLiteral("No charset was inserted: the XML declaration is not closed.");
            return;
        }
        if (m_xmlDeclarationHoldsIsland) {
            notes << QStringLiteral("No charset was inserted: the XML declaration holds a PHP or ASP block.");
            return;
        }
        // The encoding goes just before the "?>": `<?xml version="1.0"?>` becomes `<?xml
        // version="1.0" encoding="iso-8859-1"?>`.
        if (m_xmlDeclaration.begin == 0)
            m_edits.insert(m_xmlDeclaration.end - 2, QStringLiteral(" encoding=\"") + kCharset + u'"',
                           EditList::AttachLeft);
        else
            m_edits.insert(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"") + kCharset + QStringLiteral("\"?>\n"),
                           EditList::AttachLeft);
        m_declaresWindows1252 = true;
        return;
    }
    // After head if there is one, else after html, else after the doctype.
    const qsizetype at = m_afterHead >= 0 ? m_afterHead : m_afterHtml >= 0 ? m_afterHtml : m_afterDoctype;
    if (at < 0) {
        notes << QStringLiteral("No charset was inserted: the text has no <head>, <html> or doctype to put it after.");
        return;
    }
    const bool selfClose = m_xhtmlDoctype || m_o.SelfCloseVoidTags;
    QString tag = m_httpEquivDoctype
                      ? QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + kCharset + u'"'
                      : QStringLiteral("<meta charset=\"") + kCharset + u'"';
    tag += selfClose ? QStringLiteral(" />") : QStringLiteral(">");
    // When a LF follows the insertion point, the tag gets a line of its own with the next line's
    // indentation: "<head>\n  <title>" becomes "<head>\n  <meta charset=\"iso-8859-1\">\n
    // <title>".
    if (at < m_text.size() && m_text[at] == u'\n') {
        // On a line of its own, indented like the line that follows.
        qsizetype indent = at + 1;
        while (indent < m_text.size() && (m_text[indent] == u' ' || m_text[indent] == u'\t'))
            ++indent;
        tag = u'\n' + m_text.mid(at + 1, indent - at - 1).toString() + tag;
    }
    m_edits.insert(at, tag, EditList::AttachLeft);
    m_declaresWindows1252 = true;
}

void MarkupPass::startTag(const Token &tag)
{
    // An unclosed start tag gets no edit of any kind.
    if (!tag.closed)
        return;
    const QStringView name = tag.name.in(m_text);
    const bool foreign = tag.foreign;
    // Tags in svg or math content take no part in pre depth, script type, insertion points or meta
    // handling.
    if (!foreign) {
        if (nameIsOneOf(name, {"pre", "listing"}))
            ++m_preDepth;
        else if (nameIs(name, "script"))
            m_script = scriptType(m_text, tag);
        else if (nameIs(name, "head") && m_afterHead < 0)
            m_afterHead = tag.span.end;
        else if (nameIs(name, "html") && m_afterHtml < 0)
            m_afterHtml = tag.span.end;
        else if (nameIs(name, "meta")) {
            if (removeMetaTag(tag))
                return;
            charsetDeclaration(tag);
        }
    }

    if (m_o.Sonderzeichen != SonderzeichenMode::Ignore) {
        // Each attribute value is handled with the islands of the whole tag.
        for (const Attribute &a : tag.attributes) {
            if (a.hasValue)
                specialCharacters(a.value, tag.islands);
        }
    }
    if (m_o.LowercaseTags && html() && !foreign) {
        // An island that begins before the name's end means the name is part PHP, so it is left
        // alone.
        const bool nameHoldsIsland = std::any_of(tag.islands.begin(), tag.islands.end(),
                                                 [&](const Range &r) { return r.begin < tag.name.end; });
        if (!nameHoldsIsland && std::any_of(name.begin(), name.end(), isAsciiUpper))
            m_edits.replace(tag.name, asciiLower(name, m_lower));
        // svg and math keep their attributes' case (viewBox); only their own names change.
        const bool foreignRoot = nameIsOneOf(name, {"svg", "math"});
        for (const Attribute &a : tag.attributes) {
            const QStringView attributeName = a.name.in(m_text);
            if (!foreignRoot && isPlainAttributeName(attributeName)
                && std::any_of(attributeName.begin(), attributeName.end(), isAsciiUpper))
                m_edits.replace(a.name, asciiLower(attributeName, m_lower));
        }
    }
    if (m_o.SelfCloseVoidTags && html() && !foreign && !tag.selfClosing && isVoidElement(name)) {
        // The last character of the span is taken to be the ">". "<br>" becomes "<br />", and "<br
        // >" gets only the "/".
        const qsizetype close = tag.span.end - 1;
        m_edits.insert(close, isHtmlWhitespace(m_text[close - 1]) ? QStringView(u"/") : QStringView(u" /"),
                       EditList::AttachRight);
    }
    if (m_o.QuoteAttributeValues) {
        for (const Attribute &a : tag.attributes) {
            // An unquoted empty value ("d=>") has nothing to quote.
            if (!a.hasValue || a.quote == u'"' || (!a.quote && a.value.isEmpty()) || a.value.in(m_text).contains(u'"'))
                continue;
            if (a.quote == u'\'') {
                m_edits.replace({a.value.begin - 1, a.value.begin}, u"\"");
                m_edits.replace({a.value.end, a.value.end + 1}, u"\"");
            } else {
                m_edits.insert(a.value.begin, u"\"", EditList::AttachLeft);
                m_edits.insert(a.value.end, u"\"", EditList::AttachLeft);
            }
        }
    }
}

void MarkupPass::endTag(const Token &tag)
{
    if (!tag.closed)
        return;
    const QStringView name = tag.name.in(m_text);
    // Lowered only while positive, so a stray end tag cannot make the depth negative.
    if (!tag.foreign && m_preDepth > 0 && nameIsOneOf(name, {"pre", "listing"}))
        --m_preDepth;
    // An end tag that holds an island keeps its case.
    if (m_o.LowercaseTags && html() && !tag.foreign && !tag.holdsIsland
        && std::any_of(name.begin(), name.end(), isAsciiUpper))
        m_edits.replace(tag.name, asciiLower(name, m_lower));
}

} // namespace

bool namesWindows1252(QStringView label)
{
    // The labels the WHATWG Encoding Standard maps to windows-1252.
    return nameIsOneOf(label.trimmed(), {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819",
                                         "iso-8859-1", "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1",
                                         "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
                                         "x-cp1252"});
}

MarkupResult applyMarkupOptions(QStringView text, const ConversionOptions &options, DocumentKind kind,
                                DocumentCharset charset)
{
    // Each call builds a fresh pass, so no state carries over between documents.
    return MarkupPass(text, options, kind, charset).run();
}

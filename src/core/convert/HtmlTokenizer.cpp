/*
 * Splits HTML or XML text into tokens: text, start and end tags with their attribute ranges,
 * comments, declarations, CDATA, the content of raw-text elements, and "<?" or "<%" islands. Every
 * token is recorded as ranges into the text. next() reads one token per call from m_pos and hands
 * anything that starts with "<" to readTag or readMarkupDeclaration. An island met inside a tag,
 * comment or raw text is skipped whole and noted on the token. After each complete tag,
 * trackElements updates a stack of open svg and math elements and may set m_raw, so the next call
 * returns that element's content as one RawText token. In XML mode nothing is tracked, so nothing
 * becomes raw text or foreign.
 */
#include "core/convert/HtmlTokenizer.h"

#include "core/convert/Islands.h"

#include <atomic>

namespace {

// Counts the tokenizers constructed in the process, for runCount(); being atomic, it counts each
// of several concurrent constructions.
std::atomic<qint64> g_runs{0};

// The HTML whitespace set: space, LF, tab, FF and CR.
bool isSpace(QChar ch)
{
    const char16_t c = ch.unicode();
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\f' || c == u'\r';
}

// Only ASCII letters can open a tag name.
bool isAlpha(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}


// HTML start tags that end foreign content when they appear inside it.
bool breaksOutOfForeignContent(const Token &token, QStringView text)
{
    // These start tags, and a font with color, face or size, close all open foreign content when
    // they appear inside it; a plain `<font>` stays foreign.
    const QStringView name = token.name.in(text);
    if (nameIsOneOf(name, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt",
                       "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li",
                       "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span",
                       "strong", "strike", "sub", "sup", "table", "tt", "u", "ul", "var"}))
        return true;
    if (!nameIs(name, "font"))
        return false;
    for (const Attribute &attribute : token.attributes) {
        if (nameIsOneOf(attribute.name.in(text), {"color", "face", "size"}))
            return true;
    }
    return false;
}

} // namespace

// Folds ASCII case only, so "DIV" equals "div" while non-ASCII letters must match exactly; names
// of different length return false at once.
bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

// `lowercase` must be a NUL-terminated, lowercase ASCII text, and only `a` is folded. The NUL test
// in the loop stops reading when the literal is shorter than `a`. The final test rejects a shorter
// `a`: "di" against "div" finds 'v' where the end should be.
bool equalsIgnoringAsciiCase(QStringView a, const char *lowercase)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (lowercase[i] == 0 || x != char16_t(uchar(lowercase[i])))
            return false;
    }
    return lowercase[a.size()] == 0;
}

// The text is held as a view and must outlive the tokenizer.
HtmlTokenizer::HtmlTokenizer(QStringView text, bool xml)
    : m_text(text)
    , m_xml(xml)
{
    ++g_runs;
}

qint64 HtmlTokenizer::runCount()
{
    return g_runs.load();
}

// Records the island's range on the token and returns the position after it. An island with no end
// also marks the token unclosed, which keeps a tag holding it from updating the open elements.
qsizetype HtmlTokenizer::skipIsland(Token &token, qsizetype at)
{
    const IslandEnd end = scanIsland(m_text, at);
    token.islands.append({at, end.end});
    token.holdsIsland = true;
    if (!end.closed)
        token.closed = false;
    return end.end;
}

bool HtmlTokenizer::next(Token &token)
{
    // The token is reused across calls, so every per-token field is reset here; each path below
    // sets kind and span.
    token.attributes.clear();
    token.islands.clear();
    token.closed = true;
    token.selfClosing = false;
    token.foreign = false;
    token.holdsIsland = false;
    token.name = {};

    const QStringView text = m_text;
    const qsizetype n = text.size();
    // The content of a raw-text element, unless it is empty.
    if (m_raw != Raw::None) {
        // Empty content, as in `<script></script>`, produces no token, and the call goes on to
        // read the end tag.
        readRawText(token);
        if (!token.span.isEmpty())
            return true;
    }
    if (m_pos >= n)
        return false;

    const qsizetype at = m_pos;
    // After "<", a "?" or "%" starts an island token and a letter, or "/" and a letter, starts a
    // tag. A "!", or "/" and any other character, starts a declaration, and anything else is text.
    // A "</" at the very end of the text is text.
    if (text[at] == u'<' && at + 1 < n) {
        const char16_t c = text[at + 1].unicode();
        if (c == u'?' || c == u'%') {
            const IslandEnd end = scanIsland(text, at);
            token.kind = TokenKind::Island;
            token.span = {at, end.end};
            token.closed = end.closed;
            m_pos = end.end;
            return true;
        }
        if (isAlpha(c) || (c == u'/' && at + 2 < n && isAlpha(text[at + 2]))) {
            readTag(token, at);
            return true;
        }
        if (c == u'!' || (c == u'/' && at + 2 < n)) {
            readMarkupDeclaration(token, at);
            return true;
        }
    }

    // Text up to the next "<" that starts something.
    qsizetype p = at + 1;
    // The scan starts one past `at`, so a "<" that started nothing is part of the text. It stops
    // at each "<" using the tests above; a "<" as the last character, or "</" as the last two,
    // stays inside the text.
    for (;;) {
        p = text.indexOf(u'<', p);
        if (p < 0 || p + 1 >= n) {
            p = n;
            break;
        }
        const char16_t c = text[p + 1].unicode();
        if (isAlpha(c) || c == u'!' || (c == u'/' && p + 2 < n) || c == u'?' || c == u'%')
            break;
        ++p;
    }
    token.kind = TokenKind::Text;
    token.span = {at, p};
    // Text inside svg or math, outside their integration points, is marked foreign.
    token.foreign = inForeignContent();
    m_pos = p;
    return true;
}

void HtmlTokenizer::readTag(Token &token, qsizetype at)
{
    const QStringView text = m_text;
    const qsizetype n = text.size();
    const bool end = text[at + 1] == u'/';
    token.kind = end ? TokenKind::EndTag : TokenKind::StartTag;
    qsizetype i = at + (end ? 2 : 1);

    // Steps over an island, or one character.
    auto step = [&](qsizetype p) { return islandStartsAt(text, p) ? skipIsland(token, p) : p + 1; };

    // The name runs up to a blank, "/" or ">" and may contain islands, which are stepped over
    // whole so a ">" inside one does not end the tag.
    token.name.begin = i;
    while (i < n && !isSpace(text[i]) && text[i] != u'/' && text[i] != u'>')
        i = step(i);
    token.name.end = i;

    // Each round skips blanks and then finds an island, the closing ">", "/>", a lone "/"
    // (skipped), or the start of an attribute. `done` stays false only when the text runs out
    // before ">".
    bool done = false;
    while (!done) {
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n)
            break;
        const char16_t c = text[i].unicode();
        if (islandStartsAt(text, i)) {
            i = skipIsland(token, i);
            continue;
        }
        if (c == u'>') {
            ++i;
            done = true;
            break;
        }
        if (c == u'/') {
            if (i + 1 < n && text[i + 1] == u'>') {
                token.selfClosing = true;
                i += 2;
                done = true;
                break;
            }
            ++i;
            continue;
        }

        Attribute attribute;
        // The island count before the attribute shows afterwards whether the attribute itself held
        // one.
        const qsizetype islandsBefore = token.islands.size();
        attribute.name.begin = i;
        ++i; // even "=" starts a name here
        while (i < n && !isSpace(text[i]) && text[i] != u'/' && text[i] != u'>' && text[i] != u'=')
            i = step(i);
        attribute.name.end = i;
        // Blanks may stand on both sides of "="; without "=", the attribute has no value and `i`
        // stays at the end of its name.
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (j < n && text[j] == u'=') {
            attribute.hasValue = true;
            i = j + 1;
            while (i < n && isSpace(text[i]))
                ++i;
            // A quoted value runs to the matching quote, stepping over islands, so a quote inside
            // one does not end it; with no closing quote it runs to the end of the text. For
            // `title='a"b'` the value is `a"b`.
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const char16_t quote = text[i].unicode();
                attribute.quote = quote;
                attribute.value.begin = ++i;
                while (i < n && text[i] != quote)
                    i = step(i);
                attribute.value.end = std::min(i, n);
                if (i < n)
                    ++i;
            } else {
                // An unquoted value ends only at a blank or ">", so "/" belongs to it: `<a
                // href=/x/>` gives the value "/x/" and is not self-closing.
                attribute.value.begin = i;
                while (i < n && !isSpace(text[i]) && text[i] != u'>')
                    i = step(i);
                attribute.value.end = std::min(i, n);
            }
        }
        attribute.holdsIsland = token.islands.size() > islandsBefore;
        token.attributes.append(attribute);
    }
    // A tag cut off by the end of the text spans to the end and stays unclosed. Only a closed tag
    // updates the open elements, so a truncated `<script` starts no raw text.
    i = std::min(i, n);
    token.span = {at, i};
    if (!done)
        token.closed = false;
    m_pos = i;
    if (token.closed)
        trackElements(token);
}

void HtmlTokenizer::readMarkupDeclaration(Token &token, qsizetype at)
{
    const QStringView text = m_text;
    const qsizetype n = text.size();
    token.kind = TokenKind::Declaration;

    // Up to and including `terminator`, stepping over islands.
    auto until = [&](qsizetype i, QStringView terminator) {
        // Islands are skipped whole, so a terminator inside one does not count. With no
        // terminator, the token is unclosed and ends at the end of the text.
        while (i < n) {
            if (islandStartsAt(text, i))
                i = skipIsland(token, i);
            else if (text.mid(i, terminator.size()) == terminator)
                return i + terminator.size();
            else
                ++i;
        }
        token.closed = false;
        return n;
    };

    qsizetype end;
    // `at + 2` is in range, because next() comes here with "</" only when a character follows.
    if (text[at + 1] == u'/') {
        // "</>" is dropped; "</" before anything else is a bogus comment.
        end = text[at + 2] == u'>' ? at + 3 : until(at + 2, u">");
    } else if (text.mid(at, 4) == u"<!--") {
        token.kind = TokenKind::Comment;
        const qsizetype i = at + 4;
        // "<!-->" and "<!--->" close at once.
        if (i < n && text[i] == u'>')
            end = i + 1; // <!-->
        else if (i + 1 < n && text[i] == u'-' && text[i + 1] == u'>')
            end = i + 2; // <!--->
        else {
            // Ends at the first "-->" or "--!>".
            end = n;
            // The comment stays unclosed until a terminator is found.
            token.closed = false;
            for (qsizetype p = i; p < n;) {
                if (islandStartsAt(text, p)) {
                    p = skipIsland(token, p);
                    continue;
                }
                if (text[p] == u'-' && p + 2 < n && text[p + 1] == u'-') {
                    if (text[p + 2] == u'>') {
                        end = p + 3;
                        token.closed = true;
                        break;
                    }
                    if (text[p + 2] == u'!' && p + 3 < n && text[p + 3] == u'>') {
                        end = p + 4;
                        token.closed = true;
                        break;
                    }
                }
                ++p;
            }
        }
    } else if (text.mid(at, 9) == u"<![CDATA[" && (m_xml || inForeignContent())) {
        token.kind = TokenKind::CData;
        end = until(at + 9, u"]]>");
    } else {
        end = until(at + 2, u">");
    }
    token.span = {at, end};
    // Comments and declarations take the foreign flag of the place where they stand but never
    // change the open elements.
    token.foreign = inForeignContent();
    m_pos = end;
}

// Inside one of these, start tags other than svg and math are HTML again and are not pushed.
bool HtmlTokenizer::isIntegrationPoint(QStringView element)
{
    // svg's and math's, whose names do not meet.
    return nameIsOneOf(element, {"foreignobject", "desc", "title", "annotation-xml", "mi", "mo", "mn", "ms", "mtext"});
}

bool HtmlTokenizer::inForeignContent() const
{
    // Foreign only when some svg or math element is open and the innermost open one is not an
    // integration point.
    return !m_foreign.isEmpty() && !isIntegrationPoint(m_foreign.constLast());
}

void HtmlTokenizer::trackElements(Token &token)
{
    // XML has no foreign or raw-text elements to track.
    if (m_xml)
        return;
    const QStringView name = token.name.in(m_text);
    // The size tests rule out other lengths before the name comparison.
    const bool root = (name.size() == 3 && nameIs(name, "svg")) || (name.size() == 4 && nameIs(name, "math"));
    if (token.kind == TokenKind::StartTag) {
        // An svg or math start tag in HTML, or at an integration point, opens foreign content
        // unless it is self-closing, and is not itself marked foreign; any other tag there is HTML
        // and pushes nothing. Inside foreign content, a tag that breaks out clears the whole
        // stack; any other tag is foreign and is pushed unless self-closing. In `<svg><p>`, the p
        // clears the stack and is HTML again.
        if (m_foreign.isEmpty() || (isIntegrationPoint(m_foreign.constLast()) && root)) {
            if (root && !token.selfClosing)
                m_foreign.append(name);
        } else if (isIntegrationPoint(m_foreign.constLast())) {
            // HTML inside svg's foreignObject or math's text elements.
        } else if (breaksOutOfForeignContent(token, m_text)) {
            m_foreign.clear();
        } else {
            token.foreign = true;
            if (!token.selfClosing)
                m_foreign.append(name);
        }
        // Raw text starts only for HTML elements, so a style inside svg is read as markup, while a
        // script inside foreignObject is raw.
        if (!token.foreign && !root)
            startRawText(token, name);
        return;
    }
    // An end tag closes the innermost open foreign element of its name and
    // everything inside it.
    for (qsizetype k = m_foreign.size() - 1; k >= 0; --k) {
        if (equalsIgnoringAsciiCase(m_foreign[k], name)) {
            // Closing the outermost entry (k == 0) returns to HTML, so that end tag is not
            // foreign. An end tag that matches nothing keeps the current state: `</div>` inside
            // svg is foreign.
            token.foreign = k > 0;
            m_foreign.resize(k);
            return;
        }
    }
    token.foreign = inForeignContent();
}

void HtmlTokenizer::startRawText(const Token &token, QStringView name)
{
    // Every start tag is asked; lengths are compared first, as most tags
    // (p, a, li, td, div, span) share none with these. Comparing names
    // straight away took 12% of a 10 MB page's symbol scan.
    static constexpr struct
    {
        const char *name;
        // Must equal the length of `name`; only entries of equal length reach nameIs.
        qsizetype length;
        Raw raw;
    } elements[] = {{"script", 6, Raw::Script},      {"style", 5, Raw::RawText},     {"xmp", 3, Raw::RawText},
                    {"iframe", 6, Raw::RawText},     {"noembed", 7, Raw::RawText},   {"noframes", 8, Raw::RawText},
                    {"title", 5, Raw::Escapable},    {"textarea", 8, Raw::Escapable}, {"plaintext", 9, Raw::Plaintext}};
    for (const auto &element : elements) {
        if (name.size() == element.length && nameIs(name, element.name)) {
            m_raw = element.raw;
            // readRawText looks for an end tag with this name and gives the content token this
            // name too.
            m_rawElement = token.name;
            return;
        }
    }
}

void HtmlTokenizer::readRawText(Token &token)
{
    const qsizetype from = m_pos;
    bool closed = true;
    qsizetype end = m_text.size();
    switch (m_raw) {
    case Raw::Script:
        // Only this path returns islands as a list, so holdsIsland is set from that list;
        // findEndTag records islands through skipIsland, which sets the flag itself.
        end = endOfScriptData(m_text, from, token.islands, closed);
        token.holdsIsland = !token.islands.isEmpty();
        break;
    case Raw::RawText:
    case Raw::Escapable:
        end = findEndTag(token, from, m_rawElement.in(m_text), closed);
        break;
    // plaintext has no end tag, so its content is the rest of the text; Raw::None does not arrive
    // here, since next() tests m_raw first.
    case Raw::Plaintext:
    case Raw::None:
        break;
    }
    token.kind = TokenKind::RawText;
    token.name = m_rawElement;
    token.span = {from, end};
    token.closed = closed;
    // Cleared so that the next call reads the end tag, or ends at the end of the text, the normal
    // way.
    m_raw = Raw::None;
    m_pos = end;
}

namespace {

// Whether "</name" or "<name" (with `slash`) followed by a blank, "/" or ">"
// stands at `p`.
bool tagAt(QStringView text, qsizetype p, QStringView name, bool slash)
{
    // For "</STYLE >" at p with the name "style", the name is compared from p + 2 and the blank at
    // p + 7 ends it. A name with nothing after it at the end of the text does not match.
    const qsizetype start = p + (slash ? 2 : 1);
    const qsizetype after = start + name.size();
    if (after >= text.size() || (slash && text[p + 1] != u'/'))
        return false;
    if (!equalsIgnoringAsciiCase(text.mid(start, name.size()), name))
        return false;
    const char16_t c = text[after].unicode();
    return isSpace(c) || c == u'/' || c == u'>';
}

} // namespace

qsizetype HtmlTokenizer::findEndTag(Token &token, qsizetype from, QStringView name, bool &closed)
{
    const QStringView text = m_text;
    // Scans "<" by "<", stepping over islands so an end tag inside one does not end the element.
    // It returns the position of the "<" so that next() reads the end tag as a tag; with none
    // found, the rest of the text is content and the token is unclosed.
    for (qsizetype p = from;;) {
        p = text.indexOf(u'<', p);
        if (p < 0)
            break;
        if (islandStartsAt(text, p)) {
            p = skipIsland(token, p);
            continue;
        }
        if (tagAt(text, p, name, true))
            return p;
        ++p;
    }
    closed = false;
    return text.size();
}

qsizetype endOfScriptData(QStringView text, qsizetype from, QList<Range> &islands, bool &closed)
{
    // The script data states: "<!--" escapes, "<script" inside an escape
    // escapes twice, and only an unescaped or singly escaped "</script"
    // ends the element.
    static constexpr QStringView script(u"script");
    const qsizetype n = text.size();
    // Islands are only added to `islands` here; the caller marks the token.
    auto skipIsland = [&](qsizetype at) {
        const IslandEnd end = scanIsland(text, at);
        islands.append({at, end.end});
        return end.end;
    };
    closed = true;
    // For `<!-- <script> x </script> --></script>`, the state goes to Escaped at "<!--", to
    // DoubleEscaped at "<script", back to Escaped at its "</script", and to Data at "-->"; the
    // last "</script" then ends the element.
    enum { Data, Escaped, DoubleEscaped } state = Data;
    // The dashes just before the current character; "<!--" leaves it at 2, so "<!-->" returns to
    // Data at once.
    int dashes = 0;
    qsizetype p = from;
    while (p < n) {
        if (state == Data) {
            p = text.indexOf(u'<', p);
            if (p < 0)
                break;
            if (islandStartsAt(text, p)) {
                p = skipIsland(p);
            } else if (tagAt(text, p, script, true)) {
                return p;
            } else if (text.mid(p, 4) == u"<!--") {
                state = Escaped;
                dashes = 2;
                p += 4;
            } else {
                ++p;
            }
            continue;
        }
        const char16_t c = text[p].unicode();
        if (c == u'-') {
            ++dashes;
            ++p;
            continue;
        }
        // A "-->" leaves either escape state, and any character other than "-" clears the dash
        // count.
        if (c == u'>' && dashes >= 2) {
            state = Data;
        } else if (c == u'<') {
            if (islandStartsAt(text, p)) {
                p = skipIsland(p);
                dashes = 0;
                continue;
            }
            if (tagAt(text, p, script, true)) {
                // In the doubly escaped state a "</script" only drops back to Escaped; the 8
                // characters skipped are "</script".
                if (state == Escaped)
                    return p;
                state = Escaped;
                p += 8;
                dashes = 0;
                continue;
            }
            // The 7 characters skipped are "<script".
            if (state == Escaped && tagAt(text, p, script, false)) {
                state = DoubleEscaped;
                p += 7;
                dashes = 0;
                continue;
            }
        }
        dashes = 0;
        ++p;
    }
    closed = false;
    return n;
}

QList<TokenSpan> tokenSpans(QStringView text, bool xml)
{
    // Runs a fresh tokenizer to the end with one reused Token, keeping only each token's kind and
    // span.
    QList<TokenSpan> spans;
    HtmlTokenizer tokenizer(text, xml);
    Token token;
    while (tokenizer.next(token))
        spans.append({token.kind, token.span});
    return spans;
}

// Tries the names in order; an empty list gives false.
bool nameIsOneOf(QStringView name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (nameIs(name, candidate))
            return true;
    }
    return false;
}

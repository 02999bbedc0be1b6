/*
 * Re-indents well-formed XML by copying the original bytes and rewriting only the whitespace
 * between markup. formatXml first sends UTF-16 text through a UTF-8 round trip, then has checkXml
 * confirm well-formedness and collect the elements declared mixed or ANY. elementFlags walks the
 * text once with Lexer and records, for each start tag in order, whether the element holds text or
 * children or must be kept. A second Lexer pass over the same bytes counts start tags the same way
 * to find each element's flags, drops whitespace-only text, and writes line ends and indentation,
 * copying kept elements verbatim. Output goes to the sink in pieces of about a megabyte, or stays
 * whole in the result.
 */
#include "core/xml/XmlFormat.h"

#include "core/files/TextEncoding.h"

#include <cstring>
#include <vector>

namespace {

// The four characters XML counts as whitespace; every other byte, non-ASCII ones included, is not.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// EmptyTag is a self-closed `<a/>`, which opens no element; Markup is every other construct that
// starts with '<' and is not a tag.
enum class Token { Text, Markup, StartTag, EmptyTag, EndTag };

// Splits well-formed XML into text, tags and other markup (comments, PIs,
// CDATA, the DOCTYPE). Only well-formed input reaches it, so it looks for
// ends and never reports a fault.
class Lexer
{
public:
    explicit Lexer(const QByteArray &text)
        : m_at(text.constData())
        , m_end(text.constData() + text.size())
    {
    }

    bool atEnd() const { return m_at >= m_end; }

    Token next(const char *&start, const char *&stop)
    {
        // start and stop bracket the token's bytes; text runs from here to the next '<' or to the
        // end.
        start = m_at;
        if (*m_at != '<') {
            const void *lt = std::memchr(m_at, '<', size_t(m_end - m_at));
            m_at = lt ? static_cast<const char *>(lt) : m_end;
            stop = m_at;
            return Token::Text;
        }
        Token kind = Token::Markup;
        // "<!--" and "<![CDATA[" are tested before plain "<!", which would match them too.
        if (startsWith("<?"))
            skipPast("?>");
        else if (startsWith("<!--"))
            skipPast("-->");
        else if (startsWith("<![CDATA["))
            skipPast("]]>");
        else if (startsWith("<!"))
            skipDoctype();
        else if (startsWith("</")) {
            skipTag();
            kind = Token::EndTag;
        } else {
            skipTag();
            // skipTag leaves m_at just past '>', so m_at[-2] is the byte before it: '/' for
            // `<a/>`.
            kind = m_at[-2] == '/' ? Token::EmptyTag : Token::StartTag;
        }
        stop = m_at;
        return kind;
    }

private:
    bool startsWith(const char *prefix) const
    {
        const size_t length = std::strlen(prefix);
        return size_t(m_end - m_at) >= length && std::memcmp(m_at, prefix, length) == 0;
    }

    void skipPast(const char *terminator)
    {
        const size_t length = std::strlen(terminator);
        const char *found = nullptr;
        // The scan starts past the two bytes every caller's opening has; memchr jumps to each
        // candidate first byte of the terminator and memcmp confirms the rest. Without a
        // terminator the token runs to the end.
        for (const char *p = m_at + 2; p + length <= m_end; ++p) {
            p = static_cast<const char *>(std::memchr(p, terminator[0], size_t(m_end - p)));
            if (!p)
                break;
            if (size_t(m_end - p) >= length && std::memcmp(p, terminator, length) == 0) {
                found = p;
                break;
            }
        }
        m_at = found ? found + length : m_end;
    }

    void skipQuoted()
    {
        // Called on the opening quote; an unclosed value runs to the end.
        const char quote = *m_at++;
        const void *close = std::memchr(m_at, quote, size_t(m_end - m_at));
        m_at = close ? static_cast<const char *>(close) + 1 : m_end;
    }

    // Up to the '>' outside quoted attribute values.
    void skipTag()
    {
        ++m_at;
        while (m_at < m_end) {
            const char c = *m_at;
            if (c == '"' || c == '\'')
                skipQuoted();
            else if (c == '>') {
                ++m_at;
                return;
            } else
                ++m_at;
        }
    }

    // The DOCTYPE with its internal subset, whose declarations, comments and
    // PIs may hold '>' and brackets of their own.
    void skipDoctype()
    {
        // Quoted identifiers and entity values may hold '>' or brackets, so they are skipped
        // whole; inside [ ] a '>' ends a declaration, and only one outside it ends the DOCTYPE.
        m_at += 2;
        bool inSubset = false;
        while (m_at < m_end) {
            const char c = *m_at;
            if (c == '"' || c == '\'')
                skipQuoted();
            else if (startsWith("<!--"))
                skipPast("-->");
            else if (startsWith("<?"))
                skipPast("?>");
            else if (c == '[') {
                inSubset = true;
                ++m_at;
            } else if (c == ']') {
                inSubset = false;
                ++m_at;
            } else if (c == '>' && !inSubset) {
                ++m_at;
                return;
            } else
                ++m_at;
        }
    }

    const char *m_at;
    const char *m_end;
};

// The element name of a start or empty tag.
QByteArray tagName(const char *start, const char *stop)
{
    // For `<a:b x="1">` the name is a:b: from after '<' to the first whitespace, '/' or '>'.
    const char *p = start + 1;
    while (p < stop && !isSpace(*p) && *p != '/' && *p != '>')
        ++p;
    return QByteArray(start + 1, p - start - 1);
}

// Whether a start tag says xml:space="preserve".
bool preservesSpace(const char *start, const char *stop)
{
    const char *p = start + 1;
    while (p < stop && !isSpace(*p) && *p != '/' && *p != '>')
        ++p;
    // Each round reads one attribute name, then its quoted value.
    while (p < stop) {
        while (p < stop && isSpace(*p))
            ++p;
        const char *name = p;
        while (p < stop && *p != '=' && !isSpace(*p) && *p != '>' && *p != '/')
            ++p;
        const QByteArrayView attribute(name, p - name);
        // Only '=' and whitespace should stand before the value's quote; a '>' here means the tag
        // has no more attributes.
        while (p < stop && *p != '"' && *p != '\'') {
            if (*p == '>')
                return false;
            ++p;
        }
        if (p >= stop)
            return false;
        const char quote = *p++;
        const char *value = p;
        while (p < stop && *p != quote)
            ++p;
        // Name and value are compared as written, prefix included.
        if (attribute == "xml:space" && QByteArrayView(value, p - value) == "preserve")
            return true;
        // Steps past the closing quote.
        ++p;
    }
    return false;
}

// An empty range counts as all whitespace.
bool allSpace(const char *start, const char *stop)
{
    for (const char *p = start; p < stop; ++p) {
        if (!isSpace(*p))
            return false;
    }
    return true;
}

// What the first pass learns of each element, in the order of their start
// tags: whether its whitespace may change.
enum ElementFlag : unsigned char { HasText = 1, HasChild = 2, Keep = 4 };

// Index 0 stands for the top level (the prolog, or a selection's content).
std::vector<unsigned char> elementFlags(const QByteArray &text, const QSet<QByteArray> &mixedElements)
{
    // open holds the flags indices of the elements still open, starting with the top level at 0.
    std::vector<unsigned char> flags(1, 0);
    std::vector<size_t> open(1, 0);
    Lexer lexer(text);
    const char *start = nullptr;
    const char *stop = nullptr;
    while (!lexer.atEnd()) {
        const Token token = lexer.next(start, stop);
        // parent is updated before flags grows, since push_back may move the vector and leave this
        // reference dangling.
        unsigned char &parent = flags[open.back()];
        switch (token) {
        case Token::Text:
            if (!allSpace(start, stop))
                parent |= HasText;
            break;
        case Token::Markup:
            // CDATA is text; comments, PIs and the DOCTYPE are nodes of their own.
            parent |= std::strncmp(start, "<![CDATA[", 9) == 0 ? HasText : HasChild;
            break;
        case Token::StartTag:
        case Token::EmptyTag: {
            parent |= HasChild;
            unsigned char own = 0;
            if (preservesSpace(start, stop)
                || (!mixedElements.isEmpty() && mixedElements.contains(tagName(start, stop))))
                own = Keep;
            // Flags are pushed in start-tag order, so the nth start or empty tag has index n;
            // formatXml counts tags the same way to look them up.
            flags.push_back(own);
            // An empty tag has no content and is never pushed on open.
            if (token == Token::StartTag)
                open.push_back(flags.size() - 1);
            break;
        }
        case Token::EndTag:
            // Well-formed input keeps this stack from dropping the top level.
            open.pop_back();
            break;
        }
    }
    return flags;
}

// Whitespace in this element's content is no text of the document.
bool formats(unsigned char flags)
{
    // `<a><b/></a>` has only HasChild and is formatted; `<a>x<b/></a>` has HasText and `<a>  </a>`
    // has no child, so both are kept.
    return (flags & HasChild) && !(flags & (HasText | Keep));
}

// Whichever of LF or CR comes first decides: "a\r\nb" gives cr 1 before LF 2, so CR LF; a text
// with neither gets LF.
QByteArray firstLineEnd(const QByteArray &text)
{
    const qsizetype at = text.indexOf('\n');
    const qsizetype cr = text.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return cr + 1 < text.size() && text[cr + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
    return "\n";
}

} // namespace

XmlFormatResult formatXml(const QByteArray &text, XmlInput input, const XmlFormatOptions &options,
                          const XmlSink &write)
{
    XmlFormatResult result;
    if (input == XmlInput::Document && hasUtf16Mark(text)) {
        // Markup is not ASCII bytes in UTF-16: formatted as UTF-8, then back.
        const TextEncoding encoding = text.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        // Formatted without a sink, so the whole UTF-8 result can be re-encoded before the sink
        // gets it in one piece.
        result = formatXml(decodeText(text, encoding).toUtf8(), XmlInput::Utf8, options);
        if (result.ok) {
            result.text = encodeText(decodeUtf8Exactly(result.text), encoding);
            if (write && !write(result.text))
                result.written = false;
        }
        return result;
    }
    // A first '<' beside a zero byte is UTF-16 without a mark, whose markup is not single ASCII
    // bytes.
    if (input == XmlInput::Document && (text.startsWith(QByteArray("<\0", 2)) || text.startsWith(QByteArray("\0<", 2)))) {
        result.check.reason = QStringLiteral("UTF-16 without a byte-order mark is not read; add one");
        return result;
    }
    // Besides the verdict, the check supplies the mixed and ANY elements elementFlags needs.
    result.check = checkXml(text, input);
    if (!result.check.ok)
        return result;
    result.ok = true;

    QByteArray &out = result.text;
    // Handed on a piece at a time, the formatted text never stands whole
    // beside the original.
    constexpr qsizetype kPiece = 1 << 20;
    // Writes only with a sink, once out reaches atLeast, and only while no earlier piece was
    // refused; flush(0) hands on whatever is left.
    auto flush = [&](qsizetype atLeast) {
        if (!write || out.size() < atLeast || !result.written)
            return;
        result.written = write(out);
        out.resize(0);
    };
    // With a sink, out holds one piece plus the overshoot of the last token; without one, the
    // whole text plus room for added indentation.
    out.reserve(write ? kPiece + kPiece / 8 : text.size() + text.size() / 8);

    // Leading and trailing whitespace (and a UTF-8 byte-order mark) stay.
    qsizetype first = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    qsizetype last = text.size();
    while (last > first && isSpace(text[last - 1]))
        --last;
    // A view into text without a copy; text outlives it.
    const QByteArray body = QByteArray::fromRawData(text.constData() + first, last - first);

    const std::vector<unsigned char> flags = elementFlags(body, result.check.mixedElements);
    out.append(text.constData(), first);
    // A fragment whose top level holds text, or no element, has content everywhere, so it is
    // copied unchanged.
    if (!formats(flags[0]) && input == XmlInput::Fragment) {
        // Text among the selection's elements: all of it is content.
        out.append(body);
        out.append(text.constData() + last, text.size() - last);
        flush(0);
        return result;
    }

    // Linearize writes no line end and no indentation, so whitespace between markup simply
    // disappears.
    const QByteArray lineEnd = options.linearize ? QByteArray() : firstLineEnd(text) + options.baseIndent;
    int depth = 0;        // formatted elements open
    int keptDepth = 0;    // elements open inside one whose content is copied
    size_t element = 0;   // the last start tag's index into flags
    // No line break goes before the first token, which follows the copied leading whitespace
    // directly.
    bool startOfBody = true;
    auto newLine = [&] {
        if (startOfBody || options.linearize)
            return;
        out.append(lineEnd);
        for (int i = 0; i < depth; ++i)
            out.append(options.indentUnit);
    };

    Lexer lexer(body);
    const char *start = nullptr;
    const char *stop = nullptr;
    while (!lexer.atEnd() && result.written) {
        const Token token = lexer.next(start, stop);
        // Counted before use, so the first tag gets index 1, since 0 stands for the top level.
        if (token == Token::StartTag || token == Token::EmptyTag)
            ++element;
        // Inside a kept element, everything is copied, nesting counted so its own end tag is
        // copied too: `<p>a<b>c</b></p>` goes 1, 2, 1, 0.
        if (keptDepth > 0) {
            out.append(start, stop - start);
            if (token == Token::StartTag)
                ++keptDepth;
            else if (token == Token::EndTag)
                --keptDepth;
            flush(kPiece);
            continue;
        }
        switch (token) {
        case Token::Text:
            // Only whitespace stands between markup here (checked above).
            continue;
        case Token::Markup:
        case Token::EmptyTag:
            newLine();
            break;
        case Token::StartTag:
            newLine();
            if (formats(flags[element]))
                ++depth;
            else
                keptDepth = 1;
            break;
        case Token::EndTag:
            // Lowered before the line break so the end tag lines up with its start tag: `<a>`,
            // then two spaces and `<b/>`, then `</a>` at the left.
            --depth;
            newLine();
            break;
        }
        out.append(start, stop - start);
        startOfBody = false;
        flush(kPiece);
    }
    // Trailing whitespace, skipped by body, is copied as it stood.
    out.append(text.constData() + last, text.size() - last);
    flush(0);
    return result;
}

#pragma once

#include "core/convert/EditList.h"

#include <QList>
#include <QStringView>

#include <initializer_list>

// A tokenizer for HTML as people write it, PHP included. It follows the
// HTML Standard's tokenizer (tags, attributes, comments, raw text, the
// escaped states of scripts, foreign content) but builds no tree, keeps
// every position, and recognises PHP and ASP islands in every state. The
// spans of the tokens it returns follow each other without gap or overlap:
// joined, they are the text.
//
// It works on the working text of the clean-up, whose line ends are LF;
// all its syntax is ASCII, so positions are UTF-16 indexes with no copy.

enum class TokenKind : quint8 {
    Text,
    StartTag,
    EndTag,
    Comment,     // <!-- … -->
    Declaration, // <!DOCTYPE …>, other <!…>, </…> that is no end tag
    CData,       // <![CDATA[ … ]]> in foreign content and XML
    RawText,     // the content of script, style, title, textarea, …
    Island,      // PHP or ASP in text
};

struct Attribute
{
    Range name;
    Range value;           // without its quotes
    char16_t quote = 0;    // '"', '\'' or 0 for an unquoted value or none
    bool hasValue = false; // there is an "="
    bool holdsIsland = false;
};

struct Token
{
    TokenKind kind = TokenKind::Text;
    Range span;
    // The tag's name; for raw text, the name of the element it belongs to.
    Range name;
    // False when the construct runs to the end of the text unterminated.
    bool closed = true;
    bool selfClosing = false; // "/>"
    // Inside svg or math; their own start and end tags are not.
    bool foreign = false;
    bool holdsIsland = false;
    QList<Attribute> attributes;
    // The islands inside a tag, comment or raw text, in order.
    QList<Range> islands;
};

class HtmlTokenizer
{
public:
    // `xml`: no raw-text elements and no foreign content; CDATA sections
    // are recognised everywhere.
    explicit HtmlTokenizer(QStringView text, bool xml = false);

    // The next token, reusing `token`'s lists; false at the end of the text.
    bool next(Token &token);

    // How often a tokenizer (or the JavaScript lexer) was started in this
    // process: with every markup option off, the clean-up starts none.
    static qint64 runCount();

private:
    void readTag(Token &token, qsizetype at);
    void readMarkupDeclaration(Token &token, qsizetype at);
    void readRawText(Token &token);
    qsizetype findEndTag(Token &token, qsizetype from, QStringView name, bool &closed);
    qsizetype skipIsland(Token &token, qsizetype at);
    // Follows svg and math in and out and marks foreign tokens; starts raw text.
    void trackElements(Token &token);
    void startRawText(const Token &token, QStringView name);
    static bool isIntegrationPoint(QStringView element);
    bool inForeignContent() const;

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_xml = false;
    // The start tag whose content is raw text, waiting to be read.
    Range m_rawElement;
    enum class Raw { None, Script, RawText, Escapable, Plaintext } m_raw = Raw::None;
    // Open foreign elements (svg, math and what they hold), by name; when
    // one is an integration point, what it holds is HTML again.
    QList<QStringView> m_foreign;
};

// Where the content of a script element that starts at `from` ends: at the
// "</script" that ends it under HTML's escaped and double-escaped rules, or
// at the end of the text (`closed` false). Islands met go to `islands`.
qsizetype endOfScriptData(QStringView text, qsizetype from, QList<Range> &islands, bool &closed);

// Every token's kind and span, for tests and tools.
struct TokenSpan
{
    TokenKind kind;
    Range span;
};
QList<TokenSpan> tokenSpans(QStringView text, bool xml = false);

// ASCII-case-insensitive equality, as HTML compares names.
bool equalsIgnoringAsciiCase(QStringView a, QStringView b);
// The same against a lowercase ASCII name, without measuring it first.
bool equalsIgnoringAsciiCase(QStringView a, const char *lowercase);
inline bool nameIs(QStringView name, const char *lowercase)
{
    return equalsIgnoringAsciiCase(name, lowercase);
}
// Whether `name` is one of the lowercase ASCII `names`, in any case.
bool nameIsOneOf(QStringView name, std::initializer_list<const char *> names);

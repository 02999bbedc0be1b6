/*
 * Removes the comments of one script by first finding them all and only then deciding which ones
 * go. A Lexer walks the script from `script.begin` to `script.end` and records comment ranges; its
 * helpers for strings, regular expressions, template literals and islands all move the shared
 * position `i` and return false when they are unsure, and any false leaves the script without a
 * single edit. Each comment that kept() does not protect becomes a LocalEdit. For a script inside
 * HTML, keepsItsEnd() then checks that the element's end would not move. Only after every check
 * passes do the local edits reach the caller's EditList, in order.
 */
#include "core/convert/JsComments.h"

#include "core/convert/HtmlTokenizer.h"
#include "core/convert/Islands.h"

#include <QList>

namespace {

bool isLineTerminator(QChar ch)
{
    const char16_t c = ch.unicode();
    // These end a line comment, set lineStart, and make an open string or regular expression count
    // as unsure.
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

bool isJsSpace(QChar ch)
{
    const char16_t c = ch.unicode();
    // Blanks that are not line terminators; beyond ASCII, any Unicode space separator counts as
    // well.
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0xA0 || c == 0xFEFF
           || (c > 0x7F && QChar::category(c) == QChar::Separator_Space);
}

bool isIdentifierPart(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'$'
           || c == u'_' || c == u'\\' || (c > 0x7F && !isJsSpace(c) && !isLineTerminator(c));
}

// Words after which "/" starts a regular expression, not a division.
bool isOperatorKeyword(QStringView word)
{
    // The words are compared whole and case-sensitively: after "return" a "/" starts a regular
    // expression, but after "returned" or "Return" it is a division.
    static const QStringView words[] = {u"return", u"typeof", u"instanceof", u"in", u"of", u"new",
                                        u"delete", u"void", u"throw", u"case", u"do", u"else",
                                        u"yield", u"await"};
    for (const QStringView w : words) {
        if (word == w)
            return true;
    }
    return false;
}

struct Comment
{
    // From the first character of the comment marker; a line comment stops before its line
    // terminator.
    Range range;
    bool line = false;     // a "//", "<!--" or "-->" comment
    bool htmlLike = false; // "<!--" or "-->"
    bool holdsIsland = false;
    // Set only by blockComment, when a line terminator stands inside the comment.
    bool lineBreak = false;
};

// The lexer. It only has to find comments; everything else it steps over.
class Lexer
{
public:
    // `t` is the whole text, so every position stays a position in the document; scanning starts
    // at `script.begin` and never reads at or past `end` for its own tokens.
    Lexer(QStringView text, Range script, bool module)
        : t(text), end(script.end), i(script.begin), module(module)
    {
    }

    // False when unsure: something open at its line end or at the end.
    bool run(QList<Comment> &comments);

private:
    // What the last token leaves behind: Start at the beginning or right after "${", Value after
    // something that can end an expression, Operator otherwise. A "/" is a division only after
    // Value.
    enum class Before { Start, Value, Operator };

    bool at(QStringView s) const { return t.mid(i, s.size()) == s; }
    bool island(bool &holds);
    bool lineComment(QList<Comment> &comments, qsizetype prefix, bool htmlLike);
    bool blockComment(QList<Comment> &comments);
    bool quoted(char16_t quote);
    bool regularExpression();
    // From inside a template literal: true when it ended or reached "${".
    bool templateChars();

    QStringView t;
    qsizetype end;
    qsizetype i;
    bool module;
    Before before = Before::Start;
    bool lineStart = true;
    // One entry per open "${": the braces opened inside it.
    QList<int> substitutions;
};

bool Lexer::island(bool &holds)
{
    // scanIsland looks through the whole text rather than the script alone, so an island can end
    // past `end`; that counts as unsure, just as an unclosed island does. `holds` is set whether
    // or not the island closes.
    const IslandEnd e = scanIsland(t, i);
    holds = true;
    i = e.end;
    return e.closed && e.end <= end;
}

bool Lexer::lineComment(QList<Comment> &comments, qsizetype prefix, bool htmlLike)
{
    // `prefix` is the length of the marker: 2 for "//", 4 for "<!--" and 3 for "-->".
    Comment comment;
    comment.line = true;
    comment.htmlLike = htmlLike;
    const qsizetype start = i;
    i += prefix;
    while (i < end && !isLineTerminator(t[i])) {
        // An island is skipped whole, even across line ends, and the comment continues after it.
        // Reaching `end` without a line terminator is not a failure: the comment then ends with
        // the script.
        if (islandStartsAt(t, i)) {
            if (!island(comment.holdsIsland))
                return false;
        } else {
            ++i;
        }
    }
    comment.range = {start, i};
    comments.append(comment);
    return true;
}

bool Lexer::blockComment(QList<Comment> &comments)
{
    Comment comment;
    const qsizetype start = i;
    i += 2;
    for (;;) {
        if (i >= end)
            return false;
        if (islandStartsAt(t, i)) {
            if (!island(comment.holdsIsland))
                return false;
            continue;
        }
        if (t[i] == u'*' && i + 1 < end && t[i + 1] == u'/')
            break;
        if (isLineTerminator(t[i]))
            comment.lineBreak = true;
        ++i;
    }
    i += 2;
    comment.range = {start, i};
    comments.append(comment);
    // A block comment holding a line end works as a line end, so a "-->" that follows it is taken
    // to be at a line start.
    if (comment.lineBreak)
        lineStart = true;
    return true;
}

bool Lexer::quoted(char16_t quote)
{
    bool holds = false;
    for (++i; i < end;) {
        const char16_t c = t[i].unicode();
        if (c == u'\\') {
            // The escaped character is skipped, whatever it is: an escaped quote stays inside the
            // string, and a backslash before a line end continues the string onto the next line.
            i += 2;
        } else if (c == quote) {
            ++i;
            return true;
        } else if (isLineTerminator(c)) {
            // An unescaped line end inside a string means the lexer misread what came before it.
            return false;
        } else if (islandStartsAt(t, i)) {
            if (!island(holds))
                return false;
        } else {
            ++i;
        }
    }
    return false;
}

bool Lexer::regularExpression()
{
    // Inside a character class a "/" does not end the expression. For /[/]/g, "[" sets inClass,
    // the inner "/" is ignored, "]" clears it, the next "/" ends the expression, and "g" is taken
    // as a flag.
    bool inClass = false, holds = false;
    for (++i; i < end;) {
        const char16_t c = t[i].unicode();
        if (isLineTerminator(c))
            return false;
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (islandStartsAt(t, i)) {
            if (!island(holds))
                return false;
            continue;
        }
        ++i;
        if (c == u'[')
            inClass = true;
        else if (c == u']')
            inClass = false;
        else if (c == u'/' && !inClass) {
            while (i < end && isIdentifierPart(t[i]))
                ++i; // flags
            return true;
        }
    }
    return false;
}

bool Lexer::templateChars()
{
    // Called with `i` just after the opening backtick, or just after the "}" that closes a
    // substitution.
    bool holds = false;
    while (i < end) {
        const char16_t c = t[i].unicode();
        if (c == u'\\') {
            i += 2;
        } else if (c == u'`') {
            ++i;
            before = Before::Value;
            return true;
        } else if (c == u'$' && i + 1 < end && t[i + 1] == u'{') {
            // A zero brace count is pushed for the new substitution, and control returns to run(),
            // which lexes the expression inside like any other code.
            i += 2;
            substitutions.append(0);
            before = Before::Start;
            return true;
        } else if (islandStartsAt(t, i)) {
            if (!island(holds))
                return false;
        } else {
            ++i;
        }
    }
    return false;
}

bool Lexer::run(QList<Comment> &comments)
{
    // lineStart begins true. Blanks and comments leave it unchanged, so a "-->" after indentation
    // is still at a line start.
    while (i < end) {
        const char16_t c = t[i].unicode();
        const char16_t next = i + 1 < end ? t[i + 1].unicode() : 0;
        if (isLineTerminator(c)) {
            lineStart = true;
            ++i;
            continue;
        }
        if (isJsSpace(c)) {
            ++i;
            continue;
        }
        if (c == u'/' && next == u'/') {
            if (!lineComment(comments, 2, false))
                return false;
            continue;
        }
        if (c == u'/' && next == u'*') {
            if (!blockComment(comments))
                return false;
            continue;
        }
        // Outside modules "<!--" opens a line comment wherever it stands; "-->" does so only at a
        // line start.
        if (!module && c == u'<' && at(u"<!--")) {
            if (!lineComment(comments, 4, true))
                return false;
            continue;
        }
        if (!module && lineStart && c == u'-' && at(u"-->")) {
            if (!lineComment(comments, 3, true))
                return false;
            continue;
        }
        lineStart = false;

        if (islandStartsAt(t, i)) {
            bool holds = false;
            if (!island(holds))
                return false;
            // An island counts as a value, so a "/" after it is a division.
            before = Before::Value;
        } else if (c == u'\'' || c == u'"') {
            if (!quoted(c))
                return false;
            before = Before::Value;
        } else if (c == u'`') {
            ++i;
            if (!templateChars())
                return false;
        } else if (c == u'}' && !substitutions.isEmpty() && substitutions.constLast() == 0) {
            substitutions.removeLast();
            ++i;
            if (!templateChars())
                return false;
        } else if (c == u'/') {
            if (before == Before::Value) {
                ++i;
                before = Before::Operator;
            } else if (!regularExpression()) {
                return false;
            } else {
                before = Before::Value;
            }
        } else if (isIdentifierPart(c) && !(c >= u'0' && c <= u'9')) {
            const qsizetype start = i;
            while (i < end && isIdentifierPart(t[i]))
                ++i;
            before = isOperatorKeyword(t.mid(start, i - start)) ? Before::Operator : Before::Value;
        } else if ((c >= u'0' && c <= u'9') || (c == u'.' && next >= u'0' && next <= u'9')) {
            // `next | 0x20` matches both "x" and "X". An exponent sign is part of a number only
            // when the number is not hex: in "1e+5" the "+" belongs to the number, but in "0xe+1"
            // it is an operator.
            const bool hex = c == u'0' && (next | 0x20) == u'x';
            for (++i; i < end; ++i) {
                const char16_t d = t[i].unicode();
                const bool exponentSign =
                    !hex && (d == u'+' || d == u'-') && (t[i - 1] == u'e' || t[i - 1] == u'E');
                if (!(isIdentifierPart(d) || d == u'.' || exponentSign))
                    break;
            }
            before = Before::Value;
        } else if (c == u')' || c == u']') {
            ++i;
            before = Before::Value;
        } else if ((c == u'+' || c == u'-') && next == c) {
            i += 2; // postfix after a value, prefix otherwise
            // After a value, "++" or "--" is postfix and leaves Value. Anywhere else it is prefix,
            // and the operand follows.
            if (before != Before::Value)
                before = Before::Operator;
        } else {
            // The only place braces are counted, and only inside a substitution. Every other
            // character, such as "(", "=" or ",", leaves Operator.
            if (!substitutions.isEmpty()) {
                if (c == u'{')
                    ++substitutions.last();
                else if (c == u'}')
                    --substitutions.last();
            }
            ++i;
            before = Before::Operator;
        }
    }
    // A substitution still open at the script's end means the lexer is unsure.
    return substitutions.isEmpty();
}

// What a minifier keeps, and what holds PHP.
bool kept(QStringView text, const Comment &comment)
{
    // Checked first, so a comment that holds PHP is kept even when it is HTML-like.
    if (comment.holdsIsland)
        return true;
    if (comment.htmlLike)
        return false;
    const QStringView body = comment.range.in(text).mid(2);
    qsizetype stars = 0;
    while (stars < body.size() && body[stars] == u'*')
        ++stars;
    if (stars < body.size() && body[stars] == u'!')
        return true;
    if (comment.line && (body.startsWith(u'#') || body.startsWith(u'@')))
        return true; // //# sourceMappingURL=…, //@ sourceURL=…
    // A mark may stand anywhere in the body, in any case; "@lic" matches "@license" and "@licence"
    // alike.
    for (const QStringView mark : {QStringView(u"@lic"), QStringView(u"@preserve"), QStringView(u"@copyright"),
                                   QStringView(u"@cc_on")}) {
        if (body.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool touches(char16_t c)
{
    return !(c == u' ' || c == u'\t' || isLineTerminator(c) || c == u'(' || c == u')' || c == u'[' || c == u']'
             || c == u'{' || c == u'}' || c == u';' || c == u',');
}

struct LocalEdit
{
    Range range;
    // An empty replacement removes the range.
    QStringView replacement;
};

// Whether the script, edited, would still end where it ends now.
bool keepsItsEnd(QStringView text, Range script, const QList<LocalEdit> &edits)
{
    // Rebuilds the edited script content. The edits must be in order and must not overlap, because
    // each one copies the text from the end of the previous edit.
    QString edited;
    qsizetype copied = script.begin;
    for (const LocalEdit &edit : edits) {
        edited += text.mid(copied, edit.range.begin - copied);
        edited += edit.replacement;
        copied = edit.range.end;
    }
    edited += text.mid(copied, script.end - copied);
    const qsizetype size = edited.size();
    edited += QStringLiteral("</script>");
    QList<Range> islands;
    bool closed = false;
    // With "</script>" appended after the edited content, the end that HTML's script rules find
    // must fall exactly where that appended tag starts, and it must be closed.
    return endOfScriptData(edited, 0, islands, closed) == size && closed;
}

} // namespace

qsizetype removeJsComments(QStringView text, Range script, bool module, bool inHtml, EditList &edits)
{
    // Returns 0 and adds no edit when the lexer is unsure, when nothing is to be removed, or when
    // the element's end would move.
    QList<Comment> comments;
    Lexer lexer(text, script, module);
    if (!lexer.run(comments))
        return 0;

    QList<LocalEdit> local;
    for (const Comment &comment : std::as_const(comments)) {
        if (kept(text, comment))
            continue;
        const Range line = withItsLine(text, comment.range, script);
        // When withItsLine gives a range wider than the comment, that wider range is removed
        // instead of the bare comment.
        if (line.begin != comment.range.begin || line.end != comment.range.end) {
            local.append(LocalEdit{line, QStringView()});
        } else if (comment.line) {
            qsizetype begin = comment.range.begin;
            // The blanks before a line comment go with it, back to the script's start at most. The
            // line end stays, so "x = 1; // note" becomes "x = 1;".
            while (begin > script.begin && (text[begin - 1] == u' ' || text[begin - 1] == u'\t'))
                --begin;
            local.append(LocalEdit{{begin, comment.range.end}, QStringView()});
        } else if (comment.lineBreak) {
            local.append(LocalEdit{comment.range, QStringView(u"\n")});
        } else {
            const Range r = comment.range;
            const bool fuse = r.begin > script.begin && r.end < script.end && touches(text[r.begin - 1].unicode())
                              && touches(text[r.end].unicode());
            local.append(LocalEdit{r, fuse ? QStringView(u" ") : QStringView()});
        }
    }
    if (local.isEmpty())
        return 0;
    // A "<!--" or "<script" in a script changes where the element ends;
    // removing comments must not move that end.
    const QStringView content = script.in(text);
    // The costly check runs only for content that contains one of the two strings able to move the
    // element's end.
    if (inHtml && (content.contains(u"<!--") || content.contains(u"<script", Qt::CaseInsensitive))
        && !keepsItsEnd(text, script, local))
        return 0;
    // All local edits reach the caller's list together, or none of them do.
    for (const LocalEdit &edit : std::as_const(local))
        edits.replace(edit.range, edit.replacement);
    return local.size();
}

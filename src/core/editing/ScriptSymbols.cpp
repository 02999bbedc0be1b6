/*
 * Finds functions, methods and classes in a range of JavaScript or PHP by splitting it into tokens
 * and matching a few patterns on them. CodeLexer reduces the range to words, punctuation, arrows
 * and values, turning each string, regular expression, template, heredoc and embedded island into
 * a single value and dropping comments, so that nothing inside them can look like code.
 * ScriptScanner pairs the parentheses once, then walks the tokens while tracking brace depth and a
 * stack of open class bodies, and appends each symbol with its start position to the caller's
 * list. addScriptSymbols runs the lexer and then the scanner.
 */
#include "core/editing/ScriptSymbols.h"

#include "core/convert/HtmlTokenizer.h"
#include "core/convert/Islands.h"

#include <vector>

namespace {

bool isBlank(char16_t c)
{
    // 0xA0 is the no-break space.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0xA0;
}

bool isWordStart(char16_t c)
{
    // Any non-ASCII character counts as a letter, so identifiers written in other scripts are read
    // as words.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c > 0x7F;
}

bool isWordPart(char16_t c)
{
    return isWordStart(c) || (c >= u'0' && c <= u'9');
}

// The tokens the patterns look at; strings, comments, regular expressions
// and template literals are values or nothing.
struct CodeToken
{
    // Arrow is "=>", kept apart from punctuation so the scanner can recognise arrow functions.
    // Value covers numbers, strings, regular expressions, templates, heredocs and islands.
    enum Kind : quint8 { Word, Punct, Arrow, Value } kind;
    qsizetype begin;
    qsizetype end;
};

class CodeLexer
{
public:
    // Only the characters from range.begin up to range.end are read; at() and every loop stop at
    // that end, not at the end of the text.
    CodeLexer(QStringView text, Range range, ScriptDialect dialect)
        : t(text), end(range.end), i(range.begin), php(dialect == ScriptDialect::Php)
    {
    }

    std::vector<CodeToken> tokens()
    {
        std::vector<CodeToken> out;
        while (i < end) {
            const char16_t c = t[i].unicode();
            const qsizetype start = i;
            // Blanks produce no token.
            if (isBlank(c)) {
                ++i;
            } else if (c == u'/' && at(1) == u'/') {
                skipLine();
            } else if (c == u'/' && at(1) == u'*') {
                const qsizetype close = t.indexOf(u"*/", i + 2);
                i = close < 0 || close + 2 > end ? end : close + 2;
            } else if (php && c == u'#' && at(1) != u'[') {
                skipLine();
            } else if (!php && c == u'<' && t.mid(i, 4) == u"<!--") {
                skipLine(); // an HTML-like comment, as browsers read scripts
            } else if (!php && islandStartsAt(t, i)) {
                i = std::min(end, scanIsland(t, i).end);
                out.push_back({CodeToken::Value, start, i});
            } else if (c == u'"' || c == u'\'') {
                skipString(c);
                out.push_back({CodeToken::Value, start, i});
            } else if (c == u'`' && !php) {
                skipTemplate();
                out.push_back({CodeToken::Value, start, i});
            } else if (php && c == u'<' && t.mid(i, 3) == u"<<<") {
                skipHeredoc();
                out.push_back({CodeToken::Value, start, i});
            } else if (c == u'/' && !php && regexMayStart(out)) {
                skipRegex();
                out.push_back({CodeToken::Value, start, i});
            } else if (isWordStart(c) || (c == u'#' && !php && isWordStart(at(1)))) {
                for (++i; i < end && isWordPart(t[i].unicode());)
                    ++i;
                out.push_back({CodeToken::Word, start, i});
            } else if (c >= u'0' && c <= u'9') {
                // Letters and dots stay in the number, so "0xFF" and "1.5e3" are each a single
                // Value token.
                while (i < end && (isWordPart(t[i].unicode()) || t[i] == u'.'))
                    ++i;
                out.push_back({CodeToken::Value, start, i});
            } else if (c == u'=' && at(1) == u'>') {
                i += 2;
                out.push_back({CodeToken::Arrow, start, i});
            } else if (c == u'=' && at(1) == u'=') {
                // "==" and "===" become one token of length 2 or more, so isPunct's one-character
                // test still tells a lone "=" apart.
                while (i < end && t[i] == u'=')
                    ++i;
                out.push_back({CodeToken::Punct, start, i});
            } else {
                // Every other character is its own one-character token, so "->" arrives as "-"
                // then ">", and "::" as two ":" tokens.
                ++i;
                out.push_back({CodeToken::Punct, start, i});
            }
        }
        return out;
    }

private:
    // Returns 0 past the range end, which matches none of the characters tested against it.
    char16_t at(qsizetype offset) const { return i + offset < end ? t[i + offset].unicode() : 0; }

    // To the line end; in PHP also to a "?>", which ends the island.
    void skipLine()
    {
        // Stops on the line end without consuming it; the blank branch steps over it on the next
        // pass.
        while (i < end && t[i] != u'\n' && t[i] != u'\r' && !(php && t[i] == u'?' && at(1) == u'>'))
            ++i;
    }

    // JavaScript strings end at their line end when unclosed; PHP's run on.
    void skipString(char16_t quote)
    {
        for (++i; i < end; ++i) {
            const char16_t c = t[i].unicode();
            if (c == u'\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == quote) {
                ++i;
                return;
            } else if (!php && (c == u'\n' || c == u'\r')) {
                // An unclosed JavaScript string stops at the line end without consuming it.
                return;
            }
        }
        // Reached when the range ends inside the string.
        i = end;
    }

    // A template literal with its ${…} parts, which may hold strings,
    // comments and templates of their own. Templates nested deeper than any
    // script writes them are stepped over as text, so a hostile script
    // cannot exhaust the stack.
    void skipTemplate(int nesting = 0)
    {
        for (++i; i < end; ++i) {
            const char16_t c = t[i].unicode();
            if (c == u'\\') {
                ++i;
            } else if (c == u'`') {
                ++i;
                return;
            } else if (c == u'$' && at(1) == u'{') {
                // Braces are counted to find the "}" that closes the ${ part; strings, nested
                // templates and block comments are skipped so that braces inside them do not
                // count.
                i += 2;
                int depth = 1;
                while (i < end && depth > 0) {
                    const char16_t d = t[i].unicode();
                    if (d == u'"' || d == u'\'') {
                        skipString(d);
                    } else if (d == u'`' && nesting < 64) {
                        skipTemplate(nesting + 1);
                    } else if (d == u'/' && at(1) == u'*') {
                        const qsizetype close = t.indexOf(u"*/", i + 2);
                        i = close < 0 || close + 2 > end ? end : close + 2;
                    } else {
                        depth += d == u'{' ? 1 : d == u'}' ? -1 : 0;
                        ++i;
                    }
                }
                // The inner loop leaves i just past the closing "}"; stepping back one offsets the
                // outer loop's ++i.
                --i;
            }
        }
        i = end;
    }

    // <<<ID, <<<'ID' or <<<"ID", up to a line that starts (after blanks)
    // with ID not followed by a word character.
    void skipHeredoc()
    {
        // Reads optional blanks, one optional quote, then the name as word characters.
        qsizetype p = i + 3;
        while (p < end && (t[p] == u' ' || t[p] == u'\t'))
            ++p;
        if (p < end && (t[p] == u'\'' || t[p] == u'"'))
            ++p;
        const qsizetype nameStart = p;
        while (p < end && isWordPart(t[p].unicode()))
            ++p;
        const QStringView name = t.mid(nameStart, p - nameStart);
        // "<<<" with no name becomes a Value token of those three characters only.
        if (name.isEmpty()) {
            i += 3;
            return;
        }
        while (p < end) {
            // The rest of the opening line is skipped first, so the name on that line never ends
            // the heredoc.
            while (p < end && t[p] != u'\n' && t[p] != u'\r')
                ++p;
            // isBlank includes line ends, so empty lines are stepped over before the name is
            // compared.
            while (p < end && isBlank(t[p].unicode()))
                ++p;
            // The test after the name keeps "EOTX" from ending a heredoc named EOT; for
            // "<<<EOT\nhi\n  EOT;" the token ends just after the second EOT.
            if (t.mid(p, name.size()) == name
                && (p + name.size() >= end || !isWordPart(t[p + name.size()].unicode()))) {
                i = p + name.size();
                return;
            }
        }
        i = end;
    }

    // After a value a "/" divides; after an operator or a keyword such as
    // "return" it starts a regular expression.
    bool regexMayStart(const std::vector<CodeToken> &out) const
    {
        // At the start of the range a "/" begins a regular expression.
        if (out.empty())
            return true;
        const CodeToken &last = out.back();
        const QStringView word = t.mid(last.begin, last.end - last.begin);
        // After a string, number or regular expression a "/" divides.
        if (last.kind == CodeToken::Value)
            return false;
        if (last.kind == CodeToken::Word) {
            for (const char *keyword : {"return", "typeof", "instanceof", "in", "of", "new", "delete", "void",
                                        "throw", "case", "do", "else", "yield", "await"}) {
                if (word == QLatin1String(keyword))
                    return true;
            }
            return false;
        }
        // After ")", "]" or "}" it divides, as in "(a) / 2"; after any other punctuation, such as
        // "=" in "x = /ab/g", it starts an expression.
        return !(word == u")" || word == u"]" || word == u"}");
    }

    void skipRegex()
    {
        // A "/" inside a character class, as in "[/]", does not end the expression.
        bool inClass = false;
        for (++i; i < end; ++i) {
            const char16_t c = t[i].unicode();
            if (c == u'\\')
                ++i;
            else if (c == u'\n' || c == u'\r')
                return;
            else if (c == u'[')
                inClass = true;
            else if (c == u']')
                inClass = false;
            else if (c == u'/' && !inClass)
                break;
        }
        // The first ++i steps past the closing "/"; any flag letters such as "gi" then join the
        // same token.
        for (++i; i < end && isWordPart(t[i].unicode());)
            ++i;
    }

    QStringView t;
    qsizetype end;
    qsizetype i;
    bool php;
};

// The patterns, over the tokens of one range.
class ScriptScanner
{
public:
    // Symbols are appended to the caller's list, which the scanner holds by reference.
    ScriptScanner(QStringView text, std::vector<CodeToken> tokens, bool php, QList<DocumentSymbol> &symbols)
        : t(text), tokens(std::move(tokens)), php(php), symbols(symbols)
    {
    }

    void scan()
    {
        // Every "(" matched with its ")" once, so no pattern rescans a long
        // run of unclosed parentheses for each of them.
        closing.assign(tokens.size(), 0);
        // After this loop, closing holds for each "(" the index of its ")", and 0 otherwise. A ")"
        // at index 0 cannot close any "(", so 0 can mean none. A ")" with nothing open is ignored.
        std::vector<size_t> open;
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (isPunct(k, u'(')) {
                open.push_back(k);
            } else if (isPunct(k, u')') && !open.empty()) {
                closing[open.back()] = k;
                open.pop_back();
            }
        }
        // depth counts open "{" tokens.
        int depth = 0;
        QString pendingClass; // a class whose body's "{" is still to come
        bool classPending = false;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const CodeToken &token = tokens[k];
            if (isPunct(k, u'{')) {
                ++depth;
                // The class's body is the first "{" after its keyword, with no ";" in between; it
                // is recorded at the depth inside that body.
                if (classPending) {
                    classes.push_back({depth, pendingClass});
                    classPending = false;
                }
            } else if (isPunct(k, u'}')) {
                // The class is popped before the decrement because its recorded depth is the depth
                // inside its body.
                if (!classes.empty() && classes.back().depth == depth)
                    classes.pop_back();
                --depth;
            } else if (isPunct(k, u';')) {
                // A ";" before any "{" cancels the pending class, so a later brace is not taken
                // for its body.
                classPending = false;
            } else if (isKeyword(k, "function")) {
                functionDeclaration(k, depth);
            } else if (isClassKeyword(k) && !followsMember(k)) {
                classPending = true;
                pendingClass.clear();
                // For "class extends Base {" the word after the keyword is not a name, so no name
                // is taken from it.
                if (word(k + 1) && !isKeyword(k + 1, "extends") && !isKeyword(k + 1, "implements")) {
                    pendingClass = textOf(k + 1).toString();
                    add(SymbolKind::Class, pendingClass, token.begin);
                } else if (const QString name = k > 0 && isPunct(k - 1, u'=') ? assignedName(k - 1) : QString();
                           !name.isEmpty()) {
                    // For "Foo = class {" the name comes from the assignment; with neither form
                    // the class stays unnamed, and its methods are listed without a class prefix.
                    pendingClass = name;
                    add(SymbolKind::Class, name, token.begin);
                }
            } else if (isPunct(k, u'=') || isPunct(k, u':')) {
                assignedFunction(k, depth);
            } else if (!php && token.kind == CodeToken::Word && inClassBody(depth) && isMethodAt(k)) {
                addMember(textOf(k).toString(), token.begin);
            }
        }
    }

private:
    struct OpenClass
    {
        int depth; // the depth of its body
        QString name;
    };

    QStringView textOf(size_t k) const { return t.mid(tokens[k].begin, tokens[k].end - tokens[k].begin); }
    bool word(size_t k) const { return k < tokens.size() && tokens[k].kind == CodeToken::Word; }
    // Every token is asked these, so lengths and characters are compared
    // directly rather than through string views.
    bool isPunct(size_t k, char16_t punct) const
    {
        // The one-character length test is what separates "=" from "==" and "===".
        return k < tokens.size() && tokens[k].kind == CodeToken::Punct && tokens[k].end - tokens[k].begin == 1
               && t[tokens[k].begin] == punct;
    }
    // PHP's keywords are case-insensitive, JavaScript's are not.
    bool isKeyword(size_t k, const char *keyword) const
    {
        // Comparing lengths first means the text comparison only runs on words of the right size.
        if (!word(k) || tokens[k].end - tokens[k].begin != qsizetype(qstrlen(keyword)))
            return false;
        return php ? nameIs(textOf(k), keyword) : textOf(k) == QLatin1String(keyword);
    }
    bool isClassKeyword(size_t k) const
    {
        return isKeyword(k, "class")
               || (php && (isKeyword(k, "interface") || isKeyword(k, "trait") || isKeyword(k, "enum")));
    }
    // obj.class, Foo::class and $x->class name no class.
    bool followsMember(size_t k) const
    {
        // ":" covers PHP's "::" and ">" covers "->", since both reach the scanner as separate
        // characters.
        return k > 0 && (isPunct(k - 1, u'.') || isPunct(k - 1, u':') || isPunct(k - 1, u'>'));
    }
    bool inClassBody(int depth) const { return !classes.empty() && classes.back().depth == depth; }

    void add(SymbolKind kind, const QString &name, qsizetype position)
    {
        symbols.append({kind, name, 0, position, 0});
    }
    void addMember(const QString &name, qsizetype position)
    {
        const QString &owner = classes.back().name;
        // A method "run" of a class "Job" is listed as "Job.run" in JavaScript and "Job::run" in
        // PHP.
        add(SymbolKind::Method, owner.isEmpty() ? name : owner + (php ? QStringLiteral("::") : QStringLiteral(".")) + name, position);
    }

    // The index of the ")" that closes the "(" at `k`, or 0.
    size_t closingParen(size_t k) const { return closing[k]; }

    // name ( … ) { directly in a class body, after any modifiers.
    bool isMethodAt(size_t k) const
    {
        // For "run(a) {" the ")" that closes the "(" at k + 1 must be followed by "{"; a call such
        // as "run(a);" fails this test.
        if (!isPunct(k + 1, u'('))
            return false;
        const size_t close = closingParen(k + 1);
        // A close index of 0 means the "(" was never closed.
        return close != 0 && isPunct(close + 1, u'{');
    }

    // function NAME (, function* NAME (, function &NAME (.
    void functionDeclaration(size_t k, int depth)
    {
        // claimed holds the index of a "function" keyword that assignedFunction has already listed
        // under its assigned name. Only "async" and "static" can stand between the "=" and that
        // keyword, so the last entry is the one to compare.
        if (claimed.size() && claimed.back() == k)
            return;
        size_t n = k + 1;
        // "*" marks a generator, "&" a PHP function that returns by reference.
        if (isPunct(n, u'*') || isPunct(n, u'&'))
            ++n;
        // "function (" with no name adds nothing here.
        if (!word(n) || !isPunct(n + 1, u'('))
            return;
        // In PHP, a function inside a class body is listed as a method of that class.
        if (php && inClassBody(depth))
            addMember(textOf(n).toString(), tokens[k].begin);
        else
            add(SymbolKind::Function, textOf(n).toString(), tokens[k].begin);
    }

    // The name an "=" or ":" at `k` gives: a.b.c, $name, or a quoted key.
    QString assignedName(size_t k) const
    {
        if (k == 0)
            return QString();
        size_t first = k - 1;
        // A quoted key such as 'run': function gives run, with its quotes removed.
        if (tokens[first].kind == CodeToken::Value && textOf(first).size() >= 2
            && (textOf(first).front() == u'"' || textOf(first).front() == u'\''))
            return textOf(first).mid(1, textOf(first).size() - 2).toString();
        if (!word(first))
            return QString();
        // Steps back over ".word" pairs, so "a.b.c = function" gives "a.b.c". A PHP "$name" is
        // already a single word, because "$" starts words.
        while (first >= 2 && isPunct(first - 1, u'.') && word(first - 2))
            first -= 2;
        // The name is cut from the source, so any blanks between its parts stay as written.
        return t.mid(tokens[first].begin, tokens[k - 1].end - tokens[first].begin).toString();
    }

    // NAME = function, NAME: function, NAME = async (a) =>, NAME = x =>,
    // and in PHP $name = function and $name = fn (…) =>.
    void assignedFunction(size_t k, int depth)
    {
        size_t n = k + 1;
        // Skips modifiers, as in "x = async (a) =>".
        while (isKeyword(n, "async") || isKeyword(n, "static"))
            ++n;
        bool function = false;
        if (isKeyword(n, "function")) {
            function = true;
            // Claiming the keyword keeps functionDeclaration from listing the expression again
            // under its own name.
            claimed.push_back(n); // a named function expression is listed by the name it is given
        } else if (php && isKeyword(n, "fn")) {
            function = true;
        } else if (!php && word(n) && n + 1 < tokens.size() && tokens[n + 1].kind == CodeToken::Arrow) {
            function = true;
        } else if (!php && isPunct(n, u'(')) {
            // "(a, b) =>": the precomputed closing ")" must be followed by an arrow.
            const size_t close = closingParen(n);
            function = close != 0 && close + 1 < tokens.size() && tokens[close + 1].kind == CodeToken::Arrow;
        }
        if (!function)
            return;
        const QString name = assignedName(k);
        if (name.isEmpty())
            return;
        // In a JavaScript class body, a field holding a function is listed as a method. The
        // position is that of the token just before the "=" or ":".
        if (inClassBody(depth) && !php)
            addMember(name, tokens[k - 1].begin);
        else
            add(SymbolKind::Function, name, tokens[k - 1].begin);
    }

    QStringView t;
    std::vector<CodeToken> tokens;
    bool php;
    QList<DocumentSymbol> &symbols;
    // The class bodies now open, innermost last.
    std::vector<OpenClass> classes;
    std::vector<size_t> claimed;
    // Filled at the start of scan(); closingParen depends on it.
    std::vector<size_t> closing;
};

} // namespace

void addScriptSymbols(QStringView text, Range range, ScriptDialect dialect, QList<DocumentSymbol> &symbols)
{
    const bool php = dialect == ScriptDialect::Php;
    // The lexer runs first, and its tokens are moved into the scanner.
    ScriptScanner(text, CodeLexer(text, range, dialect).tokens(), php, symbols).scan();
}

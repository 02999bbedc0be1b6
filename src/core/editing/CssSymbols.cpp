#include "core/convert/Islands.h"
#include "core/editing/ScriptSymbols.h"

#include <vector>

// A style sheet is a sequence of preludes, each ending at "{" (a rule or a
// block at-rule), ";" (a statement or a declaration) or "}". Which block
// holds a prelude says what it is: at the top and in @media, @supports and
// @layer it is a rule's selector; inside a rule it is a declaration or a
// nested rule, and inside @keyframes or @font-face it names no element.
void addCssSymbols(QStringView text, Range range, QList<DocumentSymbol> &symbols)
{
    enum class Block { Rules, Declarations };
    std::vector<Block> blocks{Block::Rules};
    qsizetype prelude = -1;
    qsizetype i = range.begin;
    const auto startsWith = [](QStringView s, const char *at) {
        return s.startsWith(QLatin1String(at), Qt::CaseInsensitive);
    };
    while (i < range.end) {
        const char16_t c = text[i].unicode();
        if (c == u'/' && i + 1 < range.end && text[i + 1] == u'*') {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            i = close < 0 || close + 2 > range.end ? range.end : close + 2;
            continue;
        }
        if (islandStartsAt(text, i)) {
            if (prelude < 0)
                prelude = i;
            i = std::min(range.end, scanIsland(text, i).end);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            if (prelude < 0)
                prelude = i;
            for (++i; i < range.end && text[i] != c && text[i] != u'\n'; ++i) {
                if (text[i] == u'\\')
                    ++i;
            }
            ++i;
            continue;
        }
        if (c == u'{') {
            const QStringView head = prelude < 0 ? QStringView() : text.mid(prelude, i - prelude);
            Block inner = Block::Declarations;
            if (blocks.back() == Block::Rules) {
                if (startsWith(head, "@media")) {
                    symbols.append({SymbolKind::Media, displayName(head), 0, prelude, 0});
                    inner = Block::Rules;
                } else if (startsWith(head, "@supports") || startsWith(head, "@layer")
                           || startsWith(head, "@container") || startsWith(head, "@document")) {
                    inner = Block::Rules;
                } else if (!head.isEmpty() && head.front() != u'@') {
                    symbols.append({SymbolKind::Selector, displayName(head), 0, prelude, 0});
                }
            }
            blocks.push_back(inner);
            prelude = -1;
        } else if (c == u'}') {
            if (blocks.size() > 1)
                blocks.pop_back();
            prelude = -1;
        } else if (c == u';') {
            prelude = -1;
        } else if (prelude < 0 && c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') {
            prelude = i;
        }
        ++i;
    }
}

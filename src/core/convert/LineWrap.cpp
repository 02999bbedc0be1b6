/*
 * Breaks long lines by turning chosen runs of blanks into LF. wrapLines tokenizes the text and
 * offers each run where a break is allowed to a Wrapper. The Wrapper gathers the runs of the
 * current line and breaks that line as soon as the scan passes its end, recording the breaks in
 * its own EditList. Runs must arrive in rising position, because reach() closes every line that
 * ends before the next run. result() closes the remaining lines and applies the edits to the
 * unedited text.
 */
#include "core/convert/LineWrap.h"

#include "core/convert/EditList.h"
#include "core/convert/HtmlTokenizer.h"

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Collects the allowed runs line by line and breaks each long line as it ends.
class Wrapper
{
public:
    Wrapper(QStringView text, int column)
        : m_text(text)
        , m_column(column)
        , m_lineEnd(lineEndFrom(0))
    {
    }

    void allow(Range run)
    {
        // Moves to the run's own line first, so the run is judged against the right line. A run
        // that starts at the line's start or ends at its end is dropped.
        reach(run.begin);
        if (run.begin > m_lineStart && run.end < m_lineEnd)
            m_runs.append(run);
    }

    QString result()
    {
        // One past the size, so the last line is broken too, even though its end equals the text's
        // size.
        reach(m_text.size() + 1);
        return m_edits.apply(m_text);
    }

private:
    qsizetype lineEndFrom(qsizetype from) const
    {
        const qsizetype lf = m_text.indexOf(u'\n', from);
        return lf < 0 ? m_text.size() : lf;
    }

    // Ends every line that ends before `position`.
    void reach(qsizetype position)
    {
        while (m_lineEnd < position) {
            breakLine();
            m_runs.clear();
            m_lineStart = m_lineEnd + 1;
            // After a final LF there is no further line to read.
            if (m_lineStart > m_text.size())
                return;
            m_lineEnd = lineEndFrom(m_lineStart);
        }
    }

    void breakLine()
    {
        qsizetype start = m_lineStart;
        qsizetype next = 0;
        // Greedy. With column 10 and "aaaa bbbb cccc dddd" (19 characters, runs at 4, 9 and 14),
        // the runs within 10 of the start are at 4 and 9, so the run at 9 becomes LF and the next
        // part starts at 10. What remains is 9 long and is left as it is. If no run fits, `chosen`
        // stays at `next`, which is the first run after the column.
        while (m_lineEnd - start > m_column && next < m_runs.size()) {
            qsizetype chosen = next;
            for (qsizetype j = next; j < m_runs.size() && m_runs[j].begin - start <= m_column; ++j)
                chosen = j;
            m_edits.replace(m_runs[chosen], u"\n");
            start = m_runs[chosen].end;
            next = chosen + 1;
        }
    }

    QStringView m_text;
    int m_column;
    EditList m_edits;
    qsizetype m_lineStart = 0;
    qsizetype m_lineEnd;
    QList<Range> m_runs; // the allowed runs of the current line
};

} // namespace

QString wrapLines(QStringView text, int column, DocumentKind kind)
{
    if (kind == DocumentKind::JavaScript || kind == DocumentKind::JavaScriptModule)
        return text.toString();
    Wrapper wrapper(text, column);
    HtmlTokenizer tokenizer(text, kind == DocumentKind::XML);
    Token token;
    // Counted only for start and end tags that are closed and not foreign; text inside pre or
    // listing is offered no run.
    int preDepth = 0;
    while (tokenizer.next(token)) {
        // Text tokens only, so the content of script, style, title and textarea, which comes as
        // raw text, never gets a break. XML text is skipped, and XML is wrapped between attributes
        // only.
        if (token.kind == TokenKind::Text && kind == DocumentKind::HTML && preDepth == 0) {
            for (qsizetype i = token.span.begin; i < token.span.end; ++i) {
                if (!isSpaceOrTab(text[i]))
                    continue;
                const qsizetype begin = i;
                while (i < token.span.end && isSpaceOrTab(text[i]))
                    ++i;
                wrapper.allow({begin, i});
            }
        } else if ((token.kind == TokenKind::StartTag || token.kind == TokenKind::EndTag) && token.closed) {
            const bool pre = !token.foreign && nameIsOneOf(token.name.in(text), {"pre", "listing"});
            if (pre)
                preDepth = std::max(0, preDepth + (token.kind == TokenKind::StartTag ? 1 : -1));
            if (token.kind == TokenKind::EndTag)
                continue;
            // The blanks in front of each attribute.
            qsizetype previousEnd = token.name.end;
            for (const Attribute &a : std::as_const(token.attributes)) {
                // The gap runs from the tag name, or from the end of the previous attribute
                // including its closing quote, to the next attribute's name. For `a="x" b`, it
                // starts one past the value's end.
                const Range gap{previousEnd, a.name.begin};
                const QStringView blanks = gap.in(text);
                // Only a gap made wholly of spaces and tabs is offered; one that holds a LF or any
                // other character is not.
                if (!blanks.isEmpty() && std::all_of(blanks.begin(), blanks.end(), isSpaceOrTab))
                    wrapper.allow(gap);
                previousEnd = a.hasValue ? a.value.end + (a.quote ? 1 : 0) : a.name.end;
            }
        }
    }
    return wrapper.result();
}

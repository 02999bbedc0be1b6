#include "core/editing/TextSearch.h"

#include "core/files/TextEncoding.h"

#include <algorithm>

namespace {

// The steps PCRE2 may take for one attempt at a match, a tenth of its
// default. Measured with the JIT on this machine: (a+)+b on a line of 20
// to 40 "a" gives up after 2-25 ms, against 12-120 ms at PCRE2's ten
// million, while a line of 17 "a" (1 ms) still completes, as does
// <div.*</div> over a 2 MB line (7 ms). The limit can only be lowered from
// the caller's, so it is written into the pattern.
constexpr int kRegexMatchLimit = 1'000'000;

// Every line end counts as one, and $ matches before a CR LF, not between
// its CR and LF. Written at the start of the pattern, as PCRE2 reads it.
const QString kPatternStart = QStringLiteral("(*LIMIT_MATCH=%1)(*ANYCRLF)").arg(kRegexMatchLimit);

// The characters a part of the text given to PCRE2 holds at least: a
// cancel is looked at between parts. (a+)+b on lines of 17 "a" and "!"
// takes 1.3 ms a line, so 20 ms a part; against one search of the whole
// text, parts of 256 to 4096 characters cost 0-15% more on a 40 MB page.
constexpr qsizetype kPartLength = 256;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Where a part of the text given to PCRE2 ends: at `at`, or a little
// further so that it ends neither inside a surrogate pair nor just after a
// line end. PCRE2 never matches ^ at the subject's end, nor reports that as
// a partial match, so a pattern such as "c$\n^d" would miss a match split
// there; after any other character, an attempt that reads on is partial.
qsizetype partEnd(QStringView text, qsizetype at, qsizetype to)
{
    while (at < to && at > 0
           && (isLineEnd(text[at - 1]) || (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())))
        ++at;
    return std::min(at, to);
}

// The end of a part holding the rest of the line at `at` and its line end.
qsizetype lineEndAfter(QStringView text, qsizetype at, qsizetype to)
{
    while (at < to && !isLineEnd(text[at]))
        ++at;
    return partEnd(text, std::min(at + 1, to), to);
}

// Where a partial match starts, or a little before: Qt moves it back by
// the longest lookbehind, which may land inside a surrogate pair.
qsizetype partialStart(QStringView text, const QRegularExpressionMatch &match)
{
    qsizetype at = match.capturedStart();
    if (at > 0 && text[at].isLowSurrogate())
        --at;
    return at;
}

TextMatch textMatch(const QRegularExpressionMatch &match)
{
    TextMatch found;
    found.groups = match;
    found.start = match.capturedStart();
    found.length = match.capturedLength();
    return found;
}

bool isCancelled(const std::atomic<bool> *cancel, SearchEnd &end)
{
    if (!cancel || !cancel->load(std::memory_order_relaxed))
        return false;
    end.status = SearchEnd::Cancelled;
    return true;
}

// One call to PCRE2 on text[0, subjectEnd) from `start`. Short of `to`, a
// match that could go on past subjectEnd is a partial match instead: PCRE2
// reports one for any attempt that reads there. PCRE2 would check the
// subject for unpaired surrogates on every call, which made a search with a
// match on every line of a 40 MB page take 1.7 times as long with parts of
// 256 characters, six times with 4096; the text is checked here once
// instead (up to `validTo`), and by PCRE2 only where it is not valid.
QRegularExpressionMatch matchPart(QStringView text, qsizetype &validTo, const QRegularExpression &regex,
                                  qsizetype start, qsizetype subjectEnd, qsizetype to, bool anchored)
{
    while (validTo < subjectEnd) {
        if (text[validTo].isHighSurrogate() && validTo + 1 < subjectEnd && text[validTo + 1].isLowSurrogate())
            validTo += 2;
        else if (!text[validTo].isSurrogate())
            ++validTo;
        else
            break;
    }
    QRegularExpression::MatchOptions options =
        anchored ? QRegularExpression::AnchorAtOffsetMatchOption : QRegularExpression::NoMatchOption;
    if (validTo >= subjectEnd)
        options |= QRegularExpression::DontCheckSubjectStringMatchOption;
    return regex.match(text.first(subjectEnd), start,
                       subjectEnd < to ? QRegularExpression::PartialPreferFirstMatch : QRegularExpression::NormalMatch,
                       options);
}

// The engine gave up on text[from, to): an unpaired surrogate there, or
// the expression took too many steps or too much memory.
SearchEnd gaveUp(QStringView text, qsizetype from, qsizetype to)
{
    SearchEnd end;
    end.status = SearchEnd::GaveUp;
    // PCRE2 checks the subject from the offset on (less a lookbehind's reach,
    // hence from the line's start).
    qsizetype lineStart = from;
    while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\r')
        --lineStart;
    for (qsizetype at = lineStart; at < to; ++at) {
        const QChar c = text[at];
        const bool paired = c.isHighSurrogate() ? at + 1 < text.size() && text[at + 1].isLowSurrogate()
                                                : !c.isLowSurrogate() || (at > 0 && text[at - 1].isHighSurrogate());
        if (paired)
            continue;
        end.line = lineOf(text, at);
        end.error = QStringLiteral("Line %1 holds the unpaired surrogate U+%2, which a regular expression cannot read; "
                                   "the search stopped there.")
                        .arg(end.line)
                        .arg(QString::number(c.unicode(), 16).toUpper());
        return end;
    }
    end.line = lineOf(text, from);
    end.error = QStringLiteral("The regular expression is too complex to search line %1; the search stopped there.")
                    .arg(end.line);
    return end;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

} // namespace

TextSearch::TextSearch(const QString &pattern, const SearchOptions &options)
    : m_pattern(pattern)
    , m_options(options)
    , m_plain(options.regularExpression ? QStringView() : QStringView(pattern), options.matchCase)
{
    if (!options.regularExpression || pattern.isEmpty())
        return;
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_regex = QRegularExpression(kPatternStart + pattern, flags);
    if (!m_regex.isValid()) {
        const qsizetype offset =
            std::clamp<qsizetype>(m_regex.patternErrorOffset() - kPatternStart.size(), 0, pattern.size());
        m_error = QStringLiteral("The regular expression \"%1\" is not valid: %2 at offset %3.")
                      .arg(pattern, m_regex.errorString())
                      .arg(offset);
        return;
    }
    // Both are compiled here, once, before copies of the search run on
    // other threads.
    m_regex.optimize();
    m_regexNotEmpty = QRegularExpression(QStringLiteral("(*NOTEMPTY_ATSTART)") + kPatternStart + pattern, flags);
    m_regexNotEmpty.optimize();
}

int TextSearch::groupCount() const
{
    return m_options.regularExpression && isValid() ? m_regex.captureCount() : 0;
}

bool TextSearch::isWholeWord(QStringView text, qsizetype start, qsizetype length) const
{
    const qsizetype end = start + length;
    return (start == 0 || !isWordCharacter(text[start - 1])) && (end >= text.size() || !isWordCharacter(text[end]));
}

bool TextSearch::splitsLineEnd(QStringView text, qsizetype at, qsizetype length) const
{
    return length == 0 && at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n';
}

TextMatch TextSearch::matchAt(QStringView, qsizetype start, qsizetype length) const
{
    TextMatch match;
    match.start = start;
    match.length = length;
    return match;
}

TextMatch TextSearch::nextRegexMatch(RegexRun &run, qsizetype from, bool afterEmpty) const
{
    if (afterEmpty) {
        const TextMatch match = matchByParts(run, m_regexNotEmpty, from, true);
        if (match.found() || !run.end.finished())
            return match;
        // One character on: a surrogate pair and a CR LF count as one.
        ++from;
        const QStringView text = run.text;
        if (from < run.to && (text[from].isLowSurrogate() || (text[from - 1] == u'\r' && text[from] == u'\n')))
            ++from;
        if (from > run.to)
            return {};
    }
    return matchByParts(run, m_regex, from, false);
}

TextMatch TextSearch::matchByParts(RegexRun &run, const QRegularExpression &regex, qsizetype from, bool anchored) const
{
    // The subject always starts at the text's start, so lookbehinds and \b
    // see what comes before `from`; it ends at partEnd. After no match, the
    // next part starts at the subject's end, the one place an attempt may
    // have met the end without reading past it.
    qsizetype start = from;
    bool lineByLine = false;
    while (true) {
        if (isCancelled(run.cancel, run.end))
            return {};
        const qsizetype subjectEnd = lineByLine ? lineEndAfter(run.text, start, run.to)
                                                : partEnd(run.text, std::min(run.to, start + kPartLength), run.to);
        const QRegularExpressionMatch match =
            matchPart(run.text, run.validTo, regex, start, subjectEnd, run.to, anchored);
        if (!match.isValid()) {
            // Parts of one line each find the line the engine gave up on.
            if (!lineByLine && lineEndAfter(run.text, start, run.to) < subjectEnd) {
                lineByLine = true;
                continue;
            }
            run.end = gaveUp(run.text, start, subjectEnd);
            return {};
        }
        if (match.hasMatch())
            return textMatch(match);
        if (match.hasPartialMatch()) {
            const qsizetype at = anchored ? start : std::max(start, partialStart(run.text, match));
            const TextMatch found = matchGrowing(run, regex, at, subjectEnd);
            if (found.found() || !run.end.finished() || anchored)
                return found;
            start = at + (at + 1 < run.to && run.text[at + 1].isLowSurrogate() ? 2 : 1);
            continue;
        }
        if (anchored || subjectEnd >= run.to)
            return {};
        start = subjectEnd;
    }
}

TextMatch TextSearch::matchGrowing(RegexRun &run, const QRegularExpression &regex, qsizetype at,
                                   qsizetype subjectEnd) const
{
    // Whether there is a match at `at` depends on what follows the subject:
    // it takes in more lines, twice as many each time, until that is known.
    while (true) {
        if (isCancelled(run.cancel, run.end))
            return {};
        subjectEnd = partEnd(run.text, std::min(run.to, subjectEnd + std::max<qsizetype>(subjectEnd - at, 1)), run.to);
        const QRegularExpressionMatch match = matchPart(run.text, run.validTo, regex, at, subjectEnd, run.to, true);
        if (!match.isValid()) {
            run.end = gaveUp(run.text, at, subjectEnd);
            return {};
        }
        if (match.hasMatch())
            return textMatch(match);
        if (!match.hasPartialMatch())
            return {};
    }
}

TextMatch TextSearch::find(QStringView text, qsizetype from, qsizetype to, SearchEnd *end) const
{
    TextMatch found;
    const SearchEnd ended = forEachMatch(text, from, to, [&found](const TextMatch &match) {
        found = match;
        return false;
    });
    if (end)
        *end = ended;
    return found;
}

TextMatch TextSearch::matchExactly(QStringView text, qsizetype start, qsizetype length, SearchEnd *end) const
{
    if (!isValid() || start < 0 || length < 0 || start + length > text.size())
        return {};
    if (!m_options.regularExpression) {
        if (length != m_plain.size() || m_plain.indexIn(text.first(start + length), start) != start)
            return {};
        if (m_options.wholeWord && !isWholeWord(text, start, length))
            return {};
        return matchAt(text, start, length);
    }
    // The whole text, as a search sees it: an anchor such as $ or a
    // lookahead decides on what follows the selection.
    RegexRun run{text, text.size()};
    const TextMatch match = matchByParts(run, m_regex, start, true);
    if (end)
        *end = run.end;
    if (!match.found() || match.end() != start + length)
        return {};
    if (splitsLineEnd(text, start, length) || (m_options.wholeWord && !isWholeWord(text, start, length)))
        return {};
    return match;
}

QByteArray TextSearch::asciiLiteral() const
{
    if (m_options.regularExpression || !m_options.matchCase || !isValid())
        return {};
    for (const QChar c : m_pattern) {
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return {};
    }
    return m_pattern.toLatin1();
}

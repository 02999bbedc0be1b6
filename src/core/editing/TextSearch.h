#pragma once

#include "core/editing/PlainMatcher.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringView>

#include <atomic>

// The options of Replace and Find in Files.
struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// What Replace and Find in Files are asked: the text to find with its
// options, and what to put instead.
struct SearchRequest
{
    QString findText;
    QString replacement;
    SearchOptions options;
};

// One match: where it is, and for a regular expression its groups.
struct TextMatch
{
    qsizetype start = -1;
    qsizetype length = 0;
    QRegularExpressionMatch groups;

    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
};

// How a run over a text ended: at its end (or where the caller stopped it),
// given up by the engine, or cancelled.
struct SearchEnd
{
    enum Status { Finished, GaveUp, Cancelled };

    Status status = Finished;
    int line = 0;  // GaveUp: the 1-based line where the engine gave up
    QString error; // GaveUp: why, naming the line

    bool finished() const { return status == Finished; }
};

// A search for a plain text or a regular expression (QRegularExpression,
// PCRE2), compiled once and run on any number of texts.
//
// A regular expression works line by line as an editor's does: ^ and $
// match at every line start and end, and CR LF, lone LF and lone CR all
// end a line. An empty match never falls between the CR and the LF of one
// line end, so a replacement cannot split it. Whole Word takes a match only
// when neither the character before nor the one after it is a letter, a
// digit or an underscore. The search sees the text up to `to` only, so a
// match never reaches beyond it.
//
// A regular expression runs over the text in parts of a few lines, taking
// in more only while a match could go on into it, so a cancel flag is
// looked at between parts. Each attempt at a match is bounded: an
// expression that backtracks without end is given up, and the run reports
// that and the line instead of passing over it as "no match". So is a line
// holding an unpaired surrogate, which PCRE2 refuses to read. \G, and a
// backtracking verb that ends the whole search such as (*COMMIT), act
// within a part.
class TextSearch
{
public:
    TextSearch(const QString &pattern, const SearchOptions &options);

    // False for an empty pattern and for an invalid expression.
    bool isValid() const { return !m_pattern.isEmpty() && m_error.isEmpty(); }
    // Why an expression is invalid, naming the error and its offset; empty otherwise.
    QString errorMessage() const { return m_error; }
    // The number of groups of a regular expression; 0 for a plain text.
    int groupCount() const;

    // The first match starting at `from` or later and ending by `to`. With
    // `end`, whether the engine gave up before one was found.
    TextMatch find(QStringView text, qsizetype from, qsizetype to, SearchEnd *end = nullptr) const;

    // Calls `visit(const TextMatch &)` for each match in [from, to), left to
    // right and without overlaps, until it returns false. With `cancel`, a
    // set flag ends the run within a few lines.
    template <typename Visit>
    SearchEnd forEachMatch(QStringView text, qsizetype from, qsizetype to, Visit visit,
                           const std::atomic<bool> *cancel = nullptr) const;

    // The match that covers exactly [start, start + length), if there is one.
    TextMatch matchExactly(QStringView text, qsizetype start, qsizetype length, SearchEnd *end = nullptr) const;

    // The pattern's bytes when every match is exactly these bytes in any
    // ASCII-compatible encoding (a plain, case-sensitive, ASCII pattern);
    // empty otherwise. A file without them holds no match.
    QByteArray asciiLiteral() const;

private:
    bool isWholeWord(QStringView text, qsizetype start, qsizetype length) const;
    bool splitsLineEnd(QStringView text, qsizetype at, qsizetype length) const;
    TextMatch matchAt(QStringView text, qsizetype start, qsizetype length) const;

    // One run of a regular expression over text[0, to): its cancel flag,
    // how it ended, and how far the text is known to be valid UTF-16.
    struct RegexRun
    {
        QStringView text;
        qsizetype to = 0;
        const std::atomic<bool> *cancel = nullptr;
        SearchEnd end;
        qsizetype validTo = 0;
    };
    // The next match at `from` or later; after an empty match at `from`, a
    // non-empty one there or any one a character on (as
    // QRegularExpression::globalMatch goes on).
    TextMatch nextRegexMatch(RegexRun &run, qsizetype from, bool afterEmpty) const;
    TextMatch matchByParts(RegexRun &run, const QRegularExpression &regex, qsizetype from, bool anchored) const;
    TextMatch matchGrowing(RegexRun &run, const QRegularExpression &regex, qsizetype at, qsizetype subjectEnd) const;

    QString m_pattern;
    SearchOptions m_options;
    QString m_error;
    PlainMatcher m_plain;
    QRegularExpression m_regex;
    QRegularExpression m_regexNotEmpty; // m_regex, refusing an empty match at its start
};

template <typename Visit>
SearchEnd TextSearch::forEachMatch(QStringView text, qsizetype from, qsizetype to, Visit visit,
                                   const std::atomic<bool> *cancel) const
{
    SearchEnd end;
    if (!isValid())
        return end;
    to = std::min(to, text.size());
    if (!m_options.regularExpression) {
        const qsizetype length = m_plain.size();
        const QStringView subject = text.first(to);
        for (qsizetype at = m_plain.indexIn(subject, from); at >= 0; at = m_plain.indexIn(subject, at)) {
            if (m_options.wholeWord && !isWholeWord(text, at, length)) {
                ++at;
                continue;
            }
            if (!visit(matchAt(text, at, length)))
                return end;
            at += length;
        }
        return end;
    }
    RegexRun run{text, to, cancel};
    qsizetype at = from;
    bool afterEmpty = false;
    while (at <= to) {
        const TextMatch match = nextRegexMatch(run, at, afterEmpty);
        if (!match.found())
            return run.end;
        afterEmpty = match.length == 0;
        at = match.end();
        if (splitsLineEnd(text, match.start, match.length))
            continue;
        if (m_options.wholeWord && !isWholeWord(text, match.start, match.length)) {
            // The next candidate starts one character later.
            at = match.start + 1;
            if (at < to && text[at].isLowSurrogate())
                ++at;
            afterEmpty = false;
            continue;
        }
        if (!visit(match))
            return run.end;
    }
    return run.end;
}

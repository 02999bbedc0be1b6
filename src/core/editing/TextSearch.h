#pragma once

#include "core/editing/PlainMatcher.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringView>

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

    // The first match starting at `from` or later and ending by `to`.
    TextMatch find(QStringView text, qsizetype from, qsizetype to) const;
    TextMatch find(QStringView text, qsizetype from) const { return find(text, from, text.size()); }

    // Calls `visit(const TextMatch &)` for each match in [from, to), left to
    // right and without overlaps, until it returns false.
    template <typename Visit>
    void forEachMatch(QStringView text, qsizetype from, qsizetype to, Visit visit) const;

    // The match that covers exactly [start, start + length), if there is one.
    TextMatch matchExactly(QStringView text, qsizetype start, qsizetype length) const;

    // The pattern's bytes when every match is exactly these bytes in any
    // ASCII-compatible encoding (a plain, case-sensitive, ASCII pattern);
    // empty otherwise. A file without them holds no match.
    QByteArray asciiLiteral() const;

private:
    bool isWholeWord(QStringView text, qsizetype start, qsizetype length) const;
    bool splitsLineEnd(QStringView text, qsizetype at, qsizetype length) const;
    TextMatch matchAt(QStringView text, qsizetype start, qsizetype length) const;

    QString m_pattern;
    SearchOptions m_options;
    QString m_error;
    PlainMatcher m_plain;
    QRegularExpression m_regex;
};

template <typename Visit>
void TextSearch::forEachMatch(QStringView text, qsizetype from, qsizetype to, Visit visit) const
{
    if (!isValid())
        return;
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
                return;
            at += length;
        }
        return;
    }
    const QStringView subject = text.first(to);
    QRegularExpressionMatchIterator matches = m_regex.globalMatch(subject, from);
    while (matches.hasNext()) {
        TextMatch match;
        match.groups = matches.next();
        match.start = match.groups.capturedStart();
        match.length = match.groups.capturedLength();
        if (splitsLineEnd(text, match.start, match.length))
            continue;
        if (m_options.wholeWord && !isWholeWord(text, match.start, match.length)) {
            // The next candidate starts one character later.
            qsizetype next = match.start + 1;
            if (next < to && text[next].isLowSurrogate())
                ++next;
            if (next > to)
                return;
            matches = m_regex.globalMatch(subject, next);
            continue;
        }
        if (!visit(match))
            return;
    }
}

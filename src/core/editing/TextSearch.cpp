#include "core/editing/TextSearch.h"

#include <algorithm>

namespace {

// Every line end counts as one, and $ matches before a CR LF, not between
// its CR and LF. Written at the start of the pattern, as PCRE2 reads it.
const QString kLineEnds = QStringLiteral("(*ANYCRLF)");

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
    m_regex = QRegularExpression(kLineEnds + pattern, flags);
    if (!m_regex.isValid()) {
        const qsizetype offset = std::clamp<qsizetype>(m_regex.patternErrorOffset() - kLineEnds.size(), 0, pattern.size());
        m_error = QStringLiteral("The regular expression \"%1\" is not valid: %2 at offset %3.")
                      .arg(pattern, m_regex.errorString())
                      .arg(offset);
        return;
    }
    m_regex.optimize();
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

TextMatch TextSearch::find(QStringView text, qsizetype from, qsizetype to) const
{
    TextMatch found;
    forEachMatch(text, from, to, [&found](const TextMatch &match) {
        found = match;
        return false;
    });
    return found;
}

TextMatch TextSearch::matchExactly(QStringView text, qsizetype start, qsizetype length) const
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
    TextMatch match;
    // The whole text, as a search sees it: an anchor such as $ or a
    // lookahead decides on what follows the selection.
    match.groups = m_regex.match(text, start, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.groups.hasMatch() || match.groups.capturedEnd() != start + length)
        return {};
    if (splitsLineEnd(text, start, length) || (m_options.wholeWord && !isWholeWord(text, start, length)))
        return {};
    match.start = start;
    match.length = length;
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

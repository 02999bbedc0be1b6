/*
 * Finds a plain text forward or backward, with or without letter case. For a case-blind search the
 * constructor upper-cases the pattern once, and each text unit is mapped through a 65536-entry
 * table as it is compared. That way match positions are positions in the unchanged text. A forward
 * case-sensitive search uses QStringView::indexOf; every other search runs the template loops,
 * given either the identity map or the upper-case map.
 */
#include "core/editing/PlainMatcher.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// QChar::toUpper of every UTF-16 unit, built once. A lookup per character
// keeps the case-blind search fast without an upper-cased copy of the text.
const char16_t *upperTable()
{
    // A function-local static, so the table is built on first use and C++ makes that
    // initialisation happen once even across threads.
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> upper{};
        for (char32_t unit = 0; unit < 0x10000; ++unit)
            upper[unit] = QChar(char16_t(unit)).toUpper().unicode();
        return upper;
    }();
    return table.data();
}

struct SameUnit
{
    char16_t operator()(char16_t unit) const { return unit; }
};

struct UpperUnit
{
    const char16_t *table = upperTable();
    char16_t operator()(char16_t unit) const { return table[unit]; }
};

// `pattern` is already mapped; `map` is applied to the text as it is read.
template <typename Map>
bool matchesAt(const char16_t *text, qsizetype at, QStringView pattern, Map map)
{
    // Starts at 1 because the caller has already compared the first unit.
    for (qsizetype k = 1; k < pattern.size(); ++k) {
        if (map(text[at + k]) != pattern[k].unicode())
            return false;
    }
    return true;
}

template <typename Map>
qsizetype searchDown(QStringView text, QStringView pattern, qsizetype from, Map map)
{
    const char16_t *data = text.utf16();
    const char16_t first = pattern.front().unicode();
    // `last` is the latest start at which the pattern still fits. With text 10 and pattern 3 it is
    // 7. When the pattern is longer than the text, `last` is negative and the loop never runs.
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= last; ++at) {
        if (map(data[at]) == first && matchesAt(data, at, pattern, map))
            return at;
    }
    return -1;
}

template <typename Map>
qsizetype searchUp(QStringView text, QStringView pattern, qsizetype from, Map map)
{
    const char16_t *data = text.utf16();
    const char16_t first = pattern.front().unicode();
    // `from` is capped at the latest start that fits: with text 10, pattern 3 and from 9, the
    // search begins at 7.
    for (qsizetype at = std::min(from, text.size() - pattern.size()); at >= 0; --at) {
        if (map(data[at]) == first && matchesAt(data, at, pattern, map))
            return at;
    }
    return -1;
}

} // namespace

char16_t PlainMatcher::upper(char16_t unit)
{
    return upperTable()[unit];
}

PlainMatcher::PlainMatcher(QStringView pattern, bool matchCase)
    : m_pattern(pattern.toString())
    , m_matchCase(matchCase)
{
    // Upper-cased unit by unit in place, so its size is the original pattern's.
    if (!matchCase)
        std::transform(m_pattern.begin(), m_pattern.end(), m_pattern.begin(), [](QChar c) { return QChar(upper(c.unicode())); });
}

qsizetype PlainMatcher::indexIn(QStringView text, qsizetype from) const
{
    // An empty pattern never matches. A `from` past the end finds nothing; a negative one is
    // raised to 0 below.
    if (m_pattern.isEmpty() || from > text.size())
        return -1;
    // Qt's own search is vectorised; a negative start would count from the end.
    if (m_matchCase)
        return text.indexOf(m_pattern, std::max<qsizetype>(from, 0));
    return searchDown(text, m_pattern, from, UpperUnit());
}

qsizetype PlainMatcher::lastIndexIn(QStringView text, qsizetype from) const
{
    // A negative `from` finds nothing. A `from` past the end is capped inside searchUp.
    if (m_pattern.isEmpty() || from < 0)
        return -1;
    if (m_matchCase)
        return searchUp(text, m_pattern, from, SameUnit());
    return searchUp(text, m_pattern, from, UpperUnit());
}

#include "editing/FindSearch.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>

namespace {

// QChar::toUpper of every UTF-16 unit, built once. A lookup per character
// keeps the case-blind search fast without an upper-cased copy of the text.
const char16_t *upperTable()
{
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
    for (qsizetype k = 1; k < pattern.size(); ++k) {
        if (map(text[at + k]) != pattern[k].unicode())
            return false;
    }
    return true;
}

// The first match starting at `from` or later, or -1.
template <typename Map>
qsizetype searchDown(QStringView text, QStringView pattern, qsizetype from, Map map)
{
    const char16_t *data = text.utf16();
    const char16_t first = pattern.front().unicode();
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= last; ++at) {
        if (map(data[at]) == first && matchesAt(data, at, pattern, map))
            return at;
    }
    return -1;
}

// The last match starting at `from` or earlier, or -1.
template <typename Map>
qsizetype searchUp(QStringView text, QStringView pattern, qsizetype from, Map map)
{
    const char16_t *data = text.utf16();
    const char16_t first = pattern.front().unicode();
    for (qsizetype at = std::min(from, text.size() - pattern.size()); at >= 0; --at) {
        if (map(data[at]) == first && matchesAt(data, at, pattern, map))
            return at;
    }
    return -1;
}

template <typename Map>
qsizetype search(QStringView text, QStringView pattern, qsizetype start, bool down, Map map)
{
    if (down)
        return searchDown(text, pattern, start, map);
    // Upwards the candidates begin two characters before the start.
    if (start < 2)
        return -1;
    return searchUp(text, pattern, start - 2, map);
}

} // namespace

FindMatch findNext(QStringView text, int selStart, FindState &state)
{
    const int offset = (!state.gNewSearch && selStart == state.gLastMatchStart) ? 1 : 0;
    const qsizetype start = qsizetype(selStart) + offset;
    const bool down = state.gSearchDirection == 1;
    const QStringView pattern = state.gSearchText;

    qsizetype at = -1;
    if (!pattern.isEmpty()) {
        if (state.gSearchMatchCase != 0) {
            at = search(text, pattern, start, down, SameUnit());
        } else {
            const UpperUnit upper;
            QString upperPattern(pattern.size(), Qt::Uninitialized);
            std::transform(pattern.begin(), pattern.end(), upperPattern.begin(),
                           [&upper](QChar c) { return QChar(upper(c.unicode())); });
            at = search(text, upperPattern, start, down, upper);
        }
    }

    FindMatch match;
    if (at >= 0) {
        match.found = true;
        match.selStart = int(at);
        match.selLength = int(pattern.size());
    }
    state.gLastMatchStart = match.found ? match.selStart : selStart;
    state.gNewSearch = false;
    return match;
}

/*
 * Pairs equal entries of two hash sequences so that the pairs increase on both sides, like a
 * longest common subsequence. Each range first loses its common prefix and suffix. A small range
 * is then solved exactly by dynamic programming, while a large one is split at hashes that occur
 * once on each side, and the gaps between those anchors go back on a work list. The pairs arrive
 * out of order and are sorted at the end.
 */
#include "core/xmldiff/SequenceMatch.h"

#include <QHash>

#include <algorithm>

namespace xmldiff {

// Returns the indexes of a longest strictly increasing subsequence of values, and an empty vector
// for empty input. For 3 1 2 5 4 it returns 1 2 4, whose values are 1 2 4.
std::vector<int> longestIncreasingRun(const std::vector<int> &values)
{
    // Patience sorting: tails[k] is the position ending the best run of
    // length k + 1 found so far.
    std::vector<int> tails;
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        // lower_bound finds the first tail whose value is not below the new one, so an equal value
        // never extends a run; the tail just before it becomes this entry's predecessor.
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&values](int position, int value) { return values[position] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<int> run(tails.size());
    int position = tails.empty() ? -1 : tails.back();
    for (auto k = qsizetype(run.size()) - 1; k >= 0; --k) {
        run[k] = position;
        position = previous[position];
    }
    return run;
}

namespace {

struct Range
{
    int a0, a1, b0, b1;
};

void exactSubsequence(const std::vector<quint64> &a, const std::vector<quint64> &b, const Range &r,
                      std::vector<IndexPair> &out)
{
    const int n = r.a1 - r.a0;
    const int m = r.b1 - r.b0;
    // table[i][j]: the length of the longest common subsequence of the
    // suffixes starting at i and j, so the walk forward reads the pairs.
    std::vector<quint32> table(size_t(n + 1) * size_t(m + 1), 0);
    const auto cell = [m](int i, int j) { return size_t(i) * size_t(m + 1) + size_t(j); };
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            table[cell(i, j)] = a[r.a0 + i] == b[r.b0 + j]
                                    ? table[cell(i + 1, j + 1)] + 1
                                    : std::max(table[cell(i + 1, j)], table[cell(i, j + 1)]);
        }
    }
    int i = 0;
    int j = 0;
    while (i < n && j < m) {
        if (a[r.a0 + i] == b[r.b0 + j]) {
            out.emplace_back(r.a0 + i, r.b0 + j);
            ++i;
            ++j;
        } else if (table[cell(i + 1, j)] >= table[cell(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
}

// The hashes found exactly once on each side, in a's order, cut down to the
// longest run increasing in b.
std::vector<IndexPair> uniqueAnchors(const std::vector<quint64> &a, const std::vector<quint64> &b, const Range &r)
{
    QHash<quint64, int> countA;
    QHash<quint64, int> placeB; // -1 once seen twice
    for (int i = r.a0; i < r.a1; ++i)
        ++countA[a[i]];
    for (int j = r.b0; j < r.b1; ++j) {
        const auto found = placeB.find(b[j]);
        if (found == placeB.end())
            placeB.insert(b[j], j);
        else
            *found = -1;
    }
    std::vector<IndexPair> candidates;
    for (int i = r.a0; i < r.a1; ++i) {
        if (countA.value(a[i]) != 1)
            continue;
        // An absent hash and a duplicated hash both read as -1, so only hashes unique on both
        // sides become candidates.
        const int j = placeB.value(a[i], -1);
        if (j >= 0)
            candidates.emplace_back(i, j);
    }
    std::vector<int> columns;
    columns.reserve(candidates.size());
    for (const IndexPair &pair : candidates)
        columns.push_back(pair.second);
    std::vector<IndexPair> anchors;
    // The candidates already increase in a, so keeping the longest run that increases in b leaves
    // anchors that never cross.
    for (int k : longestIncreasingRun(columns))
        anchors.push_back(candidates[k]);
    return anchors;
}

} // namespace

std::vector<IndexPair> commonSubsequence(const std::vector<quint64> &a, const std::vector<quint64> &b)
{
    std::vector<IndexPair> out;
    // A work list rather than recursion: hostile input could nest the
    // splitting deeply.
    std::vector<Range> work{{0, int(a.size()), 0, int(b.size())}};
    while (!work.empty()) {
        Range r = work.back();
        work.pop_back();
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[r.a0] == b[r.b0])
            out.emplace_back(r.a0++, r.b0++);
        // The suffix is matched from the back, so these pairs are appended in decreasing order.
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[r.a1 - 1] == b[r.b1 - 1])
            out.emplace_back(--r.a1, --r.b1);
        if (r.a0 == r.a1 || r.b0 == r.b1)
            continue;
        if (qint64(r.a1 - r.a0) * qint64(r.b1 - r.b0) <= kExactCells) {
            exactSubsequence(a, b, r, out);
            continue;
        }
        const std::vector<IndexPair> anchors = uniqueAnchors(a, b, r);
        int a0 = r.a0;
        int b0 = r.b0;
        for (const IndexPair &anchor : anchors) {
            out.push_back(anchor);
            work.push_back({a0, anchor.first, b0, anchor.second});
            a0 = anchor.first + 1;
            b0 = anchor.second + 1;
        }
        // A large range with no unique anchors is dropped and adds no pairs.
        if (!anchors.empty())
            work.push_back({a0, r.a1, b0, r.b1});
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace xmldiff

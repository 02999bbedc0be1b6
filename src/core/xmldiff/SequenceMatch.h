#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// Matching of two sequences of subtree hashes, the step of the full
// comparison that keeps one inserted child from making every later one
// "changed".
namespace xmldiff {

using IndexPair = std::pair<int, int>;

// Index pairs (i, j) with a[i] == b[j], increasing in both, forming a
// common subsequence of a and b. It is the longest one when the part left
// after trimming the common prefix and suffix has at most kExactCells cells
// (length of a times length of b); larger parts are split at the hashes that
// occur exactly once in each (their longest increasing run), the gaps
// between them handled the same way, and a large gap without such anchors
// is left unmatched, for the caller to pair by name and position. The cost
// stays O((n + m) log n + kExactCells * number of gaps), never quadratic in
// the input.
std::vector<IndexPair> commonSubsequence(const std::vector<quint64> &a, const std::vector<quint64> &b);

// 512 x 512 cells of 4 bytes: a 1 MB table, filled in about a millisecond.
inline constexpr qint64 kExactCells = qint64(1) << 18;

// Positions in `values` of one longest strictly increasing subsequence.
std::vector<int> longestIncreasingRun(const std::vector<int> &values);

} // namespace xmldiff

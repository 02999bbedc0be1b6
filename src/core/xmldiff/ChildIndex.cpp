/*
 * Fills ChildIndex for file 2 and decides, for each key of file 1, whether file 2 holds an equal
 * child. Keys move through a KeyBatch in groups. Each flush first prefetches every key's slot
 * (and, when checking, its record) in the KeySet, then does the real inserts or lookups, so the
 * memory loads for a whole batch overlap. Groups, their anchors, the grouping of all keys and the
 * postings are each built on first need, so files whose children never repeat a pair pay only for
 * the hash lookups.
 */
#include "core/xmldiff/ChildIndex.h"

#include <algorithm>
#include <limits>

namespace xmldiff {

void PairIndex::build(const QList<QByteArrayView> &keys)
{
    // A child's number is its index in keys. Each run of equal pairs gives one entry, with the run
    // length as times.
    for (qsizetype child = 0; child < keys.size(); ++child) {
        RunReader reader(keys[child]);
        for (Run run; reader.next(run);)
            add(Entry{run.pair, quint32(run.count), quint32(child)});
    }
    sort();
}

void PairIndex::sort()
{
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        const int order = compareBytes(a.pair, b.pair);
        // Orders by pair, then by ascending times, which lets find stop at the first entry holding
        // the pair too often.
        return order < 0 || (order == 0 && a.times < b.times);
    });
}

std::span<const PairIndex::Entry> PairIndex::find(QByteArrayView pair, qsizetype maxTimes) const
{
    // Searches by pair alone, landing on the pair's entry with the smallest times.
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), pair,
                                        [](const Entry &entry, QByteArrayView p) {
                                            return compareBytes(entry.pair, p) < 0;
                                        });
    auto last = first;
    // Example: times 1, 1, 2, 3 for the pair with maxTimes 2 gives the first three entries.
    while (last != m_entries.cend() && last->pair == pair && last->times <= maxTimes)
        ++last;
    return std::span<const Entry>(first, last);
}

ChildIndex::ChildIndex(const IgnoreList &ignore, NodeExistenceResult &result)
    : m_ignore(ignore)
    , m_result(result)
{
}

void ChildIndex::add(const XmlChildView &child)
{
    // The builder is reused, so its bytes are copied into the batch before the next child
    // overwrites them.
    m_builder.build(child, m_ignore);
    m_batch.addCopy(m_builder.bytes(), m_builder.uniquePairs());
    // A partly filled batch stays pending, so finishAdding must follow the last add.
    if (m_batch.full())
        finishAdding();
}

void ChildIndex::finishAdding()
{
    for (const KeyBatch::Entry &entry : m_batch.entries())
        m_keys.prefetchSlot(entry.hash);
    for (const KeyBatch::Entry &entry : m_batch.entries()) {
        // A key already present is kept once and is not listed again among the repeating children.
        const auto [stored, added] = m_keys.insert(m_batch.key(entry), entry.hash);
        if (added && !entry.uniquePairs) {
            // At this point only children that repeat a pair are grouped. The complete list waits
            // for groupAllKeys.
            m_groups[groupOf(nameOf(stored), attributeCountOf(stored))].repeating.append(stored);
            m_anyRepeating = true;
        }
    }
    m_batch.clear();
}

void ChildIndex::check(QByteArrayView key)
{
    // The key is not copied, which is why it must stay valid until the batch is checked.
    m_batch.addLasting(key, hasUniquePairs(key));
    if (m_batch.full())
        finishChecking();
}

void ChildIndex::finishChecking()
{
    for (const KeyBatch::Entry &entry : m_batch.entries())
        m_keys.prefetchSlot(entry.hash);
    for (const KeyBatch::Entry &entry : m_batch.entries())
        m_keys.prefetchRecord(entry.hash);
    for (const KeyBatch::Entry &entry : m_batch.entries()) {
        if (!hasEqual(entry))
            m_result.addReport(m_position, nameOf(m_batch.key(entry)));
        // Counts every key of file 1, equal or not, so reports carry its index. It also marks
        // which key last tried a child in hasPostedEqual.
        ++m_position;
    }
    m_batch.clear();
}

bool ChildIndex::hasEqual(const KeyBatch::Entry &entry)
{
    const QByteArrayView key = m_batch.key(entry);
    if (entry.uniquePairs) {
        // With no repeated pair, equal keys mean equal children. On a miss, only a child of file 2
        // that repeats a pair can still be equal.
        if (m_keys.contains(key, entry.hash))
            return true;
        if (!m_anyRepeating)
            return false;
    } else if (!m_groupedAll) {
        // A key that repeats a pair may equal any child of its group, so all keys are grouped
        // first.
        groupAllKeys();
    }
    const qsizetype n = attributeCountOf(key);
    const auto group = m_groups.find(groupOf(nameOf(key), n));
    if (group == m_groups.end())
        return false;
    const Runs runs1 = runsOf(key);
    // Postings are searched only for a key that itself repeats a pair.
    return hasAnchoredEqual(*group, runs1, n) || (!entry.uniquePairs && hasPostedEqual(*group, runs1, n));
}

// A child that repeats a pair and has all its pairs among those c1 holds
// once is listed under one of them.
bool ChildIndex::hasAnchoredEqual(Group &group, const Runs &runs1, qsizetype n)
{
    if (group.repeating.isEmpty())
        return false;
    if (!group.anchored)
        anchor(group);
    for (const Run &run1 : runs1) {
        // Only the pairs this child of file 1 holds once are looked up.
        if (run1.count > 1)
            continue;
        for (const PairIndex::Entry &entry : group.anchors.find(run1.pair, n)) {
            if (matches(runs1, n, group.repeating[entry.child]))
                return true;
        }
    }
    return false;
}

// The children holding a pair that c1 repeats; one holding several of them
// is tried once.
bool ChildIndex::hasPostedEqual(Group &group, const Runs &runs1, qsizetype n)
{
    if (!group.posted) {
        group.postings.build(group.all);
        // -1 marks a child not yet tried, since positions start at 0.
        group.triedBy.assign(size_t(group.all.size()), -1);
        group.posted = true;
    }
    for (const Run &run1 : runs1) {
        if (run1.count == 1)
            continue;
        // Example: with n = 6 and a pair repeated 3 times, children holding it more than twice are
        // skipped, since 3·3 = 9 already passes 6.
        for (const PairIndex::Entry &entry : group.postings.find(run1.pair, n / run1.count)) {
            qint64 &triedBy = group.triedBy[size_t(entry.child)];
            // A child reached through a second repeated pair of the same key is not merged again.
            if (triedBy == m_position)
                continue;
            triedBy = m_position;
            if (matches(runs1, n, group.all[entry.child]))
                return true;
        }
    }
    return false;
}

// Lists each child that repeats a pair under its pair held by the fewest of
// them, which keeps the lists looked through short.
void ChildIndex::anchor(Group &group)
{
    PairIndex every;
    every.build(group.repeating);
    const std::vector<PairIndex::Entry> &entries = every.entries();
    // The maximum means no pair has been seen yet. Every repeating child holds at least one pair,
    // so each gets an anchor.
    std::vector<size_t> holders(size_t(group.repeating.size()), std::numeric_limits<size_t>::max());
    std::vector<PairIndex::Entry> rarest(size_t(group.repeating.size()));
    for (size_t from = 0; from < entries.size();) {
        size_t to = from + 1;
        // The entries are sorted by pair, so [from, to) is one pair's entries, and to − from is
        // the number of children holding it.
        while (to < entries.size() && entries[to].pair == entries[from].pair)
            ++to;
        for (size_t i = from; i < to; ++i) {
            const auto child = size_t(entries[i].child);
            // The comparison is strict, so on a tie the child keeps the pair that comes first in
            // sort order.
            if (to - from < holders[child]) {
                holders[child] = to - from;
                rarest[child] = entries[i];
            }
        }
        from = to;
    }
    for (const PairIndex::Entry &entry : rarest)
        group.anchors.add(entry);
    group.anchors.sort();
    group.anchored = true;
}

// Needed only once a child of file 1 repeats a pair.
void ChildIndex::groupAllKeys()
{
    // Visits each distinct key of file 2 once, into the group for its name and attribute count.
    m_keys.forEach([this](QByteArrayView key) {
        m_groups[groupOf(nameOf(key), attributeCountOf(key))].all.append(key);
    });
    m_groupedAll = true;
}

} // namespace xmldiff

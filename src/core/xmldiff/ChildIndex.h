#pragma once

#include "core/xmldiff/ChildKey.h"
#include "core/xmldiff/KeySet.h"
#include "core/xmldiff/NodeExistenceResult.h"

#include <QHash>
#include <QList>

#include <span>
#include <vector>

namespace xmldiff {

// File 2's children, by number, listed under attribute pairs: a sorted array
// searched by halves, compact beside a hash of lists (24 bytes an entry).
class PairIndex
{
public:
    struct Entry
    {
        QByteArrayView pair;
        quint32 times; // how often the child holds the pair
        quint32 child;
    };

    // Lists each child of `keys` under each of its pairs.
    void build(const QList<QByteArrayView> &keys);
    void add(const Entry &entry) { m_entries.push_back(entry); }
    void sort();

    // The children that hold `pair`, at most `maxTimes` times.
    std::span<const Entry> find(QByteArrayView pair, qsizetype maxTimes) const;

    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// File 2's children of one node name and attribute count, for what a key
// lookup cannot decide. Each part is built when first needed.
struct Group
{
    QList<QByteArrayView> repeating; // the children that repeat a pair
    PairIndex anchors;               // each of them under one of its pairs
    bool anchored = false;

    QList<QByteArrayView> all;   // every child, once grouped
    PairIndex postings;          // each of them under each of its pairs
    std::vector<qint64> triedBy; // per child of `all`: the child of file 1 that last tried it
    bool posted = false;
};

// File 2's root children, reduced to their keys. Write M1 and M2 for the
// multisets of pairs (base name, blanked value) of children c1 and c2 with n
// attributes each. Their agreeing pairs number Σ M1(k)·M2(k) over pairs k,
// so they are equal when Σ M2(k)·(M1(k) − 1) = 0, as n = Σ M2(k).
// When neither repeats a pair, that holds exactly when the keys are equal:
// one hash lookup, the common case. Otherwise a term is negative only for a
// pair c1 lacks and positive only for a pair c1 repeats, so an equal c2
// either holds a pair that c1 repeats, or has all its pairs among those c1
// holds once (and then repeats one, or the keys would be equal).
// The second kind is found by listing each child of file 2 that repeats a
// pair under its pair held by the fewest of them, and looking up the pairs
// c1 holds once. The first by listing every child under each of its pairs,
// built only once a child of file 1 repeats a pair, and looking up the pairs
// c1 repeats; a child holding such a pair so often that M1(k)·M2(k) alone
// passes n is skipped, which spares the common case of both files repeating
// an ignored id (id beside xml:id). Each candidate costs one merge of the
// two keys' pairs.
//
// File 2 goes in with add() and finishAdding(); then file 1's keys, in
// order, with check() and finishChecking(), which report the children
// without an equal.
class ChildIndex
{
public:
    ChildIndex(const IgnoreList &ignore, NodeExistenceResult &result);

    // Makes room for about `count` children of file 2, before the first.
    void reserve(qsizetype count) { m_keys.reserve(count); }
    void add(const XmlChildView &child);
    void finishAdding();

    // `key` stays valid until finishChecking().
    void check(QByteArrayView key);
    void finishChecking();

private:
    bool hasEqual(const KeyBatch::Entry &entry);
    static bool hasAnchoredEqual(Group &group, const Runs &runs1, qsizetype n);
    bool hasPostedEqual(Group &group, const Runs &runs1, qsizetype n);
    static void anchor(Group &group);
    void groupAllKeys();

    const IgnoreList &m_ignore;
    NodeExistenceResult &m_result;
    KeySet m_keys;
    QHash<QByteArray, Group> m_groups; // by node name and count
    bool m_anyRepeating = false;
    bool m_groupedAll = false;
    KeyBuilder m_builder;
    KeyBatch m_batch;
    qint64 m_position = 0;
};

} // namespace xmldiff

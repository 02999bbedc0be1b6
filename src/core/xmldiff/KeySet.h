#pragma once

#include "core/xmldiff/ChildKey.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace xmldiff {

// A hash of short byte strings, 8 bytes at a time, each folded in through
// a 128-bit product. Qt's qHashBits (SipHash on machines without AES) took
// a tenth of the whole comparison of 1.2 million short children.
inline size_t hashKey(QByteArrayView key)
{
    constexpr quint64 kMultiplier = 0x9e3779b97f4a7c15ull;
    const auto fold = [](quint64 a, quint64 b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return quint64(product) ^ quint64(product >> 64);
    };
    quint64 hash = quint64(key.size()) ^ 0x2545f4914f6cdd1dull;
    const char *at = key.data();
    qsizetype left = key.size();
    for (; left >= 8; at += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        hash = fold(hash ^ word, kMultiplier);
    }
    quint64 word = 0;
    std::memcpy(&word, at, size_t(left));
    return size_t(fold(hash ^ word, kMultiplier) ^ hash);
}

// Keys one after another in blocks that never move, so the views handed
// out stay valid for the arena's lifetime. A record is the key's length (7
// bits a byte, low bits first) and its bytes; it is named by a reference of
// 40 bits, its block and place in it, never 0.
class KeyArena
{
public:
    using Ref = quint64;
    static constexpr int kRefBits = 40;

    Ref store(QByteArrayView key);

    QByteArrayView key(Ref ref) const
    {
        return keyAt(m_blocks[size_t(ref >> kOffsetBits) - 1].bytes.get() + (ref & kOffsetMask));
    }

    // Every key with its reference, in the order stored.
    template<typename Function>
    void forEachRecord(Function function) const
    {
        for (size_t index = 0; index < m_blocks.size(); ++index) {
            const char *const start = m_blocks[index].bytes.get();
            for (const char *record = start; record < start + m_blocks[index].used;) {
                const QByteArrayView key = keyAt(record);
                function((Ref(index + 1) << kOffsetBits) | Ref(record - start), key);
                record = key.data() + key.size();
            }
        }
    }

    template<typename Function>
    void forEach(Function function) const
    {
        forEachRecord([&function](Ref, QByteArrayView key) { function(key); });
    }

private:
    static constexpr int kOffsetBits = 20;
    static constexpr Ref kOffsetMask = (Ref(1) << kOffsetBits) - 1;
    static constexpr qsizetype kBlockSize = qsizetype(1) << kOffsetBits;

    struct Block
    {
        std::unique_ptr<char[]> bytes;
        qsizetype used;
    };

    static QByteArrayView keyAt(const char *record)
    {
        qsizetype length = 0;
        int shift = 0;
        unsigned char byte;
        do {
            byte = static_cast<unsigned char>(*record++);
            length |= qsizetype(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        return QByteArrayView(record, length);
    }

    std::vector<Block> m_blocks;
    qsizetype m_free = 0; // in the last block
};

// A set of distinct keys, stored in an arena. Slots are open addressed with
// linear probing; each is 8 bytes, the record's reference and the top bits
// of its hash, which decide most probes without touching the record.
class KeySet
{
public:
    KeySet() { m_slots.resize(1024); }

    // Makes room for `count` keys before the first goes in: growing hashes
    // every key anew.
    void reserve(qsizetype count);

    // The table is far larger than the caches: probing a batch of keys
    // after fetching its slots, then its records, lets the misses overlap.
    void prefetchSlot(size_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }
    void prefetchRecord(size_t hash) const
    {
        const quint64 slot = m_slots[hash & (m_slots.size() - 1)];
        if (slot && tagOf(slot) == tagOf(hash))
            __builtin_prefetch(m_arena.key(refOf(slot)).data());
    }

    // The stored copy of `key`, and whether it was new.
    std::pair<QByteArrayView, bool> insert(QByteArrayView key, size_t hash)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        quint64 &slot = m_slots[find(key, hash)];
        if (slot)
            return {m_arena.key(refOf(slot)), false};
        const KeyArena::Ref ref = m_arena.store(key);
        slot = ref | (tagOf(hash) << KeyArena::kRefBits);
        ++m_count;
        return {m_arena.key(ref), true};
    }

    bool contains(QByteArrayView key, size_t hash) const { return m_slots[find(key, hash)] != 0; }

    template<typename Function>
    void forEach(Function function) const
    {
        m_arena.forEach(function);
    }

private:
    static quint64 tagOf(quint64 bits) { return bits >> KeyArena::kRefBits; }
    static KeyArena::Ref refOf(quint64 slot) { return slot & ((quint64(1) << KeyArena::kRefBits) - 1); }

    size_t find(QByteArrayView key, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t index = hash & mask;
        while (m_slots[index]
               && !(tagOf(m_slots[index]) == tagOf(hash) && m_arena.key(refOf(m_slots[index])) == key))
            index = (index + 1) & mask;
        return index;
    }

    void grow();

    std::vector<quint64> m_slots; // a power of two; 0 is empty
    size_t m_count = 0;
    KeyArena m_arena;
};

// Keys waiting for the index, so that their slots can be fetched together.
// A key is either copied into the batch or, when it lives on (in an arena),
// only pointed to.
class KeyBatch
{
public:
    struct Entry
    {
        const char *data; // nullptr: copied, at `offset`
        qsizetype offset;
        qsizetype size;
        size_t hash;
        bool uniquePairs;
    };

    static constexpr qsizetype kCapacity = 32;

    void addCopy(QByteArrayView key, bool uniquePairs);
    void addLasting(QByteArrayView key, bool uniquePairs);
    bool full() const { return m_entries.size() == kCapacity; }
    void clear()
    {
        m_entries.clear();
        m_bytes.clear();
    }
    const QVarLengthArray<Entry, kCapacity> &entries() const { return m_entries; }
    QByteArrayView key(const Entry &entry) const
    {
        return QByteArrayView(entry.data ? entry.data : m_bytes.data() + entry.offset, entry.size);
    }

private:
    QVarLengthArray<Entry, kCapacity> m_entries;
    QVarLengthArray<char, 8192> m_bytes;
};

} // namespace xmldiff

#include "core/xmldiff/KeySet.h"

namespace xmldiff {

// Keys stay in the order stored: a large key fills a block of its own, and
// the next one starts a new block after it.
KeyArena::Ref KeyArena::store(QByteArrayView key)
{
    char header[10];
    int headerSize = 0;
    auto length = quint64(key.size());
    do {
        header[headerSize] = char(length & 0x7f);
        length >>= 7;
        if (length)
            header[headerSize] = char(header[headerSize] | 0x80);
        ++headerSize;
    } while (length);

    const qsizetype size = headerSize + key.size();
    if (size > m_free) {
        const qsizetype blockSize = size > kBlockSize / 4 ? size : kBlockSize;
        m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size_t(blockSize)), 0});
        m_free = blockSize;
    }
    m_free -= size;
    Block &block = m_blocks.back();
    const Ref ref = (Ref(m_blocks.size()) << kOffsetBits) | Ref(block.used);
    char *record = block.bytes.get() + block.used;
    block.used += size;
    std::memcpy(record, header, size_t(headerSize));
    std::memcpy(record + headerSize, key.data(), size_t(key.size()));
    return ref;
}

void KeySet::reserve(qsizetype count)
{
    size_t size = m_slots.size();
    while (size_t(count) * 4 > size * 3)
        size *= 2;
    if (size > m_slots.size() && m_count == 0)
        m_slots.assign(size, 0);
}

// The table keeps only part of each hash: the keys are hashed anew, read in
// the arena's order, front to back.
void KeySet::grow()
{
    std::vector<quint64> table(m_slots.size() * 2);
    const size_t mask = table.size() - 1;
    m_arena.forEachRecord([&table, mask](KeyArena::Ref ref, QByteArrayView key) {
        const size_t hash = hashKey(key);
        size_t index = hash & mask;
        while (table[index])
            index = (index + 1) & mask;
        table[index] = ref | (tagOf(hash) << KeyArena::kRefBits);
    });
    m_slots.swap(table);
}

void KeyBatch::addCopy(QByteArrayView key, bool uniquePairs)
{
    m_entries.append(Entry{nullptr, m_bytes.size(), key.size(), hashKey(key), uniquePairs});
    m_bytes.append(key.data(), key.size());
}

void KeyBatch::addLasting(QByteArrayView key, bool uniquePairs)
{
    m_entries.append(Entry{key.data(), 0, key.size(), hashKey(key), uniquePairs});
}

} // namespace xmldiff

#include "xmldiff/NodeExistence.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

IgnoreList::IgnoreList()
    : IgnoreList(defaultText())
{
}

IgnoreList::IgnoreList(QStringView text)
{
    for (QStringView name : text.tokenize(u';')) {
        name = name.trimmed();
        if (!name.isEmpty())
            m_names.append(name.toUtf8());
    }
}

bool IgnoreList::contains(QByteArrayView baseName) const
{
    for (const QByteArray &name : m_names) {
        if (QByteArrayView(name) == baseName)
            return true;
    }
    return false;
}

namespace {

void appendReport(NodeExistenceResult &result, qint64 index, QByteArrayView name)
{
    result.log.append("child ");
    result.log.append(QByteArray::number(index));
    result.log.append("\r\n");
    result.log.append(name);
    result.log.append("\r\n");
    ++result.reported;
}

NodeExistenceResult failed(const XmlLoadError &error)
{
    NodeExistenceResult result;
    result.error = error;
    return result;
}

// --- The plain loop ---------------------------------------------------------

struct Attribute
{
    QByteArray baseName;
    QByteArray value;
};

struct Child
{
    QByteArray name;
    QList<Attribute> attributes;
};

XmlReadResult loadChildren(const QString &path, QList<Child> &children)
{
    return readRootChildren(path, [&children](const XmlChildView &view) {
        Child child{view.name.toByteArray(), {}};
        for (const XmlAttributeView &attribute : view.attributes)
            child.attributes.append({attribute.baseName.toByteArray(), attribute.value.toByteArray()});
        children.append(std::move(child));
    });
}

// --- The fast comparison ----------------------------------------------------

// Byte order; the first bytes decide most comparisons of attribute names
// without a call.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    if (!a.isEmpty() && !b.isEmpty() && a.front() != b.front())
        return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front()) ? -1 : 1;
    const qsizetype common = std::min(a.size(), b.size());
    const int order = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (order != 0)
        return order;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct Pair
{
    QByteArrayView baseName;
    QByteArrayView value; // empty when the base name is ignored
};

using Pairs = QVarLengthArray<Pair, 16>;

// A child reduced to what decides equality: its node name and its attribute
// pairs, sorted, with the values of ignored base names blanked (they never
// decide anything). Encoded as NUL-terminated strings: the name, then base
// name and value of each pair. XML text holds no NUL, so the encoding is
// unambiguous and the attribute count follows from it.
class KeyBuilder
{
public:
    void build(const XmlChildView &child, const IgnoreList &ignore)
    {
        m_pairs.resize(qsizetype(child.attributes.size()));
        for (qsizetype i = 0; i < m_pairs.size(); ++i) {
            const XmlAttributeView &attribute = child.attributes[size_t(i)];
            m_pairs[i] = Pair{attribute.baseName,
                              ignore.contains(attribute.baseName) ? QByteArrayView() : attribute.value};
        }
        std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair &a, const Pair &b) {
            const int order = compareBytes(a.baseName, b.baseName);
            return order < 0 || (order == 0 && compareBytes(a.value, b.value) < 0);
        });
        m_distinct = std::adjacent_find(m_pairs.cbegin(), m_pairs.cend(), [](const Pair &a, const Pair &b) {
                         return a.baseName == b.baseName;
                     }) == m_pairs.cend();

        m_bytes.clear();
        append(child.name);
        for (const Pair &pair : m_pairs) {
            append(pair.baseName);
            append(pair.value);
        }
    }

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }
    // True when no two attributes share a base name (p:x beside q:x).
    bool distinctBaseNames() const { return m_distinct; }
    qsizetype attributeCount() const { return m_pairs.size(); }

private:
    void append(QByteArrayView text)
    {
        m_bytes.append(text.data(), text.size());
        m_bytes.append('\0');
    }

    Pairs m_pairs;
    bool m_distinct = true;
    QVarLengthArray<char, 256> m_bytes;
};

// Splits an encoded key into its NUL-terminated strings.
class KeyReader
{
public:
    explicit KeyReader(QByteArrayView key)
        : m_key(key)
    {
    }
    bool atEnd() const { return m_at >= m_key.size(); }
    QByteArrayView next()
    {
        const char *start = m_key.data() + m_at;
        const auto length = qsizetype(std::strlen(start));
        m_at += length + 1;
        return QByteArrayView(start, length);
    }

private:
    QByteArrayView m_key;
    qsizetype m_at = 0;
};

QByteArrayView nameOf(QByteArrayView key)
{
    return KeyReader(key).next();
}

Pairs pairsOf(QByteArrayView key)
{
    Pairs pairs;
    KeyReader reader(key);
    reader.next();
    while (!reader.atEnd()) {
        const QByteArrayView baseName = reader.next();
        pairs.append(Pair{baseName, reader.next()});
    }
    return pairs;
}

// Children of equal node name and attribute count.
QByteArray groupOf(QByteArrayView name, qsizetype attributeCount)
{
    QByteArray group = name.toByteArray();
    group.append('\0');
    group.append(QByteArray::number(attributeCount));
    return group;
}

// The number of attribute pairs of two children that agree: equal base names
// and equal (or blanked) values. Every pair is tried, as in the plain loop.
qint64 matchCount(const Pairs &pairs1, QByteArrayView key2)
{
    qint64 count = 0;
    for (const Pair &q : pairsOf(key2)) {
        for (const Pair &p : pairs1) {
            if (p.baseName == q.baseName && p.value == q.value)
                ++count;
        }
    }
    return count;
}

// A set of distinct keys. The bytes live in large blocks that never move, so
// the views handed out stay valid for the set's lifetime; slots are open
// addressed with linear probing and hold the full hash beside each record.
class KeySet
{
public:
    KeySet() { m_slots.resize(1024); }

    static size_t hashOf(QByteArrayView key) { return qHashBits(key.data(), size_t(key.size()), 0x9e3779b9); }

    // The table is far larger than the caches: probing a batch of keys
    // after fetching its slots, then its records, lets the misses overlap.
    void prefetchSlot(size_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }
    void prefetchRecord(size_t hash) const
    {
        const Slot &slot = m_slots[hash & (m_slots.size() - 1)];
        if (slot.hash == hash)
            __builtin_prefetch(slot.record);
    }

    // The stored copy of `key`, and whether it was new.
    std::pair<QByteArrayView, bool> insert(QByteArrayView key, size_t hash)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        Slot &slot = m_slots[find(key, hash)];
        if (slot.record)
            return {keyOf(slot.record), false};
        slot.record = store(key);
        slot.hash = hash;
        ++m_count;
        return {keyOf(slot.record), true};
    }

    bool contains(QByteArrayView key, size_t hash) const { return m_slots[find(key, hash)].record != nullptr; }

    template<typename Function>
    void forEach(Function function) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.record)
                function(keyOf(slot.record));
        }
    }

private:
    struct Slot
    {
        const char *record = nullptr;
        size_t hash = 0;
    };

    static constexpr qsizetype kBlockSize = 1 << 20;

    size_t find(QByteArrayView key, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t index = hash & mask;
        while (m_slots[index].record
               && !(m_slots[index].hash == hash && keyOf(m_slots[index].record) == key))
            index = (index + 1) & mask;
        return index;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (!slot.record)
                continue;
            size_t index = slot.hash & mask;
            while (m_slots[index].record)
                index = (index + 1) & mask;
            m_slots[index] = slot;
        }
    }

    // A record is the key's length (7 bits a byte, low bits first) and its bytes.
    static QByteArrayView keyOf(const char *record)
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

    const char *store(QByteArrayView key)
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
        char *record;
        if (size > kBlockSize / 4) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
            record = m_blocks.back().get();
        } else {
            if (size > m_free) {
                m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
                m_next = m_blocks.back().get();
                m_free = kBlockSize;
            }
            record = m_next;
            m_next += size;
            m_free -= size;
        }
        std::memcpy(record, header, size_t(headerSize));
        std::memcpy(record + headerSize, key.data(), size_t(key.size()));
        return record;
    }

    std::vector<Slot> m_slots; // a power of two
    size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    qsizetype m_free = 0;
};

// Keys waiting for the index, one after another in one buffer.
class KeyBatch
{
public:
    struct Entry
    {
        qsizetype offset;
        qsizetype size;
        size_t hash;
        bool distinct;
        qsizetype attributeCount;
    };

    static constexpr qsizetype kCapacity = 32;

    void add(const KeyBuilder &key)
    {
        const QByteArrayView bytes = key.bytes();
        m_entries.append(Entry{m_bytes.size(), bytes.size(), KeySet::hashOf(bytes), key.distinctBaseNames(),
                               key.attributeCount()});
        m_bytes.append(bytes.data(), bytes.size());
    }
    bool full() const { return m_entries.size() == kCapacity; }
    void clear()
    {
        m_entries.clear();
        m_bytes.clear();
    }
    const QVarLengthArray<Entry, kCapacity> &entries() const { return m_entries; }
    QByteArrayView key(const Entry &entry) const { return QByteArrayView(m_bytes.data() + entry.offset, entry.size); }

private:
    QVarLengthArray<Entry, kCapacity> m_entries;
    QVarLengthArray<char, 8192> m_bytes;
};

// File 2's root children, reduced to their keys. Two children whose base
// names are distinct within each are equal exactly when their keys are equal:
// each attribute then matches at most one of the other's. A child whose base
// names repeat can match in ways a key cannot show (p:x and q:x both pairing
// with one x), so it is compared pair by pair with the children of its node
// name and attribute count.
//
// File 2 goes in with add() and finishAdding(); then file 1 with check() and
// finishChecking(), which report the children without an equal in order.
class ChildIndex
{
public:
    ChildIndex(const IgnoreList &ignore, NodeExistenceResult &result)
        : m_ignore(ignore)
        , m_result(result)
    {
    }

    void add(const XmlChildView &child)
    {
        m_builder.build(child, m_ignore);
        m_batch.add(m_builder);
        if (m_batch.full())
            finishAdding();
    }

    void finishAdding()
    {
        for (const KeyBatch::Entry &entry : m_batch.entries())
            m_keys.prefetchSlot(entry.hash);
        for (const KeyBatch::Entry &entry : m_batch.entries()) {
            const auto [stored, added] = m_keys.insert(m_batch.key(entry), entry.hash);
            if (added && !entry.distinct)
                m_repeated[groupOf(nameOf(stored), entry.attributeCount)].append(stored);
        }
        m_batch.clear();
    }

    void check(const XmlChildView &child)
    {
        m_builder.build(child, m_ignore);
        m_batch.add(m_builder);
        if (m_batch.full())
            finishChecking();
    }

    void finishChecking()
    {
        for (const KeyBatch::Entry &entry : m_batch.entries())
            m_keys.prefetchSlot(entry.hash);
        for (const KeyBatch::Entry &entry : m_batch.entries())
            m_keys.prefetchRecord(entry.hash);
        for (const KeyBatch::Entry &entry : m_batch.entries()) {
            if (!hasEqual(entry))
                appendReport(m_result, m_position, nameOf(m_batch.key(entry)));
            ++m_position;
        }
        m_batch.clear();
    }

private:
    bool hasEqual(const KeyBatch::Entry &entry)
    {
        const QByteArrayView key = m_batch.key(entry);
        if (entry.distinct) {
            if (m_keys.contains(key, entry.hash))
                return true;
            return !m_repeated.isEmpty()
                && anyMatches(key, entry.attributeCount,
                              m_repeated.value(groupOf(nameOf(key), entry.attributeCount)));
        }
        if (!m_groups)
            groupAllKeys();
        return anyMatches(key, entry.attributeCount, m_groups->value(groupOf(nameOf(key), entry.attributeCount)));
    }

    static bool anyMatches(QByteArrayView key1, qsizetype attributeCount, const QList<QByteArrayView> &keys2)
    {
        const Pairs pairs1 = pairsOf(key1);
        for (const QByteArrayView key2 : keys2) {
            if (matchCount(pairs1, key2) == attributeCount)
                return true;
        }
        return false;
    }

    // Needed only once a child of file 1 has repeated base names.
    void groupAllKeys()
    {
        m_groups.emplace();
        m_keys.forEach([this](QByteArrayView key) {
            (*m_groups)[groupOf(nameOf(key), pairsOf(key).size())].append(key);
        });
    }

    const IgnoreList &m_ignore;
    NodeExistenceResult &m_result;
    KeySet m_keys;
    QHash<QByteArray, QList<QByteArrayView>> m_repeated; // by node name and count
    std::optional<QHash<QByteArray, QList<QByteArrayView>>> m_groups;
    KeyBuilder m_builder;
    KeyBatch m_batch;
    qint64 m_position = 0;
};

bool opens(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && !QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly);
}

} // namespace

NodeExistenceResult compareNodeExistence(const QString &path1, const QString &path2, const IgnoreList &ignore)
{
    const auto nothing = [](const XmlChildView &) {};
    // A file 1 that will not even open is told before file 2 is indexed.
    if (!opens(path1))
        return failed(readRootChildren(path1, nothing).error);

    // File 2 is indexed first so that file 1 can stream past it. File 1's
    // failures still take precedence, as if it had been loaded first.
    NodeExistenceResult result;
    ChildIndex index(ignore, result);
    const XmlReadResult read2 = readRootChildren(path2, [&index](const XmlChildView &child) { index.add(child); });
    if (!read2.ok) {
        const XmlReadResult read1 = readRootChildren(path1, nothing);
        return failed(read1.ok ? read2.error : read1.error);
    }
    index.finishAdding();

    const XmlReadResult read1 = readRootChildren(path1, [&index](const XmlChildView &child) { index.check(child); });
    if (!read1.ok)
        return failed(read1.error);
    index.finishChecking();
    result.ok = true;
    return result;
}

NodeExistenceResult compareNodeExistenceNaive(const QString &path1, const QString &path2, const IgnoreList &ignore)
{
    QList<Child> children1;
    QList<Child> children2;
    XmlReadResult read = loadChildren(path1, children1);
    if (!read.ok)
        return failed(read.error);
    read = loadChildren(path2, children2);
    if (!read.ok)
        return failed(read.error);

    NodeExistenceResult result;
    result.ok = true;
    for (qsizetype i = 0; i < children1.size(); ++i) {
        const Child &c1 = children1[i];
        const qsizetype n = c1.attributes.size();
        bool found = false;
        for (qsizetype j = 0; j < children2.size() && !found; ++j) {
            const Child &c2 = children2[j];
            if (c2.name != c1.name || c2.attributes.size() != n)
                continue;
            qint64 matches = 0;
            for (const Attribute &p : c1.attributes) {
                for (const Attribute &q : c2.attributes) {
                    if (p.baseName == q.baseName && (p.value == q.value || ignore.contains(p.baseName)))
                        ++matches;
                }
            }
            found = matches == n;
        }
        if (!found)
            appendReport(result, i, c1.name);
    }
    return result;
}

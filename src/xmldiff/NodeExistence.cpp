#include "xmldiff/NodeExistence.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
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
        m_uniquePairs = std::adjacent_find(m_pairs.cbegin(), m_pairs.cend(), [](const Pair &a, const Pair &b) {
                            return a.baseName == b.baseName && a.value == b.value;
                        }) == m_pairs.cend();

        m_bytes.clear();
        append(child.name);
        for (const Pair &pair : m_pairs) {
            append(pair.baseName);
            append(pair.value);
        }
    }

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }
    // False when two attributes agree in base name and (blanked) value,
    // as p:x='1' beside q:x='1'.
    bool uniquePairs() const { return m_uniquePairs; }
    qsizetype attributeCount() const { return m_pairs.size(); }

private:
    void append(QByteArrayView text)
    {
        m_bytes.append(text.data(), text.size());
        m_bytes.append('\0');
    }

    Pairs m_pairs;
    bool m_uniquePairs = true;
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

// The name and each base name and value end in a NUL.
qsizetype attributeCountOf(QByteArrayView key)
{
    return qsizetype(std::count(key.begin(), key.end(), '\0')) / 2;
}

// Equal attribute pairs of a key, gathered. A pair is the one view "base
// name, NUL, value" inside the key; NUL sorts before every other byte, so
// these views sort bytewise in the order the key holds its pairs.
struct Run
{
    QByteArrayView pair;
    qsizetype count;
};

using Runs = QVarLengthArray<Run, 16>;

class RunReader
{
public:
    explicit RunReader(QByteArrayView key)
        : m_reader(key)
    {
        m_reader.next();
        readPair();
    }

    // False past the last run.
    bool next(Run &run)
    {
        if (!m_havePair)
            return false;
        run = Run{m_pair, 0};
        do {
            ++run.count;
            readPair();
        } while (m_havePair && m_pair == run.pair);
        return true;
    }

private:
    void readPair()
    {
        m_havePair = !m_reader.atEnd();
        if (m_havePair) {
            const char *start = m_reader.next().data();
            const QByteArrayView value = m_reader.next();
            m_pair = QByteArrayView(start, value.data() + value.size());
        }
    }

    KeyReader m_reader;
    QByteArrayView m_pair;
    bool m_havePair = false;
};

Runs runsOf(QByteArrayView key)
{
    Runs runs;
    RunReader reader(key);
    for (Run run; reader.next(run);)
        runs.append(run);
    return runs;
}

// Children of equal node name and attribute count.
QByteArray groupOf(QByteArrayView name, qsizetype attributeCount)
{
    QByteArray group = name.toByteArray();
    group.append('\0');
    group.append(QByteArray::number(attributeCount));
    return group;
}

// Whether the pairs of attributes, one of each child, that agree (equal
// base names, and equal or blanked values) number n, the attribute count
// of both. Both sides are sorted, so one merge counts each two equal runs as
// the product of their lengths; the count only grows, so it stops past n.
bool matches(const Runs &runs1, qsizetype n, QByteArrayView key2)
{
    RunReader reader2(key2);
    Run run2;
    bool more2 = reader2.next(run2);
    qint64 count = 0;
    for (qsizetype i = 0; more2 && i < runs1.size();) {
        const int order = compareBytes(runs1[i].pair, run2.pair);
        if (order < 0) {
            ++i;
        } else if (order > 0) {
            more2 = reader2.next(run2);
        } else {
            count += qint64(runs1[i].count) * run2.count;
            if (count > n)
                return false;
            ++i;
            more2 = reader2.next(run2);
        }
    }
    return count == n;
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
        bool uniquePairs;
        qsizetype attributeCount;
    };

    static constexpr qsizetype kCapacity = 32;

    void add(const KeyBuilder &key)
    {
        const QByteArrayView bytes = key.bytes();
        m_entries.append(Entry{m_bytes.size(), bytes.size(), KeySet::hashOf(bytes), key.uniquePairs(),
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
    void build(const QList<QByteArrayView> &keys)
    {
        for (qsizetype child = 0; child < keys.size(); ++child) {
            RunReader reader(keys[child]);
            for (Run run; reader.next(run);)
                add(Entry{run.pair, quint32(run.count), quint32(child)});
        }
        sort();
    }

    void add(const Entry &entry) { m_entries.push_back(entry); }

    void sort()
    {
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            const int order = compareBytes(a.pair, b.pair);
            return order < 0 || (order == 0 && a.times < b.times);
        });
    }

    // The children that hold `pair`, at most `maxTimes` times.
    std::span<const Entry> find(QByteArrayView pair, qsizetype maxTimes) const
    {
        const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), pair,
                                            [](const Entry &entry, QByteArrayView p) {
                                                return compareBytes(entry.pair, p) < 0;
                                            });
        auto last = first;
        while (last != m_entries.cend() && last->pair == pair && last->times <= maxTimes)
            ++last;
        return std::span<const Entry>(first, last);
    }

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

    QList<QByteArrayView> all;    // every child, once grouped
    PairIndex postings;           // each of them under each of its pairs
    std::vector<qint64> triedBy;  // per child of `all`: the child of file 1 that last tried it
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
            if (added && !entry.uniquePairs) {
                m_groups[groupOf(nameOf(stored), entry.attributeCount)].repeating.append(stored);
                m_anyRepeating = true;
            }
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
        if (entry.uniquePairs) {
            if (m_keys.contains(key, entry.hash))
                return true;
            if (!m_anyRepeating)
                return false;
        } else if (!m_groupedAll) {
            groupAllKeys();
        }
        const auto group = m_groups.find(groupOf(nameOf(key), entry.attributeCount));
        if (group == m_groups.end())
            return false;
        const Runs runs1 = runsOf(key);
        const qsizetype n = entry.attributeCount;
        return hasAnchoredEqual(*group, runs1, n) || (!entry.uniquePairs && hasPostedEqual(*group, runs1, n));
    }

    // A child that repeats a pair and has all its pairs among those c1
    // holds once is listed under one of them.
    static bool hasAnchoredEqual(Group &group, const Runs &runs1, qsizetype n)
    {
        if (group.repeating.isEmpty())
            return false;
        if (!group.anchored)
            anchor(group);
        for (const Run &run1 : runs1) {
            if (run1.count > 1)
                continue;
            for (const PairIndex::Entry &entry : group.anchors.find(run1.pair, n)) {
                if (matches(runs1, n, group.repeating[entry.child]))
                    return true;
            }
        }
        return false;
    }

    // The children holding a pair that c1 repeats; one holding several of
    // them is tried once.
    bool hasPostedEqual(Group &group, const Runs &runs1, qsizetype n)
    {
        if (!group.posted) {
            group.postings.build(group.all);
            group.triedBy.assign(size_t(group.all.size()), -1);
            group.posted = true;
        }
        for (const Run &run1 : runs1) {
            if (run1.count == 1)
                continue;
            for (const PairIndex::Entry &entry : group.postings.find(run1.pair, n / run1.count)) {
                qint64 &triedBy = group.triedBy[size_t(entry.child)];
                if (triedBy == m_position)
                    continue;
                triedBy = m_position;
                if (matches(runs1, n, group.all[entry.child]))
                    return true;
            }
        }
        return false;
    }

    // Lists each child that repeats a pair under its pair held by the fewest
    // of them, which keeps the lists looked through short.
    static void anchor(Group &group)
    {
        PairIndex every;
        every.build(group.repeating);
        const std::vector<PairIndex::Entry> &entries = every.entries();
        std::vector<size_t> holders(size_t(group.repeating.size()), std::numeric_limits<size_t>::max());
        std::vector<PairIndex::Entry> rarest(size_t(group.repeating.size()));
        for (size_t from = 0; from < entries.size();) {
            size_t to = from + 1;
            while (to < entries.size() && entries[to].pair == entries[from].pair)
                ++to;
            for (size_t i = from; i < to; ++i) {
                const auto child = size_t(entries[i].child);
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
    void groupAllKeys()
    {
        m_keys.forEach([this](QByteArrayView key) {
            m_groups[groupOf(nameOf(key), attributeCountOf(key))].all.append(key);
        });
        m_groupedAll = true;
    }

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

} // namespace

NodeExistenceResult compareNodeExistence(const QString &path1, const QString &path2, const IgnoreList &ignore)
{
    // Each file is opened once and read once, front to back, so either may
    // be a pipe. A file 1 that will not open is told before file 2 is read.
    QFile file1;
    const XmlReadResult open1 = openXmlFile(path1, file1);
    if (!open1.ok)
        return failed(open1.error);

    // File 2 is indexed first so that file 1 can stream past it. File 1's
    // failures still take precedence, as if it had been loaded first.
    NodeExistenceResult result;
    ChildIndex index(ignore, result);
    QFile file2;
    XmlReadResult read2 = openXmlFile(path2, file2);
    if (read2.ok)
        read2 = readRootChildren(file2, path2, [&index](const XmlChildView &child) { index.add(child); });
    if (!read2.ok) {
        const XmlReadResult read1 = readRootChildren(file1, path1, [](const XmlChildView &) {});
        return failed(read1.ok ? read2.error : read1.error);
    }
    index.finishAdding();

    const XmlReadResult read1 =
        readRootChildren(file1, path1, [&index](const XmlChildView &child) { index.check(child); });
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

#include "xmldiff/NodeExistence.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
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

// Memory for the index, which is touched at random: in 2 MB pages where the
// system offers them, so that most lookups are spared a TLB miss as well as
// a cache miss.
class LargeBuffer
{
public:
    static constexpr size_t kPage = size_t(2) << 20;
    enum Fill { Uninitialized, Zeroed };

    explicit LargeBuffer(size_t bytes, Fill fill)
        : m_size((bytes + kPage - 1) / kPage * kPage)
        , m_data(static_cast<char *>(std::aligned_alloc(kPage, m_size)))
    {
        if (!m_data)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(m_data, m_size, MADV_HUGEPAGE);
#endif
        if (fill == Zeroed)
            std::memset(m_data, 0, m_size);
    }
    ~LargeBuffer() { std::free(m_data); }
    LargeBuffer(LargeBuffer &&other) noexcept
        : m_size(std::exchange(other.m_size, 0))
        , m_data(std::exchange(other.m_data, nullptr))
    {
    }
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept
    {
        std::swap(m_size, other.m_size);
        std::swap(m_data, other.m_data);
        return *this;
    }

    char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    size_t m_size;
    char *m_data;
};

// --- The fast comparison ----------------------------------------------------

// Byte order; the first bytes decide most comparisons of attribute names
// without a call.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    if (!a.isEmpty() && !b.isEmpty() && a.front() != b.front())
        return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front()) ? -1 : 1;
    const int order = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (order != 0)
        return order;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct Pair
{
    QByteArrayView baseName;
    QByteArrayView value; // empty when the base name is ignored
};

// A child reduced to what decides equality: its node name and its attribute
// pairs, sorted, with the values of ignored base names blanked (they never
// decide anything). Encoded as NUL-terminated strings: the name, then base
// name and value of each pair. XML text holds no NUL, so the encoding is
// unambiguous and the attribute count follows from it.
class ChildKey
{
public:
    void build(const XmlChildView &child, const IgnoreList &ignore)
    {
        m_name = child.name;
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
        append(m_name);
        for (const Pair &pair : m_pairs) {
            append(pair.baseName);
            append(pair.value);
        }
    }

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }
    // True when no two attributes share a base name (p:x beside q:x).
    bool distinctBaseNames() const { return m_distinct; }
    qsizetype attributeCount() const { return m_pairs.size(); }
    const QVarLengthArray<Pair, 16> &pairs() const { return m_pairs; }
    QByteArray group() const { return groupOf(m_name, m_pairs.size()); }

    static QByteArray groupOf(QByteArrayView name, qsizetype attributeCount)
    {
        QByteArray group = name.toByteArray();
        group.append('\0');
        group.append(QByteArray::number(attributeCount));
        return group;
    }

private:
    void append(QByteArrayView text)
    {
        m_bytes.append(text.data(), text.size());
        m_bytes.append('\0');
    }

    QByteArrayView m_name;
    QVarLengthArray<Pair, 16> m_pairs;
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

// The number of attribute pairs of two children that agree: equal base names
// and equal (or blanked) values. Every pair is tried, as in the plain loop.
qint64 matchCount(const QVarLengthArray<Pair, 16> &pairs1, QByteArrayView key2)
{
    KeyReader reader(key2);
    reader.next(); // the node name
    qint64 count = 0;
    while (!reader.atEnd()) {
        const QByteArrayView baseName = reader.next();
        const QByteArrayView value = reader.next();
        for (const Pair &pair : pairs1) {
            if (pair.baseName == baseName && pair.value == value)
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
    KeySet()
        : m_table(1024 * sizeof(Slot), LargeBuffer::Zeroed)
    {
    }

    // The stored copy of `key`, and whether it was new.
    std::pair<QByteArrayView, bool> insert(QByteArrayView key)
    {
        if ((m_count + 1) * 4 > capacity() * 3)
            grow();
        const size_t hash = hashOf(key);
        Slot &slot = table()[find(key, hash)];
        if (slot.record)
            return {keyOf(slot.record), false};
        slot.record = store(key);
        slot.hash = hash;
        ++m_count;
        return {keyOf(slot.record), true};
    }

    bool contains(QByteArrayView key) const { return table()[find(key, hashOf(key))].record != nullptr; }

    template<typename Function>
    void forEach(Function function) const
    {
        for (size_t i = 0; i < capacity(); ++i) {
            if (table()[i].record)
                function(keyOf(table()[i].record));
        }
    }

private:
    struct Slot
    {
        const char *record;
        size_t hash;
    };

    static constexpr qsizetype kBlockSize = LargeBuffer::kPage;

    static size_t hashOf(QByteArrayView key) { return qHashBits(key.data(), size_t(key.size()), 0x9e3779b9); }

    Slot *table() const { return reinterpret_cast<Slot *>(m_table.data()); }
    size_t capacity() const { return m_table.size() / sizeof(Slot); } // a power of two

    size_t find(QByteArrayView key, size_t hash) const
    {
        const Slot *slot = table();
        const size_t mask = capacity() - 1;
        size_t index = hash & mask;
        while (slot[index].record && !(slot[index].hash == hash && keyOf(slot[index].record) == key))
            index = (index + 1) & mask;
        return index;
    }

    void grow()
    {
        LargeBuffer old(m_table.size() * 2, LargeBuffer::Zeroed);
        std::swap(old, m_table);
        const Slot *from = reinterpret_cast<const Slot *>(old.data());
        const size_t oldCapacity = old.size() / sizeof(Slot);
        Slot *slot = table();
        const size_t mask = capacity() - 1;
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (!from[i].record)
                continue;
            size_t index = from[i].hash & mask;
            while (slot[index].record)
                index = (index + 1) & mask;
            slot[index] = from[i];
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
            m_largeRecords.push_back(std::make_unique<char[]>(size_t(size)));
            record = m_largeRecords.back().get();
        } else {
            if (size > m_free) {
                m_blocks.emplace_back(size_t(kBlockSize), LargeBuffer::Uninitialized);
                m_next = m_blocks.back().data();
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

    LargeBuffer m_table;
    qsizetype m_count = 0;
    std::vector<LargeBuffer> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_largeRecords;
    char *m_next = nullptr;
    qsizetype m_free = 0;
};

// File 2's root children, reduced to their keys. Two children whose base
// names are distinct within each are equal exactly when their keys are equal:
// each attribute then matches at most one of the other's. A child whose base
// names repeat can match in ways a key cannot show (p:x and q:x both pairing
// with one x), so it is compared pair by pair with the children of its node
// name and attribute count.
class ChildIndex
{
public:
    explicit ChildIndex(const IgnoreList &ignore)
        : m_ignore(ignore)
    {
    }

    void add(const XmlChildView &child)
    {
        m_key.build(child, m_ignore);
        const auto [stored, added] = m_keys.insert(m_key.bytes());
        if (added && !m_key.distinctBaseNames())
            m_repeated[m_key.group()].append(stored);
    }

    bool hasEqual(const XmlChildView &child)
    {
        m_key.build(child, m_ignore);
        if (m_key.distinctBaseNames()) {
            if (m_keys.contains(m_key.bytes()))
                return true;
            return !m_repeated.isEmpty() && anyMatches(m_repeated.value(m_key.group()));
        }
        if (!m_groups)
            groupAllKeys();
        return anyMatches(m_groups->value(m_key.group()));
    }

private:
    bool anyMatches(const QList<QByteArrayView> &keys) const
    {
        for (const QByteArrayView key : keys) {
            if (matchCount(m_key.pairs(), key) == m_key.attributeCount())
                return true;
        }
        return false;
    }

    // Needed only once a child of file 1 has repeated base names.
    void groupAllKeys()
    {
        m_groups.emplace();
        m_keys.forEach([this](QByteArrayView key) {
            KeyReader reader(key);
            const QByteArrayView name = reader.next();
            qsizetype strings = 0;
            while (!reader.atEnd()) {
                reader.next();
                ++strings;
            }
            (*m_groups)[ChildKey::groupOf(name, strings / 2)].append(key);
        });
    }

    const IgnoreList &m_ignore;
    KeySet m_keys;
    QHash<QByteArray, QList<QByteArrayView>> m_repeated; // by node name and count
    std::optional<QHash<QByteArray, QList<QByteArrayView>>> m_groups;
    ChildKey m_key;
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
    ChildIndex index(ignore);
    const XmlReadResult read2 = readRootChildren(path2, [&index](const XmlChildView &child) { index.add(child); });
    if (!read2.ok) {
        const XmlReadResult read1 = readRootChildren(path1, nothing);
        return failed(read1.ok ? read2.error : read1.error);
    }

    NodeExistenceResult result;
    qint64 position = 0;
    const XmlReadResult read1 = readRootChildren(path1, [&](const XmlChildView &child) {
        if (!index.hasEqual(child))
            appendReport(result, position, child.name);
        ++position;
    });
    if (!read1.ok)
        return failed(read1.error);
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

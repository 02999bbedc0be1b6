/*
 * Encodes a child of file 2 or file 1 as a key: its name, then its attributes as sorted (base
 * name, value) pairs, each field ended by a NUL, with the values of ignored attributes left empty.
 * KeyReader walks a key field by field. RunReader reads it as pairs and merges equal neighbours
 * into runs, which sorting makes adjacent. runsOf, hasUniquePairs, the grouping and matches all
 * work on those runs, and compareBytes gives the one byte order used for sorting and merging.
 */
#include "core/xmldiff/ChildKey.h"

#include "core/xmldiff/NodeExistenceResult.h"

#include <algorithm>
#include <cstring>

namespace xmldiff {

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    // The first bytes are compared as unsigned, the same order memcmp uses, so the shortcut never
    // disagrees with the full comparison.
    if (!a.isEmpty() && !b.isEmpty() && a.front() != b.front())
        return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front()) ? -1 : 1;
    const qsizetype common = std::min(a.size(), b.size());
    const int order = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (order != 0)
        return order;
    // On an equal common part the shorter comes first, so "ab" sorts before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void KeyBuilder::build(const XmlChildView &child, const IgnoreList &ignore)
{
    m_pairs.resize(qsizetype(child.attributes.size()));
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        const XmlAttributeView &attribute = child.attributes[size_t(i)];
        // Example: <item b="x" id="7"> with id ignored becomes the pairs (b, x) and (id, empty).
        m_pairs[i] = Pair{attribute.baseName, ignore.contains(attribute.baseName) ? QByteArrayView() : attribute.value};
    }
    std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair &a, const Pair &b) {
        const int order = compareBytes(a.baseName, b.baseName);
        return order < 0 || (order == 0 && compareBytes(a.value, b.value) < 0);
    });
    // After sorting, equal pairs sit side by side, so any equal neighbours mean a pair repeats.
    m_uniquePairs = std::adjacent_find(m_pairs.cbegin(), m_pairs.cend(), [](const Pair &a, const Pair &b) {
                        return a.baseName == b.baseName && a.value == b.value;
                    }) == m_pairs.cend();

    // One NUL after the name, and two per pair. The example above needs 5 + 4 + 4 = 13 bytes:
    // "item\0b\0x\0id\0\0".
    qsizetype size = child.name.size() + 1;
    for (const Pair &pair : m_pairs)
        size += pair.baseName.size() + pair.value.size() + 2;
    m_bytes.resize(size);
    char *at = append(m_bytes.data(), child.name);
    for (const Pair &pair : m_pairs)
        at = append(append(at, pair.baseName), pair.value);
}

// A blanked value has no data at all, which memcpy may not be given.
char *KeyBuilder::append(char *at, QByteArrayView text)
{
    if (!text.isEmpty())
        std::memcpy(at, text.data(), size_t(text.size()));
    at[text.size()] = '\0';
    return at + text.size() + 1;
}

QByteArrayView KeyReader::next()
{
    const char *start = m_key.data() + m_at;
    // Relies on the NUL after every field. Callers stop at atEnd.
    const auto length = qsizetype(std::strlen(start));
    m_at += length + 1;
    return QByteArrayView(start, length);
}

QByteArrayView nameOf(QByteArrayView key)
{
    return KeyReader(key).next();
}

// The name and each base name and value end in a NUL.
qsizetype attributeCountOf(QByteArrayView key)
{
    // The 13-byte example holds 5 NULs, and 5 / 2 = 2 attributes, as the name's single NUL is
    // dropped by the division.
    return qsizetype(std::count(key.begin(), key.end(), '\0')) / 2;
}

RunReader::RunReader(QByteArrayView key)
    : m_reader(key)
{
    // Skips the name so the reader starts at the first pair.
    m_reader.next();
    readPair();
}

bool RunReader::next(Run &run)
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

void RunReader::readPair()
{
    m_havePair = !m_reader.atEnd();
    if (m_havePair) {
        const char *start = m_reader.next().data();
        const QByteArrayView value = m_reader.next();
        // The view runs from the base name through its NUL to the end of the value, so one
        // comparison covers both, as with "b\0x".
        m_pair = QByteArrayView(start, value.data() + value.size());
    }
}

Runs runsOf(QByteArrayView key)
{
    Runs runs;
    RunReader reader(key);
    for (Run run; reader.next(run);)
        runs.append(run);
    return runs;
}

bool hasUniquePairs(QByteArrayView key)
{
    RunReader reader(key);
    for (Run run; reader.next(run);) {
        if (run.count > 1)
            return false;
    }
    return true;
}

QByteArray groupOf(QByteArrayView name, qsizetype attributeCount)
{
    QByteArray group = name.toByteArray();
    group.append('\0');
    // The NUL keeps name and count apart: "a1" with 0 and "a" with 10 become "a1\0" "0" and "a\0"
    // "10".
    group.append(QByteArray::number(attributeCount));
    return group;
}

// Both sides are sorted, so one merge counts each two equal runs as the
// product of their lengths; the count only grows, so it stops past n.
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
    // The merge stops once key2's runs are used up. Only a total of exactly n means the two
    // multisets of pairs are equal.
    return count == n;
}

} // namespace xmldiff

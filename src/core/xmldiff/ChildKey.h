#pragma once

#include "core/xmldiff/XmlRootChildren.h"

#include <QByteArrayView>
#include <QVarLengthArray>

class IgnoreList;

// A root child reduced to what decides equality, and the helpers that read
// such a key back. Shared by the key set, the child index and the reader of
// file 1.
namespace xmldiff {

// Byte order; the first bytes decide most comparisons of attribute names
// without a call.
int compareBytes(QByteArrayView a, QByteArrayView b);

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
    void build(const XmlChildView &child, const IgnoreList &ignore);

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }
    // False when two attributes agree in base name and (blanked) value,
    // as p:x='1' beside q:x='1'.
    bool uniquePairs() const { return m_uniquePairs; }

private:
    static char *append(char *at, QByteArrayView text);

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
    QByteArrayView next();

private:
    QByteArrayView m_key;
    qsizetype m_at = 0;
};

QByteArrayView nameOf(QByteArrayView key);
qsizetype attributeCountOf(QByteArrayView key);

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
    explicit RunReader(QByteArrayView key);

    // False past the last run.
    bool next(Run &run);

private:
    void readPair();

    KeyReader m_reader;
    QByteArrayView m_pair;
    bool m_havePair = false;
};

Runs runsOf(QByteArrayView key);
// Whether a key holds some pair more than once: KeyBuilder::uniquePairs()
// read back from the key.
bool hasUniquePairs(QByteArrayView key);

// Children of equal node name and attribute count.
QByteArray groupOf(QByteArrayView name, qsizetype attributeCount);

// Whether the pairs of attributes, one of each child, that agree (equal
// base names, and equal or blanked values) number n, the attribute count
// of both.
bool matches(const Runs &runs1, qsizetype n, QByteArrayView key2);

} // namespace xmldiff

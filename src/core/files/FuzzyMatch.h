#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Fuzzy matching as Quick Open and Go to Symbol filter: the query's
// characters must appear in the text in order, not necessarily adjacent.
// Case is ignored unless the query holds an upper-case letter.
//
// Among the ways a query fits a text, the best scoring one counts: each
// matched character scores, more at a word start (after / _ - . or a
// blank, at a camelCase hump, at a letter after a digit or the reverse) and
// in a run of adjacent matches; a gap between matches costs, its first
// character most. In a path, matches in the file name weigh more than in the
// folders above it, so "main" puts src/main.cpp before main/src/a.cpp.
class FuzzyMatcher
{
public:
    explicit FuzzyMatcher(QStringView query);

    bool isEmpty() const { return m_query.isEmpty(); }
    bool caseSensitive() const { return m_caseSensitive; }

    // The best score of the query in `text`, or nothing when it does not
    // fit. An empty query fits every text with score 0.
    std::optional<int> score(QStringView text) const;
    // The same for a text whose UTF-16 units were lower-cased one by one
    // beforehand (FuzzyPathList keeps them so), with the text as it is.
    std::optional<int> scoreFolded(QStringView text, QStringView folded) const;
    // The query lower-cased, the way the folded texts are.
    QString foldedQuery() const;

    // The same, with the positions (UTF-16 indexes, ascending) of the
    // matched characters, for highlighting.
    struct Match
    {
        int score = 0;
        QList<qsizetype> positions;
    };
    std::optional<Match> match(QStringView text) const;

private:
    // The best score, or a negative value when the query does not fit;
    // with `trace`, the cells to walk the positions back from.
    int best(QStringView text, QStringView folded, std::vector<qint32> *trace) const;

    QString m_query; // lower-cased unless case-sensitive
    bool m_caseSensitive = false;
};

// A path ranked for a query: its index in the list given and its score.
struct RankedPath
{
    qsizetype index = 0;
    int score = 0;
};

// Which paths the ranking lifts: those open in an editor come first, then
// the recently used ones, then the rest; each group in score order.
struct RankBoosts
{
    QSet<QString> open;
    QSet<QString> recent;
};

struct Ranking
{
    QList<RankedPath> paths; // best first, at most the limit asked for
    qsizetype matched = 0;   // how many paths fit, shown or not
};

// The paths Quick Open chooses from, with what ranking needs to find a
// path's place in the list. Built once per folder scan, off the window's
// thread, then kept current one path at a time as files come and go.
class FuzzyPathList
{
public:
    explicit FuzzyPathList(QStringList paths);

    const QStringList &paths() const { return m_paths; }
    qsizetype size() const { return m_paths.size(); }
    // -1 for a path not in the list.
    qsizetype indexOf(const QString &path) const { return m_indexes.value(path, -1); }
    const QString &folded(qsizetype index) const { return m_folded[index]; }
    quint64 mask(qsizetype index) const { return m_masks[index]; }

    // Adds `path` unless it is listed; returns whether it was added. Paths
    // keep no order, so a change costs no shifting.
    bool add(const QString &path);
    // Removes `path` and, when it names a folder, every path below it;
    // returns how many were removed.
    qsizetype remove(const QString &path);
    // Whether `folder` ("a/b", no end slash) held a listed path and was not
    // removed since; the files of a folder emptied one by one leave it known.
    bool holdsFolder(const QString &folder) const { return m_folders.contains(folder); }

private:
    // Indexes, folds and files under its folders the path at `index`, the last one so far.
    void indexLast(qsizetype index);
    void removeAt(qsizetype index);

    QStringList m_paths;
    QStringList m_folded;
    std::vector<quint64> m_masks;
    QHash<QString, qsizetype> m_indexes;
    QSet<QString> m_folders;
    QString m_lastFolder; // of the path appended last
};

// The `paths` that fit `query`, best first: by group (open, recent, other),
// then score, then the shorter path, then alphabetical order, so that equal
// scores always come out the same way. An empty query lists every path by
// group, length and name. At most `limit` entries are returned (all for -1);
// `matched` counts every path that fits.
Ranking rankPaths(const FuzzyPathList &paths, QStringView query, const RankBoosts &boosts = {},
                  qsizetype limit = -1);

// A Quick Open entry: "name:N" asks for line N of the file found by "name";
// a trailing colon with no number yet is left out of the pattern, so the
// list stays while the number is typed.
struct QuickOpenQuery
{
    QString pattern;
    int line = 0; // 1-based; 0 when none was asked for
};
QuickOpenQuery parseQuickOpenQuery(QStringView text);

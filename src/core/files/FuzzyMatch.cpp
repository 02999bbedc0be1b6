#include "core/files/FuzzyMatch.h"

#include <QThread>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

// The weights. A matched character is worth 16; a word start adds half of
// that, so one word start pays for a gap of five; a run of matches keeps
// the bonus of the character that started it, so "quick" in quickopen.cpp
// beats q-u-i-c-k scattered over five word starts of a deeper path.
constexpr int kMatch = 16;
constexpr int kGapStart = 3;
constexpr int kGapExtension = 1;
constexpr int kBonusPathStart = 9; // at the text's start or after '/'
constexpr int kBonusBoundary = 8;  // after _ - . blank, or a non-word character itself
constexpr int kBonusCamel = 7;     // lower to upper, letter to digit and back
constexpr int kBonusConsecutive = 4;
constexpr int kFirstCharMultiplier = 2;
constexpr int kFileName = 2; // each match after the last '/'
constexpr int kNone = INT_MIN / 2;

enum class CharClass { Lower, Upper, Digit, Slash, NonWord };

CharClass classOf(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return CharClass::Lower;
    if (c >= u'A' && c <= u'Z')
        return CharClass::Upper;
    if (c >= u'0' && c <= u'9')
        return CharClass::Digit;
    if (c == u'/')
        return CharClass::Slash;
    if (c < 128)
        return CharClass::NonWord;
    const QChar ch(c);
    if (ch.isUpper() || ch.isTitleCase())
        return CharClass::Upper;
    if (ch.isLetter())
        return CharClass::Lower;
    return ch.isDigit() ? CharClass::Digit : CharClass::NonWord;
}

int bonusFor(CharClass previous, CharClass current)
{
    if (current == CharClass::Slash || current == CharClass::NonWord)
        return kBonusBoundary;
    if (previous == CharClass::Slash)
        return kBonusPathStart;
    if (previous == CharClass::NonWord)
        return kBonusBoundary;
    if (previous == CharClass::Lower && current == CharClass::Upper)
        return kBonusCamel;
    if ((previous == CharClass::Digit) != (current == CharClass::Digit))
        return kBonusCamel;
    return 0;
}

char16_t foldCase(char16_t c)
{
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}

// Scratch space reused between calls: ranking 100,000 paths allocates
// nothing per path.
struct Scratch
{
    std::vector<qsizetype> earliest; // per query character, greedily from the left
    std::vector<qsizetype> latest;   // per query character, greedily from the right
    QString folded;
    std::vector<int> score[2];
    std::vector<int> runBonus[2];
};
thread_local Scratch t_scratch;

// Whether `query` fits `text` (folded when case is ignored) in order; if so,
// the earliest and latest place each of its characters can take. Every
// match of the best fit lies between them, so only that band is scored.
// This pass also rejects the paths that do not fit. Plain loops: with Qt's
// vectorised indexOf(QChar), whose set-up outweighs the search on paths of
// 40 characters, a key over 100,000 paths took a third longer.
bool findBand(QStringView query, QStringView text, Scratch &s)
{
    const qsizetype m = query.size();
    const qsizetype n = text.size();
    const char16_t *q = query.utf16();
    const char16_t *t = text.utf16();
    s.earliest.resize(m);
    s.latest.resize(m);
    qsizetype i = 0;
    for (qsizetype k = 0; k < m; ++k, ++i) {
        while (i < n && t[i] != q[k])
            ++i;
        if (i == n)
            return false;
        s.earliest[k] = i;
    }
    i = n - 1;
    for (qsizetype k = m - 1; k >= 0; --k, --i) {
        while (t[i] != q[k])
            --i;
        s.latest[k] = i;
    }
    return true;
}

// The text with each UTF-16 unit lower-cased on its own, so positions stay.
void foldInto(QStringView text, QString &folded)
{
    folded.resize(text.size());
    QChar *out = folded.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(foldCase(text[i].unicode()));
}

// Which characters a text holds, one bit for each value modulo 64: a query
// holding a character whose bit is missing cannot fit.
quint64 characterMask(QStringView folded)
{
    quint64 mask = 0;
    for (const QChar ch : folded)
        mask |= quint64(1) << (ch.unicode() & 63);
    return mask;
}

} // namespace

FuzzyMatcher::FuzzyMatcher(QStringView query)
{
    for (const QChar ch : query) {
        if (ch.isUpper() || ch.isTitleCase())
            m_caseSensitive = true;
    }
    if (m_caseSensitive)
        m_query = query.toString();
    else
        foldInto(query, m_query);
}

QString FuzzyMatcher::foldedQuery() const
{
    QString folded;
    foldInto(m_query, folded);
    return folded;
}

// Fills, row by row, the best score of query[0..i] with query[i] matched at
// each place of the band; two rows are kept. With `trace`, each cell records
// where its predecessor matched, so the positions can be walked back.
int FuzzyMatcher::best(QStringView text, QStringView folded, std::vector<qint32> *trace) const
{
    Scratch &s = t_scratch;
    const QStringView scanned = m_caseSensitive ? text : folded;
    if (!findBand(m_query, scanned, s))
        return kNone;
    const qsizetype m = m_query.size();
    const qsizetype first = s.earliest[0];
    const qsizetype columns = s.latest[m - 1] - first + 1;
    const qsizetype fileNameStart = text.lastIndexOf(u'/') + 1;
    const auto bonusAt = [&](qsizetype j) {
        const CharClass previous = first + j > 0 ? classOf(text[first + j - 1].unicode()) : CharClass::Slash;
        return bonusFor(previous, classOf(text[first + j].unicode()));
    };
    for (int r = 0; r < 2; ++r) {
        s.score[r].resize(columns);
        s.runBonus[r].resize(columns);
    }
    if (trace)
        trace->assign(m * columns, -1);

    int result = kNone;
    for (qsizetype i = 0; i < m; ++i) {
        std::vector<int> &row = s.score[i % 2];
        std::vector<int> &rowRun = s.runBonus[i % 2];
        const std::vector<int> &above = s.score[(i + 1) % 2];
        const std::vector<int> &aboveRun = s.runBonus[(i + 1) % 2];
        const char16_t q = m_query[i].unicode();
        const qsizetype from = s.earliest[i] - first;
        const qsizetype to = s.latest[i] - first;
        // The row above holds cells in [aboveFrom, aboveTo] only.
        const qsizetype aboveFrom = i > 0 ? s.earliest[i - 1] - first : 0;
        const qsizetype aboveTo = i > 0 ? s.latest[i - 1] - first : -1;
        const auto aboveAt = [&](qsizetype k) { return k >= aboveFrom && k <= aboveTo ? above[k] : kNone; };
        int bestGap = kNone; // the best cell above that a gap leads from to j
        qsizetype bestGapFrom = -1;
        for (qsizetype j = i > 0 ? aboveFrom + 1 : from; j <= to; ++j) {
            if (i > 0) {
                if (bestGap != kNone)
                    bestGap -= kGapExtension;
                if (const int cell = aboveAt(j - 2); cell != kNone && cell - kGapStart > bestGap) {
                    bestGap = cell - kGapStart;
                    bestGapFrom = j - 2;
                }
            }
            if (j < from)
                continue;
            row[j] = kNone;
            if (scanned[first + j].unicode() != q)
                continue;
            const int bonus = bonusAt(j);
            const int place = first + j >= fileNameStart ? kFileName : 0;
            int cell = kNone;
            qsizetype predecessor = -1;
            if (i == 0) {
                cell = kMatch + bonus * kFirstCharMultiplier + place;
                rowRun[j] = bonus;
            }
            if (const int diagonal = aboveAt(j - 1); diagonal != kNone) {
                const int runBonus = std::max(aboveRun[j - 1], bonus);
                cell = diagonal + kMatch + std::max(runBonus, kBonusConsecutive) + place;
                predecessor = j - 1;
                rowRun[j] = runBonus;
            }
            if (bestGap != kNone && bestGap + kMatch + bonus + place > cell) {
                cell = bestGap + kMatch + bonus + place;
                predecessor = bestGapFrom;
                rowRun[j] = bonus;
            }
            row[j] = cell;
            if (trace)
                (*trace)[i * columns + j] = qint32(predecessor);
            if (i == m - 1 && cell > result) {
                result = cell;
                if (trace) // the first row's first cell has no predecessor to keep
                    (*trace)[0] = qint32(j);
            }
        }
    }
    return result;
}

std::optional<int> FuzzyMatcher::score(QStringView text) const
{
    if (m_query.isEmpty())
        return 0;
    if (m_caseSensitive)
        return scoreFolded(text, text);
    foldInto(text, t_scratch.folded);
    return scoreFolded(text, t_scratch.folded);
}

std::optional<int> FuzzyMatcher::scoreFolded(QStringView text, QStringView folded) const
{
    if (m_query.isEmpty())
        return 0;
    const int result = best(text, folded, nullptr);
    return result == kNone ? std::nullopt : std::optional<int>(result);
}

std::optional<FuzzyMatcher::Match> FuzzyMatcher::match(QStringView text) const
{
    if (m_query.isEmpty())
        return Match{};
    QString folded;
    if (!m_caseSensitive)
        foldInto(text, folded);
    std::vector<qint32> trace;
    Match result;
    result.score = best(text, m_caseSensitive ? text : QStringView(folded), &trace);
    if (result.score == kNone)
        return std::nullopt;
    const Scratch &s = t_scratch;
    const qsizetype first = s.earliest[0];
    const qsizetype columns = s.latest[m_query.size() - 1] - first + 1;
    result.positions.resize(m_query.size());
    qsizetype column = trace[0];
    for (qsizetype i = m_query.size() - 1; i >= 0; --i) {
        result.positions[i] = first + column;
        if (i > 0)
            column = trace[i * columns + column];
    }
    return result;
}

FuzzyPathList::FuzzyPathList(QStringList paths)
    : m_paths(std::move(paths))
{
    m_indexes.reserve(m_paths.size());
    m_folded.reserve(m_paths.size());
    m_masks.reserve(m_paths.size());
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        indexLast(i);
}

void FuzzyPathList::indexLast(qsizetype index)
{
    const QString &path = m_paths[index];
    m_indexes.insert(path, index);
    QString folded;
    foldInto(path, folded);
    m_masks.push_back(characterMask(folded));
    m_folded << folded;
    // A scan lists a folder's files one after another: only a path whose
    // folder differs from the one before costs a look-up.
    const QStringView folder = QStringView(path).first(std::max<qsizetype>(0, path.lastIndexOf(u'/')));
    if (folder != m_lastFolder) {
        m_lastFolder = folder.toString();
        for (QStringView above = folder; !above.isEmpty() && !m_folders.contains(above.toString());
             above = above.first(std::max<qsizetype>(0, above.lastIndexOf(u'/'))))
            m_folders.insert(above.toString());
    }
}

bool FuzzyPathList::add(const QString &path)
{
    if (m_indexes.contains(path))
        return false;
    m_paths << path;
    indexLast(m_paths.size() - 1);
    return true;
}

void FuzzyPathList::removeAt(qsizetype index)
{
    m_indexes.remove(m_paths[index]);
    const qsizetype last = m_paths.size() - 1;
    if (index != last) {
        m_paths[index] = m_paths[last];
        m_folded[index] = m_folded[last];
        m_masks[index] = m_masks[last];
        m_indexes[m_paths[index]] = index;
    }
    m_paths.removeLast();
    m_folded.removeLast();
    m_masks.pop_back();
}

qsizetype FuzzyPathList::remove(const QString &path)
{
    qsizetype removed = 0;
    if (const qsizetype index = indexOf(path); index >= 0) {
        removeAt(index);
        ++removed;
    }
    if (!holdsFolder(path))
        return removed;
    const QString below = path + u'/';
    // From the end, so that the path moved into a freed place was looked at already.
    for (qsizetype i = m_paths.size() - 1; i >= 0; --i) {
        if (m_paths[i].startsWith(below)) {
            removeAt(i);
            ++removed;
        }
    }
    m_folders.remove(path);
    m_folders.removeIf([&below](const QString &folder) { return folder.startsWith(below); });
    m_lastFolder.clear();
    return removed;
}

Ranking rankPaths(const FuzzyPathList &list, QStringView query, const RankBoosts &boosts, qsizetype limit)
{
    const FuzzyMatcher matcher(query);
    const QStringList &paths = list.paths();
    // Looked up once each, rather than hashing every path that fits.
    std::vector<quint8> groups(paths.size(), 2);
    for (const QString &path : boosts.recent) {
        if (const qsizetype index = list.indexOf(path); index >= 0)
            groups[index] = 1;
    }
    for (const QString &path : boosts.open) {
        if (const qsizetype index = list.indexOf(path); index >= 0)
            groups[index] = 0;
    }
    struct Candidate
    {
        qsizetype index;
        int score;
        int group;
    };
    // Scored in slices on several threads: one thread scored the first
    // keys over 100,000 paths (60,000 to 90,000 of them fitting) in about
    // 20 ms, beyond a key's 16 ms.
    const quint64 needed = characterMask(matcher.foldedQuery());
    const qsizetype slices = paths.size() < 20000 ? 1 : qBound(1, QThread::idealThreadCount(), 8);
    std::vector<std::vector<Candidate>> found(slices);
    const auto scoreSlice = [&](qsizetype slice) {
        const qsizetype end = paths.size() * (slice + 1) / slices;
        for (qsizetype i = paths.size() * slice / slices; i < end; ++i) {
            if ((list.mask(i) & needed) != needed)
                continue;
            if (const std::optional<int> score = matcher.scoreFolded(paths[i], list.folded(i)))
                found[slice].push_back({i, *score, groups[i]});
        }
    };
    std::vector<std::thread> threads;
    for (qsizetype slice = 1; slice < slices; ++slice)
        threads.emplace_back(scoreSlice, slice);
    scoreSlice(0);
    for (std::thread &thread : threads)
        thread.join();
    for (qsizetype slice = 1; slice < slices; ++slice)
        found[0].insert(found[0].end(), found[slice].begin(), found[slice].end());
    std::vector<Candidate> &all = found[0];
    const auto before = [&paths](const Candidate &a, const Candidate &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.score != b.score)
            return a.score > b.score;
        const QString &pa = paths[a.index];
        const QString &pb = paths[b.index];
        if (pa.size() != pb.size())
            return pa.size() < pb.size();
        if (const int folded = pa.compare(pb, Qt::CaseInsensitive))
            return folded < 0;
        if (const int exact = pa.compare(pb))
            return exact < 0;
        return a.index < b.index;
    };
    const qsizetype shown = limit < 0 ? qsizetype(all.size()) : std::min(limit, qsizetype(all.size()));
    std::partial_sort(all.begin(), all.begin() + shown, all.end(), before);

    Ranking ranking;
    ranking.matched = qsizetype(all.size());
    ranking.paths.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        ranking.paths.append({all[i].index, all[i].score});
    return ranking;
}

QuickOpenQuery parseQuickOpenQuery(QStringView text)
{
    QuickOpenQuery query;
    text = text.trimmed();
    const qsizetype colon = text.lastIndexOf(u':');
    QStringView digits = colon < 0 ? QStringView() : text.mid(colon + 1);
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (colon < 0 || !allDigits) {
        query.pattern = text.toString();
        return query;
    }
    query.pattern = text.left(colon).trimmed().toString();
    // Past the last line the editor goes to the last line; a number too
    // long for an int asks for just that.
    bool fits = false;
    const qlonglong line = digits.toLongLong(&fits);
    if (!digits.isEmpty())
        query.line = !fits || line > INT_MAX ? INT_MAX : int(line);
    return query;
}

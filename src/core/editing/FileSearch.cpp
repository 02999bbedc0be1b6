#include "core/editing/FileSearch.h"

#include "core/editing/TextReplace.h"
#include "core/files/DocumentFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// The file's bytes and what it looked like before they were read, or why
// it is not searched.
FileOutcome readFile(const QString &path, QByteArray &bytes, FileStamp *stamp = nullptr)
{
    FileOutcome outcome;
    outcome.path = path;
    // A FIFO or device named on the command line is never opened: it could
    // keep the read waiting or never end, and a write would replace it.
    FileRead read = readRegularFile(path, kMaxSearchedFileSize);
    switch (read.failure) {
    case FileRead::None:
        break;
    case FileRead::TooLarge:
        outcome.status = FileOutcome::TooLarge;
        return outcome;
    case FileRead::NotRegularFile:
        outcome.status = FileOutcome::Failed;
        outcome.error = read.error + QStringLiteral("; it is left untouched");
        return outcome;
    case FileRead::CannotOpen:
    case FileRead::CannotRead:
        outcome.status = FileOutcome::Failed;
        outcome.error = read.error;
        return outcome;
    }
    bytes = std::move(read.bytes);
    if (stamp)
        *stamp = read.stamp;
    if (looksBinary(bytes))
        outcome.status = FileOutcome::Binary;
    return outcome;
}

// True when the bytes cannot hold a match: the search's ASCII bytes are
// missing, and the file is not UTF-16. Spares decoding most files of a site.
bool surelyWithoutMatch(QByteArrayView bytes, const TextSearch &search)
{
    const QByteArray literal = search.asciiLiteral();
    if (literal.isEmpty() || hasUtf16Mark(bytes))
        return false;
    return !memmem(bytes.data(), size_t(bytes.size()), literal.constData(), size_t(literal.size()));
}

// Line, column and line text of matches given in text order: the text is
// walked once, however many matches there are.
class LineLocator
{
public:
    explicit LineLocator(QStringView text)
        : m_text(text)
    {
    }

    FileMatch locate(qsizetype start, qsizetype length)
    {
        while (true) {
            const qsizetype end = lineEnd(m_lineStart);
            if (start <= end || end >= m_text.size())
                break;
            qsizetype next = end + 1;
            if (m_text[end] == u'\r' && next < m_text.size() && m_text[next] == u'\n')
                ++next;
            if (start < next) // inside the line end itself
                break;
            m_lineStart = m_columnAt = next;
            m_column = 1;
            ++m_line;
        }
        // Columns count characters: a surrogate pair is one.
        for (; m_columnAt < start; ++m_columnAt) {
            if (!m_text[m_columnAt].isLowSurrogate())
                ++m_column;
        }
        FileMatch match;
        match.line = m_line;
        match.column = m_column;
        match.start = start;
        match.length = length;
        const qsizetype end = lineEnd(m_lineStart);
        match.lineText = m_text.sliced(m_lineStart, std::min(end - m_lineStart, kMaxLineTextLength)).toString();
        return match;
    }

private:
    qsizetype lineEnd(qsizetype from)
    {
        if (from == m_cachedFrom)
            return m_cachedEnd;
        qsizetype at = from;
        while (at < m_text.size() && m_text[at] != u'\n' && m_text[at] != u'\r')
            ++at;
        m_cachedFrom = from;
        m_cachedEnd = at;
        return at;
    }

    QStringView m_text;
    qsizetype m_lineStart = 0;
    int m_line = 1;
    qsizetype m_columnAt = 0; // the column is known up to here
    int m_column = 1;
    qsizetype m_cachedFrom = -1;
    qsizetype m_cachedEnd = 0;
};

// A search that did not finish: no match is listed and nothing changes.
FileOutcome unfinished(FileOutcome outcome, const SearchEnd &end)
{
    outcome.status = end.status == SearchEnd::GaveUp ? FileOutcome::GaveUp : FileOutcome::Cancelled;
    outcome.error = end.status == SearchEnd::GaveUp ? end.error : QStringLiteral("The search was cancelled.");
    outcome.matchCount = 0;
    outcome.matches.clear();
    return outcome;
}

} // namespace

QStringList splitFilePatterns(const QString &patterns)
{
    QStringList list;
    for (const QString &part : patterns.split(u';')) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            list << pattern;
    }
    return list;
}

FolderListing listFolder(const QString &folder, const QStringList &patterns)
{
    FolderListing listing;
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        listing.error = QStringLiteral("%1 is not a folder that can be read.").arg(folder);
        return listing;
    }
    // Without QDir::CaseSensitive the name filters ignore letter case.
    QDirIterator walk(folder, patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns,
                      QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo file = walk.fileInfo();
        if (file.isSymLink())
            ++listing.skippedLinks;
        else if (file.isFile())
            listing.files << file.filePath();
    }
    listing.files.sort();
    return listing;
}

FileOutcome searchFile(const QString &path, const TextSearch &search, const std::atomic<bool> *cancel)
{
    QByteArray bytes;
    FileOutcome outcome = readFile(path, bytes);
    if (outcome.status != FileOutcome::Done || surelyWithoutMatch(bytes, search))
        return outcome;
    const DetectedEncoding detected = detectEncoding(bytes);
    outcome.encoding = detected.encoding;
    const QString text = decodeText(bytes, detected.encoding);
    bytes.clear();
    LineLocator lines(text);
    const SearchEnd end = search.forEachMatch(text, 0, text.size(), [&](const TextMatch &match) {
        if (outcome.matchCount++ < kMaxListedMatches)
            outcome.matches << lines.locate(match.start, match.length);
        return true;
    }, cancel);
    if (!end.finished())
        return unfinished(std::move(outcome), end);
    return outcome;
}

PlannedReplacement planReplacement(const QString &path, const TextSearch &search,
                                   const ReplacementTemplate &replacement, const std::atomic<bool> *cancel)
{
    PlannedReplacement plan;
    FileOutcome &outcome = plan.outcome;
    QByteArray bytes;
    outcome = readFile(path, bytes, &plan.stamp);
    if (outcome.status != FileOutcome::Done || surelyWithoutMatch(bytes, search))
        return plan;
    const DetectedEncoding detected = detectEncoding(bytes);
    outcome.encoding = detected.encoding;
    QString text = decodeText(bytes, detected.encoding);
    // Broken UTF-16, which no encoding can store: left as it is, and said
    // so, as a save from the editor asks about it.
    if (const qsizetype bad = firstUnencodable(text, detected.encoding); bad >= 0) {
        outcome.status = FileOutcome::Failed;
        outcome.error = QStringLiteral("the file holds a lone surrogate, %1 in line %2, which %3 cannot store; "
                                       "the file was left as it was.")
                            .arg(codePointAt(text, bad))
                            .arg(lineOf(text, bad))
                            .arg(encodingName(detected.encoding));
        return plan;
    }
    QList<PlacedReplacement> placed;
    const ReplaceOutcome replaced = replaceAll(text, 0, text.size(), search, replacement, &placed, cancel);
    if (!replaced.end.finished()) {
        outcome = unfinished(std::move(outcome), replaced.end);
        return plan;
    }
    if (replaced.count == 0)
        return plan;
    text.replace(replaced.spanStart, replaced.spanEnd - replaced.spanStart, replaced.replaced);

    // As a save from the editor: a pure ASCII file takes the encoding its
    // new text declares.
    const TextEncoding encoding = saveEncoding(DocumentEncoding{detected.encoding, !detected.ascii}, text, path);
    if (const qsizetype bad = firstUnencodable(text, encoding); bad >= 0) {
        outcome.status = FileOutcome::Failed;
        outcome.error = QStringLiteral("%1 cannot hold the character %2 that the replacement brings; "
                                       "the file was left as it was.")
                            .arg(encodingName(encoding), codePointAt(text, bad));
        return plan;
    }
    outcome.encoding = encoding;
    plan.bytes = encodeText(text, encoding);
    if (plan.bytes == bytes)
        return plan;
    outcome.matchCount = int(replaced.count);
    LineLocator lines(text);
    for (const PlacedReplacement &place : std::as_const(placed)) {
        if (outcome.matches.size() >= kMaxListedMatches)
            break;
        outcome.matches << lines.locate(place.start, place.length);
    }
    outcome.changed = true;
    return plan;
}

FileOutcome writeReplacement(const PlannedReplacement &plan)
{
    FileOutcome outcome = plan.outcome;
    if (!outcome.changed)
        return outcome;
    // What another program wrote meanwhile is not lost to text read before.
    const WriteResult written = writeFileAtomically(outcome.path, plan.bytes, WriteOptions{std::nullopt, plan.stamp});
    if (!written.ok) {
        outcome.status = FileOutcome::Failed;
        outcome.changed = false;
        outcome.error = written.reason == WriteResult::ChangedMeanwhile
                            ? written.error + QStringLiteral("; it is left as that program wrote it")
                            : written.error;
    }
    return outcome;
}

FileOutcome replaceInFile(const QString &path, const TextSearch &search, const ReplacementTemplate &replacement,
                          bool write, const std::atomic<bool> *cancel)
{
    const PlannedReplacement plan = planReplacement(path, search, replacement, cancel);
    return write ? writeReplacement(plan) : plan.outcome;
}

QString countOf(int count, const QString &singular, const QString &plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

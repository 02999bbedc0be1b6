#pragma once

#include "core/editing/ReplacementTemplate.h"
#include "core/editing/TextSearch.h"
#include "core/files/FileStamp.h"
#include "core/files/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>

// Find in Files and `quillet replace`: which files are searched, and what
// happens to each. Files are read with the editor's encoding rules and a
// changed file is written back in its own encoding, atomically, as the
// editor saves; a file without a match is never written.

inline const QString kDefaultFilePatterns = QStringLiteral("*.html;*.htm;*.php;*.css;*.js;*.xml");
// Larger files are skipped: a site's pages are far smaller.
constexpr qint64 kMaxSearchedFileSize = 50 * 1024 * 1024;
// The matches listed for one file; more are counted only.
constexpr int kMaxListedMatches = 1000;
// A result line shows at most this much of its line.
constexpr qsizetype kMaxLineTextLength = 240;

// "*.html; *.htm" -> {"*.html", "*.htm"}; empty parts are dropped.
QStringList splitFilePatterns(const QString &patterns);

// The files below `folder` whose names match a pattern (letter case
// ignored), sorted. Hidden files and folders are left out. Symbolic links
// are not followed, so no file is found twice and no link leads the walk
// outside the folder or round in a circle; they are counted instead.
struct FolderListing
{
    QStringList files;
    int skippedLinks = 0;
    QString error; // the folder cannot be read
};
FolderListing listFolder(const QString &folder, const QStringList &patterns);

// One match, or after a replacement one replaced text.
struct FileMatch
{
    int line = 0;   // 1-based
    int column = 0; // 1-based, in characters
    qsizetype start = 0; // in the file's text
    qsizetype length = 0;
    QString lineText; // the line, cut at kMaxLineTextLength
};

// A search the engine gave up on, or that was cancelled, lists no match and
// changes nothing.
struct FileOutcome
{
    enum Status { Done, Binary, TooLarge, Failed, GaveUp, Cancelled };

    QString path;
    Status status = Done;
    QString error; // for Failed and GaveUp, in plain words; GaveUp names the line
    TextEncoding encoding = TextEncoding::Windows1252;
    int matchCount = 0;
    QList<FileMatch> matches; // the first kMaxListedMatches
    bool changed = false;     // the replacement changed (or in a dry run would change) the file
};

// Searches one file. With `cancel`, a set flag ends the search within a
// few lines.
FileOutcome searchFile(const QString &path, const TextSearch &search, const std::atomic<bool> *cancel = nullptr);

// Replaces every match in one file; with `write` false nothing is written
// (a dry run). The matches are the replaced texts, placed in the new text.
// A file whose bytes would not change is not written. A replacement its
// encoding cannot hold leaves the file as it was and fails.
FileOutcome replaceInFile(const QString &path, const TextSearch &search, const ReplacementTemplate &replacement,
                          bool write, const std::atomic<bool> *cancel = nullptr);

// replaceInFile in its two steps: the new bytes worked out from the file
// as read, then written.
struct PlannedReplacement
{
    FileOutcome outcome; // `changed` when there is something to write
    QByteArray bytes;    // the file's new bytes
    FileStamp stamp;     // the file as it was read
};
PlannedReplacement planReplacement(const QString &path, const TextSearch &search,
                                   const ReplacementTemplate &replacement, const std::atomic<bool> *cancel = nullptr);
// A file another program changed since it was read (a log appended to, a
// page saved) is left as it is now, and the outcome fails saying so.
FileOutcome writeReplacement(const PlannedReplacement &plan);

// "1 replacement", "3 replacements"; the same for matches and files.
QString countOf(int count, const QString &singular, const QString &plural);

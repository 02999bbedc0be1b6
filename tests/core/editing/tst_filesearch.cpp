/*
 * Tests Find in Files and text replacement against a small site that init builds again in a fresh
 * temporary folder before every test function. The search tests check which files listFolder
 * picks, how searchFile detects the encoding, binary files and match positions, and what
 * FindInFilesJob reports in its outcomes and summary. The replacement tests use replaceInFile, or
 * planReplacement followed by writeReplacement, and check that files are written in their own
 * encoding, or left byte for byte as they were when a replacement cannot be stored, the file
 * changed, the expression gave up or the run was cancelled. Further tests run `quillet replace` as
 * a separate process and check its exit code, its output and the modes and attributes of the files
 * it writes.
 */
#include "core/editing/FileSearch.h"
#include "core/editing/FindInFilesJob.h"
#include "core/editing/TextReplace.h"
#include "support/QuilletProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

// Find in Files and `quillet replace` on a small site: a UTF-8 page, a
// Windows-1252 page, a binary file with a page's name, and a link.
class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void searchSmallSite();
    void jobReportsEverything();
    void replaceWritesOnlyChangedFilesInTheirEncoding();
    void replaceRefusesCharactersTheEncodingLacks();
    void replaceRefusesBrokenUtf16();
    void replaceLeavesAFileChangedMeanwhile();
    void commandLine_data();
    void commandLine();
    void commandLineRefusesWhatIsNotARegularFile_data();
    void commandLineRefusesWhatIsNotARegularFile();
    void commandLineKeepsModeAndAttributes();
    void regexGivesUp_data();
    void regexGivesUp();
    void cancelledReplaceWritesNothing();
    void commandLineGivesUp();

private:
    // Joins a name onto the current temporary folder, so it holds only after init has run.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Replaced in every init; dropping the old QTemporaryDir removes the previous folder along
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// CR LF line ends, é as two UTF-8 bytes and an emoji as four bytes. "footer" occurs three times.
const QByteArray kUtf8Page = "<p>Caf\xC3\xA9 footer</p>\r\n<div class=\"footer\">\r\n  \xF0\x9F\x98\x80 footer</div>\r\n";
// Here é is the single byte 0xE9, and "footer" occurs once.
const QByteArray kWindows1252Page = "<p>Caf\xE9 footer</p>\n";
// The explicit length of 14 keeps the two NUL bytes (6 + 2 + 6), which the plain char-pointer
// constructor would stop at.
const QByteArray kBinary = QByteArray("GIF89a\0\0footer", 14);
// Holds no "footer" and no "Caf", so any change to its time means a needless rewrite.
const QByteArray kUntouched = "<p>nothing here</p>\n";

// Returns the last modification time in milliseconds since the epoch. Equal values before and
// after a run show the file was not rewritten.
qint64 modifiedNs(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// (a+)+b on a line of 30 "a" and no "b" backtracks through 2^30 ways.
const QString kRunawayLine = QString(30, u'a') + u'!';

// The text as a UTF-16 LE file with its mark, which keeps an unpaired
// surrogate as it is.
QByteArray utf16File(const QString &text)
{
    // The two mark bytes come first, then each UTF-16 unit as two bytes, hence size() * 2.
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

void TestFileSearch::init()
{
    // A fresh folder for each test function keeps the files written or changed by one test from
    // reaching the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("sub"));
    writeFile(path(QStringLiteral("utf8.html")), kUtf8Page);
    writeFile(path(QStringLiteral("sub/latin.htm")), kWindows1252Page);
    writeFile(path(QStringLiteral("image.html")), kBinary);
    writeFile(path(QStringLiteral("untouched.html")), kUntouched);
    // Not matched by the default patterns, so it never shows up in the listing.
    writeFile(path(QStringLiteral("notes.txt")), "footer\n");
    // The link points at utf8.html. The listing counts it as a skipped link rather than searching
    // the same file twice.
    QVERIFY(QFile::link(path(QStringLiteral("utf8.html")), path(QStringLiteral("link.html"))));
    // Old enough that a rewrite would show in the time.
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files)) {
        QFile file(path(name));
        // setFileTime needs an open file, hence opening for ReadWrite.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
}

void TestFileSearch::searchSmallSite()
{
    // The comparison needs this exact order, with sub/latin.htm between image.html and
    // untouched.html. Neither notes.txt nor link.html appears.
    const FolderListing listing = listFolder(m_dir->path(), splitFilePatterns(kDefaultFilePatterns));
    QCOMPARE(listing.files, (QStringList{path(QStringLiteral("image.html")), path(QStringLiteral("sub/latin.htm")),
                                         path(QStringLiteral("untouched.html")), path(QStringLiteral("utf8.html"))}));
    QCOMPARE(listing.skippedLinks, 1);

    // A non-ASCII pattern finds é in both encodings.
    const TextSearch cafe(QStringLiteral("Café footer"), SearchOptions{.matchCase = true});
    // The single 0xE9 byte is read as é once the file is taken as Windows-1252.
    const FileOutcome latin = searchFile(path(QStringLiteral("sub/latin.htm")), cafe);
    QCOMPARE(latin.encoding, TextEncoding::Windows1252);
    QCOMPARE(latin.matchCount, 1);
    QCOMPARE(searchFile(path(QStringLiteral("utf8.html")), cafe).matchCount, 1);

    const TextSearch footer(QStringLiteral("footer"), SearchOptions{.matchCase = true});
    const FileOutcome utf8 = searchFile(path(QStringLiteral("utf8.html")), footer);
    QCOMPARE(utf8.status, FileOutcome::Done);
    QCOMPARE(utf8.encoding, TextEncoding::Utf8);
    QCOMPARE(utf8.matchCount, 3);
    // Line, column (a character each for é and the emoji) and the line's text.
    QList<QList<int>> places;
    for (const FileMatch &match : utf8.matches)
        places << QList<int>{match.line, match.column, int(match.start), int(match.length)};
    QCOMPARE(places, (QList<QList<int>>{{1, 9, 8, 6}, {2, 13, 32, 6}, {3, 5, 47, 6}}));
    // lineText is the line without its CR LF.
    QCOMPARE(utf8.matches[1].lineText, QStringLiteral("<div class=\"footer\">"));
    QCOMPARE(utf8.matches[2].lineText, QStringLiteral("  😀 footer</div>"));

    // The NUL bytes make the file binary even though it has an .html name and contains "footer".
    QCOMPARE(searchFile(path(QStringLiteral("image.html")), footer).status, FileOutcome::Binary);
    QCOMPARE(searchFile(path(QStringLiteral("untouched.html")), footer).matchCount, 0);
}

void TestFileSearch::jobReportsEverything()
{
    FindInFilesJob job;
    QSignalSpy finished(&job, &FindInFilesJob::finished);
    QList<FileOutcome> outcomes;
    // Outcomes arrive in batches, so they are gathered here and counted once the job has finished.
    connect(&job, &FindInFilesJob::outcomes, this, [&outcomes](const QList<FileOutcome> &batch) { outcomes += batch; });
    job.startSearch(TextSearch(QStringLiteral("FOOTER"), SearchOptions()), m_dir->path(),
                    splitFilePatterns(kDefaultFilePatterns));
    QVERIFY(finished.wait());
    // The summary is the first argument of the first finished signal.
    const auto summary = finished.first().first().value<FindInFilesSummary>();
    // Four files are listed, and the binary one is counted apart, leaving 3 searched. Case is
    // ignored, so FOOTER gives 3 matches in utf8.html and 1 in latin.htm, which makes 4.
    QCOMPARE(summary.files, 3);
    QCOMPARE(summary.filesWithMatches, 2);
    QCOMPARE(summary.matches, 4);
    QCOMPARE(summary.binary, 1);
    QCOMPARE(summary.links, 1);
    QCOMPARE(summary.cancelled, false);
    // Only the two files with matches come back as outcomes; the binary file and the file without
    // matches do not.
    QCOMPARE(outcomes.size(), 2);
}

void TestFileSearch::replaceWritesOnlyChangedFilesInTheirEncoding()
{
    const qint64 untouchedTime = modifiedNs(path(QStringLiteral("untouched.html")));
    // Case is ignored, so "Caf" matches. The group captures é and $1 puts it back, so "Café"
    // becomes "bistroé".
    const TextSearch search(QStringLiteral("caf(é)"), SearchOptions{.regularExpression = true});
    const ReplacementTemplate replacement(QStringLiteral("bistro$1"), true);
    for (const QString &name : {QStringLiteral("utf8.html"), QStringLiteral("sub/latin.htm"),
                                QStringLiteral("untouched.html")})
        replaceInFile(path(name), search, replacement, true);

    // The é stays a single 0xE9 byte; the file was not turned into UTF-8.
    QCOMPARE(fileBytes(path(QStringLiteral("sub/latin.htm"))), QByteArray("<p>bistro\xE9 footer</p>\n"));
    // Apart from the replaced text, CR LF ends and the emoji bytes stay exactly as they were.
    QCOMPARE(fileBytes(path(QStringLiteral("utf8.html"))), QByteArray(kUtf8Page).replace("Caf", "bistro"));
    // The file without a match keeps its time, so it was never written.
    QCOMPARE(modifiedNs(path(QStringLiteral("untouched.html"))), untouchedTime);
    // Through the link, the file it leads to was written and the link stays.
    QVERIFY(QFileInfo(path(QStringLiteral("link.html"))).isSymLink());
}

void TestFileSearch::replaceRefusesCharactersTheEncodingLacks()
{
    const QString latin = path(QStringLiteral("sub/latin.htm"));
    // The arrow has no Windows-1252 byte, so writing it back would lose it.
    const FileOutcome outcome = replaceInFile(latin, TextSearch(QStringLiteral("footer"), SearchOptions()),
                                              ReplacementTemplate(QStringLiteral("→"), false), true);
    QCOMPARE(outcome.status, FileOutcome::Failed);
    QCOMPARE(outcome.error, QStringLiteral("Windows-1252 cannot hold the character U+2192 that the replacement "
                                           "brings; the file was left as it was."));
    // After the refusal, not one byte has changed.
    QCOMPARE(fileBytes(latin), kWindows1252Page);
}

void TestFileSearch::replaceRefusesBrokenUtf16()
{
    // Written back, the lone surrogate would silently become "?".
    const QByteArray bytes("\xff\xfe" "f\0o\0o\0\n\0\x00\xd8", 12);
    const QString page = writeFile(path(QStringLiteral("broken.html")), bytes);
    const FileOutcome outcome = replaceInFile(page, TextSearch(QStringLiteral("foo"), SearchOptions()),
                                              ReplacementTemplate(QStringLiteral("bar"), false), true);
    QCOMPARE(outcome.status, FileOutcome::Failed);
    QCOMPARE(outcome.error, QStringLiteral("the file holds a lone surrogate, U+D800 in line 2, which UTF-16 LE cannot "
                                           "store; the file was left as it was."));
    QCOMPARE(fileBytes(page), bytes);
}

void TestFileSearch::replaceLeavesAFileChangedMeanwhile()
{
    const QString page = path(QStringLiteral("sub/latin.htm"));
    // The plan is worked out from the file as it was read at this point.
    const PlannedReplacement plan = planReplacement(page, TextSearch(QStringLiteral("footer"), SearchOptions()),
                                                    ReplacementTemplate(QStringLiteral("foot"), false));
    // The plan must hold a real change; otherwise writing it would prove nothing.
    QVERIFY(plan.outcome.changed);
    // Another program appends while the replacement is worked out.
    QFile file(page);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write("<p>appended</p>\n"), qint64(16));
    file.close();
    // The write must notice the appended bytes and give up instead of overwriting them.
    const FileOutcome outcome = writeReplacement(plan);
    QCOMPARE(outcome.status, FileOutcome::Failed);
    QVERIFY(!outcome.changed);
    QCOMPARE(outcome.error, QStringLiteral("another program changed the file since it was read; it is left as that "
                                           "program wrote it"));
    // The file holds what the other program left: the old page plus its appended line.
    QCOMPARE(fileBytes(page), kWindows1252Page + "<p>appended</p>\n");
}

// An expression the engine gives up on is an error naming the line, in a
// search, a Replace All and a file's search and replacement alike; nothing
// is listed or replaced, though matches come before that line.
void TestFileSearch::regexGivesUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");

    const QString tooComplex = QStringLiteral("The regular expression is too complex to search line %1; "
                                              "the search stopped there.");
    QTest::newRow("runaway line after a match")
        << QStringLiteral("aab\n") + kRunawayLine + QStringLiteral("\nab\n") << 2 << tooComplex.arg(2);
    QTest::newRow("runaway line among short ones: the line is named, not the first of them")
        << QStringLiteral("ab\nx\r\ny\rz\n\n") + kRunawayLine + QStringLiteral("\r\nab") << 6 << tooComplex.arg(6);
    QTest::newRow("runaway far into a long line")
        << QStringLiteral("ab\n") + QString(1000, u'x') + kRunawayLine + QStringLiteral("\nab") << 2
        << tooComplex.arg(2);
    QTest::newRow("unpaired surrogate")
        << QStringLiteral("ab\nc") + QChar(0xDC00) + QStringLiteral("\nab") << 2
        << QStringLiteral("Line 2 holds the unpaired surrogate U+DC00, which a regular expression cannot read; "
                          "the search stopped there.");
}

void TestFileSearch::regexGivesUp()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, error);

    // The nested quantifier in (a+)+b is what makes a long run of "a" without a "b" blow up.
    const TextSearch search(QStringLiteral("(a+)+b"), SearchOptions{.matchCase = true, .regularExpression = true});
    int matches = 0;
    // Returning true asks for further matches.
    const SearchEnd end = search.forEachMatch(text, 0, text.size(), [&matches](const TextMatch &) {
        ++matches;
        return true;
    });
    QCOMPARE(matches, 1); // the first line's, before the engine gave up
    QCOMPARE(end.status, SearchEnd::GaveUp);
    QCOMPARE(end.line, line);
    QCOMPARE(end.error, error);

    const ReplacementTemplate replacement(QStringLiteral("X"), true);
    const ReplaceOutcome replaced = replaceAll(text, 0, text.size(), search, replacement);
    QCOMPARE(replaced.end.status, SearchEnd::GaveUp);
    QCOMPARE(replaced.end.error, error);
    QCOMPARE(replaced.count, 0);
    QCOMPARE(replaced.replaced, QString());

    // Written as UTF-16 LE, so the file reads back as the same text, lone surrogate included.
    const QByteArray bytes = utf16File(text);
    const QString file = writeFile(path(QStringLiteral("runaway.html")), bytes);
    const FileOutcome searched = searchFile(file, search);
    QCOMPARE(searched.status, FileOutcome::GaveUp);
    QCOMPARE(searched.error, error);
    QCOMPARE(searched.matchCount, 0);
    QVERIFY(searched.matches.isEmpty());
    const FileOutcome written = replaceInFile(file, search, replacement, true);
    // A file UTF-16 could not store back is refused before it is searched.
    const bool unstorable = error.contains(QStringLiteral("surrogate"));
    QCOMPARE(written.status, unstorable ? FileOutcome::Failed : FileOutcome::GaveUp);
    QVERIFY2(unstorable ? written.error.contains(QStringLiteral("lone surrogate")) : written.error == error,
             qPrintable(written.error));
    QVERIFY(!written.changed);
    QCOMPARE(fileBytes(file), bytes);
}

void TestFileSearch::cancelledReplaceWritesNothing()
{
    const QString file = path(QStringLiteral("utf8.html"));
    // The flag is set before the call, so the replacement must stop before it writes anything.
    const std::atomic<bool> cancel = true;
    const TextSearch search(QStringLiteral("foot"), SearchOptions{.regularExpression = true});
    const FileOutcome outcome =
        replaceInFile(file, search, ReplacementTemplate(QStringLiteral("x"), true), true, &cancel);
    QCOMPARE(outcome.status, FileOutcome::Cancelled);
    QCOMPARE(fileBytes(file), kUtf8Page);
}

void TestFileSearch::commandLine_data()
{
    // commandLine appends the four site files after these arguments.
    QTest::addColumn<QStringList>("arguments"); // before the files
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("utf8Page");

    // latin.htm gets 1 replacement and utf8.html gets 3, each reported on standard output. The
    // binary file is reported on standard error, and untouched.html is not mentioned. The exit
    // code is 0.
    QTest::newRow("plain") << QStringList{QStringLiteral("footer"), QStringLiteral("foot")} << 0
                           << QByteArray("DIR/sub/latin.htm: 1 replacement\nDIR/utf8.html: 3 replacements\n")
                           << QByteArray("quillet replace: DIR/image.html: skipped, a binary file\n")
                           << QByteArray(kUtf8Page).replace("footer", "foot");
    QTest::newRow("regex, case ignored")
        << QStringList{QStringLiteral("--regex"), QStringLiteral("--ignore-case"), QStringLiteral("^<DIV (\\w+)"),
                       QStringLiteral("<section $1")}
        << 0 << QByteArray("DIR/utf8.html: 1 replacement\n")
        << QByteArray("quillet replace: DIR/image.html: skipped, a binary file\n")
        << QByteArray(kUtf8Page).replace("<div class", "<section class");
    // utf8.html has two "div" matches, the opening and the closing tag. They are counted, but the
    // page is left as it was.
    QTest::newRow("dry run writes nothing") << QStringList{QStringLiteral("--dry-run"), QStringLiteral("div"),
                                                           QStringLiteral("span")}
                                            << 0 << QByteArray("DIR/utf8.html: 2 replacements\n")
                                            << QByteArray("quillet replace: DIR/image.html: skipped, a binary file\n")
                                            << kUtf8Page;
    // An exit code of 1 means nothing matched anywhere. The binary file is still reported.
    QTest::newRow("nothing matched") << QStringList{QStringLiteral("absent"), QStringLiteral("x")} << 1 << QByteArray()
                                     << QByteArray("quillet replace: DIR/image.html: skipped, a binary file\n")
                                     << kUtf8Page;
    // An invalid expression stops the run with exit code 2 before any file is touched. The message
    // gives the offset, 7.
    QTest::newRow("invalid expression")
        << QStringList{QStringLiteral("--regex"), QStringLiteral("foot(er"), QStringLiteral("x")} << 2 << QByteArray()
        << QByteArray("quillet replace: The regular expression \"foot(er\" is not valid: missing closing "
                      "parenthesis at offset 7.\n")
        << kUtf8Page;
    // An unknown option also gives exit code 2, and no file is read.
    QTest::newRow("bad usage") << QStringList{QStringLiteral("--sideways")} << 2 << QByteArray()
                               << QByteArray("quillet replace: unknown option \"--sideways\"; see quillet --help\n")
                               << kUtf8Page;
}

void TestFileSearch::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, utf8Page);

    const qint64 untouchedTime = modifiedNs(path(QStringLiteral("untouched.html")));
    const QStringList files = {path(QStringLiteral("image.html")), path(QStringLiteral("sub/latin.htm")),
                               path(QStringLiteral("untouched.html")), path(QStringLiteral("utf8.html"))};
    const QuilletRun run = runQuillet(QStringLiteral("replace"), arguments + files);
    // Each "DIR" in the expected output becomes the temporary folder's path, in the local 8-bit
    // encoding the command prints.
    const QByteArray dir = m_dir->path().toLocal8Bit();
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray(out).replace("DIR", dir));
    QCOMPARE(run.err, QByteArray(err).replace("DIR", dir));
    QCOMPARE(fileBytes(path(QStringLiteral("utf8.html"))), utf8Page);
    QCOMPARE(modifiedNs(path(QStringLiteral("untouched.html"))), untouchedTime);
}

void TestFileSearch::commandLineRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("error");
    // Without a writer, opening it would wait for ever.
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QByteArray("it is a FIFO, not a regular file");
    QTest::newRow("link to a FIFO") << QStringLiteral("link") << QByteArray("it is a FIFO, not a regular file");
    QTest::newRow("character device") << QStringLiteral("device")
                                      << QByteArray("it is a character device, not a regular file");
    // It would be read until memory runs out.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero")
                               << QByteArray("it is a character device, not a regular file");
}

void TestFileSearch::commandLineRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, error);
    // The /dev/zero row uses that path as it is; the other rows create node.html in the temporary
    // folder.
    const QString node = kind.startsWith(u'/') ? kind : path(QStringLiteral("node.html"));
    const QByteArray name = QFile::encodeName(node);
    if (kind == u"device") {
        // As /dev/null: it reads as empty.
        if (mknod(name.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    } else if (kind == u"fifo" || kind == u"link") {
        // The link row also needs a FIFO, which the link created below points to.
        QCOMPARE(mkfifo(name.constData(), 0644), 0);
    }
    QString named = node;
    if (kind == u"link") {
        named = path(QStringLiteral("link-to-node.html"));
        QVERIFY(QFile::link(node, named));
    }
    const QuilletRun run =
        runQuillet(QStringLiteral("replace"), {QStringLiteral("footer"), QStringLiteral("foot"), named,
                                               path(QStringLiteral("sub/latin.htm"))});
    // A refused file makes the exit code 2, while the run still goes on to the next file.
    QCOMPARE(run.exitCode, 2);
    // The error names the path as given, which for the link row is the link rather than the FIFO.
    QCOMPARE(run.err, "quillet replace: " + QFile::encodeName(named) + ": " + error + "; it is left untouched\n");
    struct stat status;
    // lstat looks at the node itself, so this shows it is still a FIFO or device and was not
    // replaced by a regular file.
    QCOMPARE(lstat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & S_IFMT, kind == u"fifo" || kind == u"link" ? mode_t(S_IFIFO) : mode_t(S_IFCHR));
    // The other files are still replaced in.
    QCOMPARE(fileBytes(path(QStringLiteral("sub/latin.htm"))), QByteArray("<p>Caf\xE9 foot</p>\n"));
}

void TestFileSearch::commandLineKeepsModeAndAttributes()
{
    // As root, the page became 0644 and lost its attribute.
    const QString page = path(QStringLiteral("sub/latin.htm"));
    const QByteArray name = QFile::encodeName(page);
    // The attribute may fail to be set, for example on a file system without user attributes. In
    // that case only the mode is checked.
    const bool attribute = setxattr(name.constData(), "user.origin", "cms", 3, 0) == 0;
    // The page is made read-only, yet the command must still write its new content and exit with
    // 0.
    QCOMPARE(chmod(name.constData(), 0444), 0);
    const QuilletRun run = runQuillet(QStringLiteral("replace"), {QStringLiteral("footer"), QStringLiteral("foot"), page});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(page), QByteArray("<p>Caf\xE9 foot</p>\n"));
    struct stat status;
    QCOMPARE(stat(name.constData(), &status), 0);
    // The 07777 mask covers the special bits as well as the permission bits.
    QCOMPARE(status.st_mode & 07777, mode_t(0444));
    if (attribute) {
        // The zeroed buffer leaves a NUL after the 3 bytes read, so QByteArray(value) stops at
        // "cms".
        char value[8] = {};
        QCOMPARE(getxattr(name.constData(), "user.origin", value, sizeof value), ssize_t(3));
        QCOMPARE(QByteArray(value), QByteArray("cms"));
    }
}

// A file the engine gives up on is left as it was and makes the exit
// status 2; the other files are still replaced.
void TestFileSearch::commandLineGivesUp()
{
    const QByteArray runaway = "aab\n" + kRunawayLine.toLatin1() + "\nab\n";
    const QString runawayFile = writeFile(path(QStringLiteral("runaway.html")), runaway);
    const QString plainFile = writeFile(path(QStringLiteral("plain.html")), "ab\n");
    const QuilletRun run = runQuillet(QStringLiteral("replace"), {QStringLiteral("--regex"), QStringLiteral("(a+)+b"),
                                                                  QStringLiteral("X"), runawayFile, plainFile});
    QCOMPARE(run.exitCode, 2);
    // Only the plain file is reported as replaced.
    QCOMPARE(run.out, plainFile.toLocal8Bit() + ": 1 replacement\n");
    QCOMPARE(run.err, "quillet replace: " + runawayFile.toLocal8Bit()
                          + ": The regular expression is too complex to search line 2; the search stopped there.\n");
    QCOMPARE(fileBytes(runawayFile), runaway);
    // The other file is still replaced in full.
    QCOMPARE(fileBytes(plainFile), QByteArray("X\n"));
}

QTEST_GUILESS_MAIN(TestFileSearch)
#include "tst_filesearch.moc"

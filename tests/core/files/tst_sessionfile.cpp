/*
 * Checks the session file: writeSessionFile and serializeSession turn a Session into JSON at
 * version 1, and readSessionFile and parseSession read it back. A file is refused whole when it
 * cannot be read, holds no JSON object or has another version. Within an accepted file, each bad
 * entry is left out and described by a line in skipped, while the rest is kept. Limits apply to
 * documents, folds, recent folders and file size. Failed reads and writes explain themselves in
 * error.
 */
#include "core/files/SessionFile.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Lets Session serve as a column type in the data-driven test.
Q_DECLARE_METATYPE(Session)

class tst_SessionFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void refused_data();
    void refused();
    void badEntriesAreLeftOut_data();
    void badEntriesAreLeftOut();
    void unreadableFileIsRefusedNamingIt_data();
    void unreadableFileIsRefusedNamingIt();
    void failedWriteSaysWhy();
};

namespace {

// Every field is set away from its default, with a path of non-ASCII letters and a blank, a
// negative window y and both maximized states, so a round trip that drops any of them shows.
Session fullSession()
{
    Session session;
    session.folder = QStringLiteral("/home/ann/site");
    SessionDocument first;
    first.path = QStringLiteral("/home/ann/site/index.html");
    first.encoding = TextEncoding::Windows1252;
    first.caret = 1234;
    first.firstVisibleLine = 40;
    first.foldedLines = {3, 17, 250};
    first.window = {QRect(10, -20, 640, 480), false};
    SessionDocument second;
    second.path = QStringLiteral("/home/ann/site/css/ünïcode site.css");
    second.encoding = TextEncoding::Utf16BE;
    second.window = {QRect(0, 0, 800, 600), true};
    SessionDocument third;
    third.path = QStringLiteral("/tmp/notes.txt"); // encoding left to detection
    session.documents = {first, second, third};
    // Index 1 points at the second document.
    session.activeDocument = 1;
    session.tabbed = true;
    session.frame = {QRect(100, 50, 1200, 900), true};
    session.recentFolders = {QStringLiteral("/home/ann/site"), QStringLiteral("/srv/www")};
    return session;
}

// A session whose JSON is `root` with `key` set to `value`.
QByteArray withField(const QString &key, const QJsonValue &value)
{
    // Version 1 is always set, so only the field under test can be at fault.
    QJsonObject root{{"version", 1}};
    root.insert(key, value);
    return QJsonDocument(root).toJson();
}

// A session of one document at /a.html with `key` set to `value`.
QByteArray withDocumentField(const QString &key, const QJsonValue &value)
{
    QJsonObject document{{"path", "/a.html"}};
    document.insert(key, value);
    return withField(QStringLiteral("documents"), QJsonArray{document});
}

// By default, one document at /a.html with every other field at its default.
Session oneDocument(const SessionDocument &document = {QStringLiteral("/a.html")})
{
    Session session;
    session.documents = {document};
    return session;
}

} // namespace

void tst_SessionFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("session.json"));
    const Session session = fullSession();
    const WriteResult written = writeSessionFile(path, session);
    QVERIFY2(written.ok, qPrintable(written.error));
    const SessionReadResult read = readSessionFile(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    // A session as written reads back with nothing left out.
    QCOMPARE(read.skipped, QStringList());
    QVERIFY(read.session == session);

    // Written again over the first, as every exit does.
    Session shorter;
    shorter.recentFolders = {QStringLiteral("/srv/www")};
    // The shorter JSON is written over the longer, and reading back gives only the shorter
    // session, so no tail of the first remains.
    QVERIFY(writeSessionFile(path, shorter).ok);
    QVERIFY(readSessionFile(path).session == shorter);
}

void tst_SessionFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // A complete session, cut in half for the truncated row.
    const QByteArray good = serializeSession(fullSession());
    QTest::newRow("empty file") << QByteArray() << "not valid JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "not valid JSON";
    QTest::newRow("not JSON") << QByteArray("[Session]\nfolder=/x\n") << "not valid JSON";
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << "not valid JSON";
    // A hundred thousand open brackets are refused as invalid JSON.
    QTest::newRow("nested without end") << QByteArray(100000, '[') << "not valid JSON";
    // Valid JSON, but the top level must be an object.
    QTest::newRow("a list, not an object") << QByteArray("[1, 2]") << "no session object";
    QTest::newRow("no version") << QByteArray(R"({"documents": []})") << "version missing is not 1";
    // A version given as text is quoted in the message and refused.
    QTest::newRow("version as text") << QByteArray(R"({"version": "1"})") << "version \"1\" is not 1";
    // 1.5 is above 1, so it is refused as a newer version.
    QTest::newRow("version fraction") << QByteArray(R"({"version": 1.5})") << "newer version";
    QTest::newRow("newer version") << QByteArray(R"({"version": 2})") << "newer version";
    // 1e400 lies beyond the range of a double, and parsing refuses it.
    QTest::newRow("version huge") << QByteArray(R"({"version": 1e400})") << "not valid JSON";
}

void tst_SessionFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const SessionReadResult read = parseSession(bytes);
    QVERIFY(!read.ok);
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
}

void tst_SessionFile::badEntriesAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Session>("expected");
    QTest::addColumn<QString>("skipped");

    SessionDocument document{QStringLiteral("/a.html")};
    // Builds the expected one-document session at /a.html, with one change made by the given
    // function.
    const auto withDocument = [](void (*change)(SessionDocument &)) {
        SessionDocument changed{QStringLiteral("/a.html")};
        change(changed);
        return oneDocument(changed);
    };

    // The first document is left out and the second kept; skipped counts documents from 1.
    QTest::newRow("relative document path")
        << withField("documents", QJsonArray{QJsonObject{{"path", "site/a.html"}}, QJsonObject{{"path", "/a.html"}}})
        << oneDocument() << "document 1: its path \"site/a.html\" is not absolute";
    QTest::newRow("document without path")
        << withField("documents", QJsonArray{QJsonObject{{"caret", 3}}}) << Session() << "document 1: it has no path";
    QTest::newRow("document of another type")
        << withField("documents", QJsonArray{42}) << Session() << "document 1: it is 42, not an object";
    // A NUL inside the path makes it count as not absolute, and the document is left out.
    QTest::newRow("path with a NUL")
        << withField("documents", QJsonArray{QJsonObject{{"path", QStringView(u"/a\0b", 4).toString()}}}) << Session()
        << "is not absolute";
    QTest::newRow("documents not a list") << withField("documents", QJsonObject{}) << Session()
                                          << "the documents {} are not a list";
    // A bad field leaves its document in, with that field at its default; the message writes 1e300
    // as 1e+300.
    QTest::newRow("huge caret") << withDocumentField("caret", 1e300) << oneDocument()
                                << "/a.html: the caret 1e+300 was left out";
    QTest::newRow("negative caret") << withDocumentField("caret", -1) << oneDocument() << "the caret -1";
    QTest::newRow("caret as text") << withDocumentField("caret", "12") << oneDocument() << "the caret \"12\"";
    QTest::newRow("fractional line") << withDocumentField("firstVisibleLine", 2.5) << oneDocument()
                                     << "the first visible line 2.5";
    QTest::newRow("unknown encoding") << withDocumentField("encoding", "EBCDIC") << oneDocument()
                                      << "the encoding \"EBCDIC\"";
    QTest::newRow("folds not a list") << withDocumentField("foldedLines", 7) << oneDocument() << "the folds 7";
    // One negative number drops the whole list of folds.
    QTest::newRow("a negative fold") << withDocumentField("foldedLines", QJsonArray{1, -2}) << oneDocument()
                                     << "the folds \"list\"";
    QJsonArray manyFolds;
    // Zero through kMaxFoldedLines is one fold more than allowed.
    for (int i = 0; i <= kMaxFoldedLines; ++i)
        manyFolds.append(i);
    QTest::newRow("too many folds") << withDocumentField("foldedLines", manyFolds) << oneDocument() << "the folds";
    // Folds are sorted and doubles removed, with no line in skipped.
    QTest::newRow("folds unsorted and doubled")
        << withDocumentField("foldedLines", QJsonArray{9, 2, 9}) << withDocument([](SessionDocument &d) {
               d.foldedLines = {2, 9};
           }) << "";
    // An x of 1e9 puts the window far off any screen, so only the window's place is dropped.
    QTest::newRow("window far off screen")
        << withDocumentField("window", QJsonObject{{"x", 1e9}, {"y", 0}, {"width", 10}, {"height", 10},
                                                   {"maximized", false}})
        << oneDocument() << "the window's place";
    QTest::newRow("window of no size")
        << withDocumentField("window", QJsonObject{{"x", 5}, {"y", 5}, {"width", 0}, {"height", 0},
                                                   {"maximized", true}})
        << oneDocument() << "the window's place";
    // Without a height the window's place is incomplete, so it is dropped.
    QTest::newRow("window missing a part")
        << withDocumentField("window", QJsonObject{{"x", 0}, {"y", 0}, {"width", 10}, {"maximized", false}})
        << oneDocument() << "the window's place";

    QJsonArray manyDocuments;
    Session firstThousand;
    // Five past the limit: the first kMaxSessionDocuments are kept and the rest are counted in a
    // single line.
    for (int i = 0; i < kMaxSessionDocuments + 5; ++i) {
        const QString path = QStringLiteral("/d/%1.html").arg(i);
        manyDocuments.append(QJsonObject{{"path", path}});
        if (i < kMaxSessionDocuments)
            firstThousand.documents << SessionDocument{path};
    }
    QTest::newRow("too many documents") << withField("documents", manyDocuments) << firstThousand
                                        << "5 documents beyond the first 1000";

    QJsonArray manyWrong;
    for (int i = 0; i < 200000; ++i)
        manyWrong.append(42);
    // 200000 wrong entries: the first 1000 are each described, and the other 199000 are counted in
    // one line.
    QTest::newRow("a gigantic list of wrong documents")
        << withField("documents", manyWrong) << Session() << "199000 documents beyond the first 1000";

    Session secondActive = oneDocument();
    secondActive.activeDocument = 0;
    QByteArray skippedThenActive = withField(
        "documents", QJsonArray{QJsonObject{{"path", "x"}}, QJsonObject{{"path", "/a.html"}}});
    // activeDocument is spliced into the text ahead of version, pointing at the second entry.
    skippedThenActive.replace("\"version\"", "\"activeDocument\": 1, \"version\"");
    // The first entry, whose path "x" is relative, is left out, so the active index moves from 1
    // to 0 and still names /a.html.
    QTest::newRow("active index follows a left-out document") << skippedThenActive << secondActive
                                                              << "document 1";
    QByteArray activeLeftOut = skippedThenActive;
    activeLeftOut.replace("\"activeDocument\": 1", "\"activeDocument\": 0");
    // The active document was the one left out, so no active document is kept.
    QTest::newRow("active document left out") << activeLeftOut << oneDocument() << "document 1";
    // An index outside the documents is dropped with a message.
    QTest::newRow("negative active index") << withField("activeDocument", -5) << Session()
                                           << "the active document -5 is none of the documents";
    QTest::newRow("active index past the end") << withField("activeDocument", 3) << Session()
                                               << "the active document 3";

    QTest::newRow("relative folder") << withField("folder", "site") << Session() << "the folder \"site\"";
    QTest::newRow("unknown mode") << withField("mode", "grid") << Session() << "the mode \"grid\"";
    QTest::newRow("frame of another type") << withField("frame", "big") << Session()
                                           << "the main window's place \"big\"";
    Session recent;
    recent.recentFolders = {QStringLiteral("/b")};
    // "a" is relative and 3 is no string; only "/b" stays.
    QTest::newRow("relative recent folder") << withField("recentFolders", QJsonArray{"a", "/b", 3}) << recent
                                            << "the recent folder \"a\"";
    QJsonArray manyFolders;
    Session tenFolders;
    // Fifty folders, of which only the first kMaxRecentFolders are kept.
    for (int i = 0; i < 50; ++i) {
        manyFolders.append(QStringLiteral("/f%1").arg(i));
        if (i < kMaxRecentFolders)
            tenFolders.recentFolders << QStringLiteral("/f%1").arg(i);
    }
    QTest::newRow("too many recent folders") << withField("recentFolders", manyFolders) << tenFolders
                                             << "recent folders beyond the first 10";
}

void tst_SessionFile::badEntriesAreLeftOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Session, expected);
    QFETCH(QString, skipped);
    const SessionReadResult read = parseSession(bytes);
    QVERIFY2(read.ok, qPrintable(read.error));
    // Both sides are compared as their JSON bytes.
    QCOMPARE(serializeSession(read.session), serializeSession(expected));
    // One line for each entry looked at, and one for those that were not.
    QVERIFY(read.skipped.size() <= kMaxSessionDocuments + 1);
    if (skipped.isEmpty()) {
        QCOMPARE(read.skipped, QStringList());
    } else {
        // The lines are joined so that the message can be found in any of them.
        QVERIFY2(read.skipped.join(u'\n').contains(skipped), qPrintable(read.skipped.join(u'\n')));
    }
}

void tst_SessionFile::unreadableFileIsRefusedNamingIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.json" << "No such file";
    QTest::newRow("a folder") << "folder" << "not a regular file";
    QTest::newRow("larger than the limit") << "large.json" << "larger than 4 MB";
    QTest::newRow("truncated") << "truncated.json" << "not valid JSON";
}

void tst_SessionFile::unreadableFileIsRefusedNamingIt()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Valid JSON all the way, padded with blanks past the limit.
    writeFile(dir.filePath(QStringLiteral("large.json")),
              R"({"version": 1})" + QByteArray(kMaxSessionFileBytes, ' '));
    // With its last three bytes cut off, the file is no longer valid JSON.
    writeFile(dir.filePath(QStringLiteral("truncated.json")), serializeSession(fullSession()).chopped(3));
    const QString path = dir.filePath(name);
    const SessionReadResult read = readSessionFile(path);
    QVERIFY(!read.ok);
    // Every refusal starts by naming the file it could not read.
    QVERIFY2(read.error.startsWith(QStringLiteral("The session file %1 was not read: ").arg(path)),
             qPrintable(read.error));
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
}

void tst_SessionFile::failedWriteSaysWhy()
{
    QTemporaryDir dir;
    // The path runs through a regular file, so the write cannot succeed and must give a reason.
    const QString throughFile = writeFile(dir.filePath(QStringLiteral("plain")), "x") + "/session.json";
    const WriteResult written = writeSessionFile(throughFile, fullSession());
    QVERIFY(!written.ok);
    QVERIFY(!written.error.isEmpty());
}

QTEST_APPLESS_MAIN(tst_SessionFile)
#include "tst_sessionfile.moc"

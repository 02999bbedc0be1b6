/*
 * Tests the document file layer. writeFileAtomically replaces a file's bytes while keeping its
 * mode, its links, its owner and what kind of file it is, and it refuses special files and files
 * changed since they were read. readRegularFile and readAtMost read only regular files, or
 * streams, up to a byte bound. The size rules documentNeedsForSize, documentNeedsForText,
 * documentTooLarge and largestDocumentFile decide whether a file may be opened given free memory.
 * readDocument joins reading and decoding and hands out no text on failure. writeFile, fileBytes
 * and FileSizeLimit come from the test support headers.
 */
#include "core/files/DocumentFile.h"
#include "core/files/DocumentLimits.h"
#include "core/files/DocumentOpen.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Returns only the permission bits, setuid, setgid and sticky included, or mode_t(-1) when stat
// fails, so a missing file never matches a real mode. stat follows symbolic links, so for a link
// it reports the target's bits.
mode_t modeOf(const QString &path)
{
    struct stat status;
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

} // namespace

class tst_DocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteKeepsTheTarget_data();
    void failedWriteKeepsTheTarget();
    void permissions();
    void savesKeepWhatAFileIs();
    void specialFilesAreNotReplaced_data();
    void specialFilesAreNotReplaced();
    void changedMeanwhileIsNotOverwritten_data();
    void changedMeanwhileIsNotOverwritten();
    void readsOnlyRegularFilesWithinBounds_data();
    void readsOnlyRegularFilesWithinBounds();
    void streamsAreReadWithinBounds();
    void largestDocumentFile_data();
    void largestDocumentFile();
    void longestLine_data();
    void longestLine();
    void sizeLimits_data();
    void sizeLimits();
    void contentDecidesWhatAFileNeeds();
    void readDocumentFailures_data();
    void readDocumentFailures();
    void readDocumentDecodes();
};

void tst_DocumentFile::failedWriteKeepsTheTarget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Below Qt's write buffer the last block is written only when the file
    // is committed; above it, while writing.
    QTest::newRow("a few bytes") << QByteArray("new text");
    QTest::newRow("100 KB") << QByteArray(100 * 1024, 'n');
}

// Inside the limit's scope the new bytes cannot be written. The target must keep "old", and the
// folder must then list only page.html, hidden files included, so no temporary file is left
// behind.
void tst_DocumentFile::failedWriteKeepsTheTarget()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString target = writeFile(dir.filePath(QStringLiteral("page.html")), "old");
    WriteResult result;
    {
        // The limit holds only inside this block, so the checks below can read and list files
        // freely.
        FileSizeLimit limit(4);
        result = writeFileAtomically(target, bytes);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("File too large"));
    QCOMPARE(fileBytes(target), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});
}

void tst_DocumentFile::permissions()
{
    QTemporaryDir dir;
    const QString kept = writeFile(dir.filePath(QStringLiteral("kept")), "old");
    QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(writeFileAtomically(kept, "new").ok);
    // With no bits asked for, the saved file takes the target's mode: owner read and write plus
    // group read is 0640.
    QCOMPARE(modeOf(kept), mode_t(0640));

    // Asked-for bits win over the target's and over the default of a new file.
    const QString given = writeFile(dir.filePath(QStringLiteral("given")), "old");
    QVERIFY(writeFileAtomically(given, "new", QFile::ReadOwner | QFile::WriteOwner).ok);
    QCOMPARE(modeOf(given), mode_t(0600));
    // A file that did not exist yet gets the asked-for 0600, whatever a new file would otherwise
    // get.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(writeFileAtomically(fresh, "new", QFile::ReadOwner | QFile::WriteOwner).ok);
    QCOMPARE(modeOf(fresh), mode_t(0600));
    QCOMPARE(fileBytes(fresh), QByteArray("new"));
}

void tst_DocumentFile::savesKeepWhatAFileIs()
{
    QTemporaryDir dir;
    const QString target = writeFile(dir.filePath(QStringLiteral("target.html")), "old");
    const QString link = dir.filePath(QStringLiteral("link.html"));
    QVERIFY(QFile::link(target, link));
    // Saving through a symbolic link writes the target and leaves the link a link, not a regular
    // file put in its place.
    QVERIFY(writeFileAtomically(link, "through the link").ok);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(target), QByteArray("through the link"));

    // Every name of a file with hard links sees the new text.
    const QString second = dir.filePath(QStringLiteral("second.html"));
    // ::link is the POSIX hard-link call, unlike QFile::link above, which makes a symbolic link.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    QVERIFY(writeFileAtomically(second, "both names").ok);
    QCOMPARE(fileBytes(target), QByteArray("both names"));

    // This skips only the ownership part; the link checks above have already run.
    if (geteuid() != 0)
        QSKIP("giving a file away needs root");
    const QString owned = writeFile(dir.filePath(QStringLiteral("owned.html")), "old");
    // The ids 4321 and 4322 need no matching accounts; the check is that the saved file keeps them
    // rather than taking root's.
    QCOMPARE(chown(QFile::encodeName(owned).constData(), 4321, 4322), 0);
    QVERIFY(writeFileAtomically(owned, "new").ok);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(owned).constData(), &status), 0);
    QCOMPARE(status.st_uid, uid_t(4321));
    QCOMPARE(status.st_gid, gid_t(4322));
}

void tst_DocumentFile::specialFilesAreNotReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("it is a FIFO, not a regular file");
    // A symbolic link to a FIFO is judged by what it points to, and gets the FIFO's message.
    QTest::newRow("link to a FIFO") << QStringLiteral("link") << QStringLiteral("it is a FIFO, not a regular file");
    // As /dev/full: writing to it fails, and a save once replaced it.
    QTest::newRow("character device") << QStringLiteral("device")
                                      << QStringLiteral("it is a character device, not a regular file");
}

void tst_DocumentFile::specialFilesAreNotReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("node"));
    const QByteArray name = QFile::encodeName(node);
    if (kind == u"device") {
        // Making a character device needs root, so without it this row is skipped, not failed.
        if (mknod(name.constData(), S_IFCHR | 0644, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root");
    } else {
        QCOMPARE(mkfifo(name.constData(), 0644), 0);
    }
    QString target = node;
    if (kind == u"link") {
        target = dir.filePath(QStringLiteral("page.html"));
        QVERIFY(QFile::link(node, target));
    }
    // Taken from the node itself, so for the link row this is the FIFO's mode, which the lstat
    // below is compared against.
    const mode_t before = modeOf(node);
    const WriteResult result = writeFileAtomically(target, "text");
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, WriteResult::NotRegularFile);
    QCOMPARE(result.error, error);
    struct stat status;
    // lstat on the node rather than the target, so for the link row this checks that the FIFO
    // itself is still there and still a FIFO.
    QCOMPARE(lstat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & S_IFMT, kind == u"device" ? mode_t(S_IFCHR) : mode_t(S_IFIFO));
    // In the link row page.html must still be a link; in the other rows target is the node, which
    // is no link.
    QVERIFY(QFileInfo(target).isSymLink() == (kind == u"link"));
    // Its permissions stay as they were too.
    QCOMPARE(status.st_mode & 07777, before);
}

// Each change is tried both with a single name, where the save may replace the file, and with a
// second hard link, where it must write in place. The empty change is the control that must
// succeed.
void tst_DocumentFile::changedMeanwhileIsNotOverwritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("hardLink"); // so it is written in place
    for (const bool hardLink : {false, true}) {
        const QString written = hardLink ? QStringLiteral(", written in place") : QString();
        QTest::newRow(qPrintable(QStringLiteral("unchanged") + written)) << QString() << hardLink;
        QTest::newRow(qPrintable(QStringLiteral("appended to") + written)) << QStringLiteral("append") << hardLink;
        QTest::newRow(qPrintable(QStringLiteral("rewritten, same size") + written)) << QStringLiteral("rewrite")
                                                                                   << hardLink;
        QTest::newRow(qPrintable(QStringLiteral("replaced by another file") + written))
            << QStringLiteral("replace") << hardLink;
    }
}

void tst_DocumentFile::changedMeanwhileIsNotOverwritten()
{
    QFETCH(QString, change);
    QFETCH(bool, hardLink);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("log.html")), "line 1\n");
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath(QStringLiteral("second")))), 0);
    // An hour ago, so that a rewrite shows in the time whatever its clock.
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    // The stamp taken here is what the save later compares against; 1000 bytes is ample for the
    // one line.
    const FileRead read = readRegularFile(file, 1000);
    QVERIFY(read.ok());

    QByteArray now = read.bytes;
    if (change == u"append") {
        QFile log(file);
        QVERIFY(log.open(QIODevice::Append));
        QVERIFY(log.write("line 2\n") == 7);
        now += "line 2\n";
    } else if (change == u"rewrite") {
        now = "LINE 1\n";
        QFile page(file);
        QVERIFY(page.open(QIODevice::ReadWrite));
        QVERIFY(page.write(now) == now.size());
    } else if (change == u"replace") {
        now = "another\n";
        writeFile(dir.filePath(QStringLiteral("new")), now);
        QVERIFY(::rename(QFile::encodeName(dir.filePath(QStringLiteral("new"))).constData(),
                         QFile::encodeName(file).constData()) == 0);
    }
    // No mode is asked for, only the stamp from the read; a stamp that no longer matches must stop
    // the save.
    const WriteResult result = writeFileAtomically(file, "replaced\n", WriteOptions{std::nullopt, read.stamp});
    if (change.isEmpty()) {
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(fileBytes(file), QByteArray("replaced\n"));
        return;
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, WriteResult::ChangedMeanwhile);
    QCOMPARE(result.error, QStringLiteral("another program changed the file since it was read"));
    // The other program's bytes must survive intact.
    QCOMPARE(fileBytes(file), now);
}

void tst_DocumentFile::readsOnlyRegularFilesWithinBounds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");
    // The bound is inclusive: the four bytes of "text" fit a bound of 4, and a bound of 3 fails.
    QTest::newRow("fits exactly") << QStringLiteral("file") << qint64(4) << int(FileRead::None) << QString();
    QTest::newRow("one byte too many") << QStringLiteral("file") << qint64(3) << int(FileRead::TooLarge)
                                       << QStringLiteral("it is larger than 3 bytes");
    // The error is the system's message for the failed open.
    QTest::newRow("missing") << QStringLiteral("missing") << qint64(100) << int(FileRead::CannotOpen)
                             << QStringLiteral("No such file or directory");
    // Opening it would wait for a writer that never comes.
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo") << qint64(100) << int(FileRead::NotRegularFile)
                                           << QStringLiteral("it is a FIFO, not a regular file");
    QTest::newRow("/dev/zero never ends") << QStringLiteral("/dev/zero") << qint64(100)
                                          << int(FileRead::NotRegularFile)
                                          << QStringLiteral("it is a character device, not a regular file");
    // Its size says 0, yet it holds a page of text.
    QTest::newRow("a file larger than its size") << QStringLiteral("/proc/self/status") << qint64(10)
                                                 << int(FileRead::TooLarge)
                                                 << QStringLiteral("it is larger than 10 bytes");
    // This file opens, but reading it fails, and the error is the system's message for that read.
    QTest::newRow("failing read") << QStringLiteral("/proc/self/mem") << qint64(100) << int(FileRead::CannotRead)
                                  << QStringLiteral("Input/output error");
}

void tst_DocumentFile::readsOnlyRegularFilesWithinBounds()
{
    QFETCH(QString, kind);
    QFETCH(qint64, maxBytes);
    QFETCH(int, failure);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // For the device and proc rows, the kind is itself the path.
    QString path = kind;
    if (kind == u"file" || kind == u"missing") {
        path = dir.filePath(QStringLiteral("page.html"));
        if (kind == u"file")
            writeFile(path, "text");
    } else if (kind == u"fifo") {
        path = dir.filePath(QStringLiteral("fifo.html"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    }
    // The bound counts bytes actually read, which is why /proc/self/status fails against 10 even
    // though its size says 0.
    const FileRead read = readRegularFile(path, maxBytes);
    QCOMPARE(int(read.failure), failure);
    QCOMPARE(read.error, error);
    if (read.ok()) {
        QCOMPARE(read.bytes, QByteArray("text"));
        // A successful read also returns the stamp of the file it read, equal to what fileStampOf
        // gives afterwards.
        QCOMPARE(read.stamp, fileStampOf(path));
    } else {
        // A failure hands out no partial bytes.
        QVERIFY(read.bytes.isEmpty());
    }
}

// readAtMost works on a descriptor, so pipes and devices are bounded by counting the bytes read
// rather than by a reported size.
void tst_DocumentFile::streamsAreReadWithinBounds()
{
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    QCOMPARE(write(ends[1], "12345", 5), ssize_t(5));
    // Closing the write end gives the reader end of file after the five bytes.
    close(ends[1]);
    // Five bytes against a bound of 4 fail and return no bytes.
    const ReadResult tooMuch = readAtMost(ends[0], 4);
    close(ends[0]);
    QVERIFY(!tooMuch.ok);
    QCOMPARE(tooMuch.error, QStringLiteral("it is larger than 4 bytes"));
    QVERIFY(tooMuch.bytes.isEmpty());

    const int zero = open("/dev/zero", O_RDONLY);
    QVERIFY(zero >= 0);
    // /dev/zero never ends, so only the bound stops the read; the message shows 3 * 1024 * 1024
    // bytes as "3 MB".
    const ReadResult endless = readAtMost(zero, 3 * 1024 * 1024);
    close(zero);
    QCOMPARE(endless.error, QStringLiteral("it is larger than 3 MB"));

    QCOMPARE(pipe(ends), 0);
    QCOMPARE(write(ends[1], "1234", 4), ssize_t(4));
    close(ends[1]);
    // Exactly as many bytes as the bound succeeds.
    const ReadResult fits = readAtMost(ends[0], 4);
    close(ends[0]);
    QVERIFY(fits.ok);
    QCOMPARE(fits.bytes, QByteArray("1234"));
}

void tst_DocumentFile::largestDocumentFile_data()
{
    constexpr qint64 MB = 1024 * 1024;
    QTest::addColumn<qint64>("memory");
    // -1 stands for unknown memory; the odd amount checks that the largest size is exact when free
    // memory is not a round number.
    QTest::newRow("memory unknown") << qint64(-1);
    QTest::newRow("600 MB free") << 600 * MB;
    QTest::newRow("an odd amount") << 600 * MB + 5;
    QTest::newRow("plenty") << 1024 * 1024 * MB;
}

void tst_DocumentFile::largestDocumentFile()
{
    QFETCH(qint64, memory);
    // The largest file the editor opens, and not a byte more.
    const qint64 largest = ::largestDocumentFile(memory);
    QCOMPARE(documentTooLarge(QStringLiteral("f"), documentNeedsForSize(largest, false), memory), QString());
    // Refusing one byte more shows that largestDocumentFile and documentTooLarge share one bound
    // and cannot drift apart.
    QVERIFY(!documentTooLarge(QStringLiteral("f"), documentNeedsForSize(largest + 1, false), memory).isEmpty());
}

void tst_DocumentFile::sizeLimits_data()
{
    constexpr qint64 MB = 1024 * 1024;
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("fits") << 100 * MB << 4096 * MB << QString();
    QTest::newRow("memory unknown") << 100 * MB << qint64(-1) << QString();
    // INT_MAX + 1 bytes is past what an editor holds even with memory unknown, so this cap is
    // checked without regard to memory.
    QTest::newRow("more than an editor can address") << qint64(INT_MAX) + 1 << qint64(-1)
                                                     << QStringLiteral("an editor holds at most 2047 MB");
    // Plenty of memory does not lift the 2047 MB cap.
    QTest::newRow("3 GiB, plenty of memory") << 3072 * MB << 1024 * 1024 * MB
                                             << QStringLiteral("an editor holds at most 2047 MB");
    // 1024 MB judged by size needs about 6144 MB, six times the file, so 4096 MB free is refused,
    // and the message gives both numbers.
    QTest::newRow("more than memory") << 1024 * MB << 4096 * MB
                                      << QStringLiteral("it needs about 6144 MB of memory, and 4096 MB are free");
}

void tst_DocumentFile::sizeLimits()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, memory);
    QFETCH(QString, refusal);
    // A name that looks like a placeholder is shown as it is.
    const QString message = documentTooLarge(QStringLiteral("/100%2.html"), documentNeedsForSize(fileSize, false), memory);
    if (refusal.isEmpty()) {
        QCOMPARE(message, QString());
    } else {
        QVERIFY2(message.startsWith(QStringLiteral("The file /100%2.html is too large to open: ")), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
    }
}

void tst_DocumentFile::contentDecidesWhatAFileNeeds()
{
    // "€" is three UTF-8 bytes, "ü" two, "a" one.
    QCOMPARE(documentNeedsForText(4, u"aaaa").textBytes, 4);
    QCOMPARE(documentNeedsForText(3, u"\u20ac\u00fca").textBytes, 6);
    // File size 3, plus two per character for three characters, plus three per UTF-8 byte for six
    // bytes: 3 + 6 + 18 = 27.
    QCOMPARE(documentNeedsForText(3, u"\u20ac\u00fca").memoryBytes, 3 + 2 * 3 + 3 * 6);
    // A character beyond the BMP is four, and two UTF-16 units.
    QCOMPARE(documentNeedsForText(4, u"\U0001F600").textBytes, 4);
    // Judged by size alone the file would fit; its content does not.
    const QString euros(1000, QChar(0x20ac));
    // Memory is set to exactly what size alone asks, so the size-only check passes right at its
    // boundary.
    const qint64 memory = documentNeedsForSize(euros.size(), false).memoryBytes;
    QCOMPARE(documentTooLarge(QStringLiteral("e"), documentNeedsForSize(euros.size(), false), memory), QString());
    // The same 1000 characters are 3000 UTF-8 bytes, so judged by content they need more than that
    // memory.
    QVERIFY(!documentTooLarge(QStringLiteral("e"), documentNeedsForText(euros.size(), euros), memory).isEmpty());
}

void tst_DocumentFile::readDocumentFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringLiteral("/no/such/page.html") << int(DocumentText::CannotOpen)
                             << QStringLiteral("Can't open file: /no/such/page.html");
    // A folder is refused at open, just like a missing file.
    QTest::newRow("folder") << QStringLiteral("/tmp") << int(DocumentText::CannotOpen)
                            << QStringLiteral("Can't open file: /tmp");
    // Never opened: a device reads without end, a FIFO waits for a writer.
    QTest::newRow("device without end") << QStringLiteral("/dev/zero") << int(DocumentText::CannotOpen)
                                        << QStringLiteral("Can't open file /dev/zero: it is a character device, not a regular file.");
    // The FIFO's path is only known once the temporary folder exists, so the test fills in %1.
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo") << int(DocumentText::CannotOpen)
                                           << QStringLiteral("Can't open file %1: it is a FIFO, not a regular file.");
    // Opens, then fails on the first read: no half text is handed out.
    QTest::newRow("failing read") << QStringLiteral("/proc/self/mem") << int(DocumentText::CannotRead)
                                  << QStringLiteral("Can't read file /proc/self/mem: ");
}

void tst_DocumentFile::readDocumentFailures()
{
    QFETCH(QString, path);
    QFETCH(int, failure);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (path == u"fifo") {
        path = dir.filePath(path);
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        message = message.arg(path);
    }
    const DocumentText document = readDocument(path);
    QVERIFY(!document.ok());
    QCOMPARE(int(document.failure), failure);
    // Only the start of the message is fixed; for the failing read, the system's error text
    // follows "Can't read file /proc/self/mem: " and may vary.
    QVERIFY2(document.message.startsWith(message), qPrintable(document.message));
    // No text at all on failure, not even what was read before it.
    QVERIFY(document.text.isEmpty());
}

// The bytes are decoded by the code page, not as UTF-8: 0xFC becomes ü, 0x80 becomes the euro
// sign, and CR LF is kept as it is.
void tst_DocumentFile::readDocumentDecodes()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("p.html")), "M\xfcller\r\n\x80");
    const DocumentText document = readDocument(path);
    QVERIFY(document.ok());
    QCOMPARE(document.text, QStringLiteral("M\u00fcller\r\n\u20ac"));
}

void tst_DocumentFile::longestLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("empty") << QString() << qsizetype(0);
    QTest::newRow("no line end") << QStringLiteral("abcd") << qsizetype(4);
    // CR LF, a lone CR and LF each end a line, and the ends don't count toward length, so ccc
    // gives 3.
    QTest::newRow("CR LF, CR and LF end lines") << QStringLiteral("a\r\nbb\rccc\n") << qsizetype(3);
    // The last line counts even without a line end.
    QTest::newRow("the last line is longest") << QStringLiteral("a\nbcd") << qsizetype(3);
    QTest::newRow("only line ends") << QStringLiteral("\r\n\n") << qsizetype(0);
}

void tst_DocumentFile::longestLine()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, longest);
    // ::longestLine names the free function, which this slot of the same name would otherwise
    // hide.
    QCOMPARE(::longestLine(text), longest);
}

QTEST_GUILESS_MAIN(tst_DocumentFile)
#include "tst_documentfile.moc"

/*
 * Checks KeptUntitled, which writes never-saved documents as files in a folder on keep and hands
 * them back with take. keep returns a WriteResult with ok and an error. take returns every kept
 * text in the order it was kept, across stores opened on the same folder, and a second take
 * returns none. dropKept removes only what its own store kept. Files that no store wrote stay in
 * place.
 */
#include "core/files/KeptUntitled.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Never-saved texts kept across an exit.
class tst_KeptUntitled : public QObject
{
    Q_OBJECT

private slots:
    void keptTextsComeBackInOrderOnce();
    void droppedAndForeignFiles();
    void failedKeepSaysWhy();
};

namespace {

RecoveryDocument untitled(const QString &caption, const QString &text)
{
    // An untitled document: empty path, the given caption, UTF-8 encoding and the given text.
    return {QString(), caption, {TextEncoding::Utf8, true}, text};
}

} // namespace

void tst_KeptUntitled::keptTextsComeBackInOrderOnce()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/untitled"));
    // CRLF line ends and a character beyond 16 bits, both of which must come back unchanged.
    const QList<RecoveryDocument> first{untitled("Untitled:1", "a\r\nb"), untitled("Untitled:2", "\u00e4\U0001F600")};
    {
        // The store lives only in this block, so the next one opens the folder as a later start
        // would.
        KeptUntitled store(folder);
        for (const RecoveryDocument &document : first)
            QVERIFY(store.keep(document).ok);
    }
    // A later exit, from a start that did not restore, adds to them.
    QVERIFY(KeptUntitled(folder).keep(untitled("Untitled:1", "third")).ok);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(folder + QStringLiteral("/1.untitled")).constData(), &status), 0);
    // A kept file is readable and writable by its owner alone.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));

    KeptUntitled store(folder);
    // A repeated caption does not replace the earlier text; all three come back in the order kept.
    QCOMPARE(store.take(), (QList<RecoveryDocument>{first[0], first[1], untitled("Untitled:1", "third")}));
    QCOMPARE(store.take(), QList<RecoveryDocument>{});
}

void tst_KeptUntitled::droppedAndForeignFiles()
{
    QTemporaryDir dir;
    KeptUntitled earlier(dir.path());
    QVERIFY(earlier.keep(untitled("Untitled:1", "from an earlier exit")).ok);
    // An exit called off drops what it kept, and only that.
    KeptUntitled store(dir.path());
    QVERIFY(store.keep(untitled("Untitled:2", "called off")).ok);
    store.dropKept();
    // What is no kept text stays where it is.
    writeFile(dir.filePath(QStringLiteral("9.untitled")), "not a copy");
    writeFile(dir.filePath(QStringLiteral("notes.txt")), "mine");
    QCOMPARE(KeptUntitled(dir.path()).take(), QList<RecoveryDocument>{untitled("Untitled:1", "from an earlier exit")});
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("9.untitled"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notes.txt"))));
}

void tst_KeptUntitled::failedKeepSaysWhy()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("a-file")), "");
    // The folder would have to sit under a regular file, so it cannot be made; the error names
    // that file.
    const WriteResult result = KeptUntitled(file + QStringLiteral("/untitled")).keep(untitled("Untitled:1", "x"));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(file), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(tst_KeptUntitled)
#include "tst_keptuntitled.moc"

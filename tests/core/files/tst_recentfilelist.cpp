/*
 * Checks PushRecentFile and the SettingsStore it writes through. A push puts the new path under
 * RecentFile1 of kRecentSection, moves older entries one key down and keeps four. The store reads
 * each write back at once and lists a section in the numeric order of its keys. A garbled or
 * missing file reads as empty. A write that fails, whether through a file in the path, a full disk
 * or a size limit, reports false and leaves the file's bytes as they were.
 */
#include "core/files/RecentFileList.h"
#include "core/files/SettingsStore.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_RecentFileList : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheLastFourNewestFirst();
    void aWriteIsReadBackAtOnce();
    void emptyEntryIsNotCopied();
    void listsSectionInKeyOrder();
    void garbledOrMissingStoreReadsEmpty();
    void unwritableStoreIsHarmless();
    void failedWriteKeepsTheStore();
    void fullDiskKeepsTheStore();

private:
    // The values of the recent section, in the order the store lists them, without their keys.
    QStringList entries(const SettingsStore &store)
    {
        QStringList values;
        for (const auto &pair : store.ReadAllSettings(kRecentSection))
            values << pair.second;
        return values;
    }
};

void tst_RecentFileList::keepsTheLastFourNewestFirst()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    // Five pushes into four slots, so "a", pushed first, falls off the end.
    for (const char *name : {"a", "b", "c", "d", "e"})
        PushRecentFile(store, QString::fromLatin1(name));
    QCOMPARE(entries(store), (QStringList{"e", "d", "c", "b"}));
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile1")), QStringLiteral("e"));
    // No key past the fourth is written.
    QVERIFY(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile5")).isEmpty());
}

// Qt reads a settings file again only when its size or modification time
// changed: a write of the same size within the same millisecond as the
// last one read back the older list. The store's time always moves on.
void tst_RecentFileList::aWriteIsReadBackAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ini"));
    SettingsStore store(path);
    PushRecentFile(store, QStringLiteral("a"));
    QCOMPARE(entries(store), QStringList{QStringLiteral("a")});
    // As if the next write came within the same millisecond as this one.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An hour ahead, the file time is later than the next write would give it if the store did
        // not move it on.
        QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    }
    // The time change alone does not change what is read.
    QCOMPARE(entries(store), QStringList{QStringLiteral("a")});
    QVERIFY(store.WriteSetting(kRecentSection, recentFileKey(1), QStringLiteral("b")));
    // The store moved the file time past the one set an hour ahead, so the change is seen and
    // read.
    QVERIFY(QFileInfo(path).lastModified() > later);
    QCOMPARE(entries(store), QStringList{QStringLiteral("b")});
}

void tst_RecentFileList::emptyEntryIsNotCopied()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    store.WriteSetting(kRecentSection, QStringLiteral("RecentFile1"), QStringLiteral("one"));
    store.WriteSetting(kRecentSection, QStringLiteral("RecentFile3"), QStringLiteral("three"));
    PushRecentFile(store, QStringLiteral("new"));
    // Entry 2 was empty, so key 3 keeps what it held; 3 moves to 4.
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile1")), QStringLiteral("new"));
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile2")), QStringLiteral("one"));
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile3")), QStringLiteral("three"));
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile4")), QStringLiteral("three"));
}

void tst_RecentFileList::listsSectionInKeyOrder()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("q.ini")));
    // Written out of order; compared as text, "10" would come before "2".
    for (int i : {10, 2, 1, 9})
        store.WriteSetting(kRecentSection, recentFileKey(i), QString::number(i));
    // Listed by key number: 1, 2, 9, 10.
    QCOMPARE(entries(store), (QStringList{"1", "2", "9", "10"}));
}

void tst_RecentFileList::garbledOrMissingStoreReadsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ini"));
    SettingsStore missing(path);
    QVERIFY(missing.ReadSetting(kRecentSection, QStringLiteral("RecentFile1")).isEmpty());
    QFile garbled(path);
    QVERIFY(garbled.open(QIODevice::WriteOnly));
    // The length is given because the bytes hold a NUL, which would end a plain C string.
    garbled.write("\x00\xff[[[Recent Files\n=====\n\x01\x02 RecentFile1", 40);
    garbled.close();
    SettingsStore store(path);
    QVERIFY(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile1")).isEmpty());
    // A push over the garbled file still works, and its entry reads back.
    PushRecentFile(store, QStringLiteral("after"));
    QCOMPARE(store.ReadSetting(kRecentSection, QStringLiteral("RecentFile1")), QStringLiteral("after"));
}

void tst_RecentFileList::unwritableStoreIsHarmless()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so the store file can never be made.
    SettingsStore store(dir.filePath(QStringLiteral("file/q.ini")));
    PushRecentFile(store, QStringLiteral("x"));
    // The push leaves no file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("file/q.ini"))));
}

void tst_RecentFileList::fullDiskKeepsTheStore()
{
    QTemporaryDir dir;
    FullDisk disk(dir.filePath(QStringLiteral("disk")));
    // mount gives a reason when no such disk can be set up here, and the test is then skipped.
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString path = dir.filePath(QStringLiteral("disk/q.ini"));
    SettingsStore store(path);
    QVERIFY(PushRecentFile(store, QStringLiteral("/a.html")));
    const QByteArray before = fileBytes(path);
    // Once the disk is full, the next push fails and the store keeps the system's message.
    QVERIFY(disk.fill());
    QVERIFY(!PushRecentFile(store, QStringLiteral("/b.html")));
    QCOMPARE(store.lastError(), QStringLiteral("No space left on device"));
    // The file still holds the bytes from before the failed push.
    QCOMPARE(fileBytes(path), before);
}

void tst_RecentFileList::failedWriteKeepsTheStore()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ini"));
    SettingsStore store(path);
    for (const char *name : {"/a.html", "/b.html", "/c.html", "/d.html"})
        PushRecentFile(store, QString::fromLatin1(name));
    const QByteArray before = fileBytes(path);
    {
        // Room for a few bytes less than the store holds already.
        FileSizeLimit limit(rlim_t(before.size() - 8));
        QVERIFY(!store.WriteSetting(kRecentSection, QStringLiteral("RecentFile1"), QStringLiteral("/e.html")));
    }
    // The failed write left both the bytes and the listed entries as they were.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(entries(store), (QStringList{"/d.html", "/c.html", "/b.html", "/a.html"}));
}

QTEST_GUILESS_MAIN(tst_RecentFileList)
#include "tst_recentfilelist.moc"

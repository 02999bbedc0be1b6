/*
 * Checks fileStampOf and sameContent. A stamp records what kind of thing stands at a path, or that
 * nothing does, and sameContent decides whether a file still holds the bytes a stamp was taken
 * with. Each sameContent row writes "text" and stamps it. It then rewrites the file and moves its
 * modification time so the two stamps differ, and asks whether the content is the same. All files
 * live in one temporary folder shared by both tests, under fixed names.
 */
#include "core/files/DocumentFile.h"
#include "core/files/FileStamp.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

// What a stamp tells of a file: what stands at the path, and whether the
// bytes it was taken with are still there.
class tst_FileStamp : public QObject
{
    Q_OBJECT

private slots:
    void kinds();
    void sameContent_data();
    void sameContent();

private:
    QTemporaryDir m_dir;
};

void tst_FileStamp::kinds()
{
    const QString file = writeFile(m_dir.filePath(QStringLiteral("f")), "x");
    const QString pipe = m_dir.filePath(QStringLiteral("p"));
    // mkfifo returns 0 once the named pipe exists; mode 0600 leaves it to the owner alone.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = m_dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(pipe, link));
    QCOMPARE(fileStampOf(file).kind, FileKind::Regular);
    QCOMPARE(fileStampOf(m_dir.path()).kind, FileKind::Folder);
    QCOMPARE(fileStampOf(pipe).kind, FileKind::Pipe);
    // The stamp follows the link, so it reports the pipe the link points to, not a link.
    QCOMPARE(fileStampOf(link).kind, FileKind::Pipe); // followed
    QCOMPARE(fileStampOf(QStringLiteral("/dev/null")).kind, FileKind::Device);
    // A path with nothing at it gives a stamp whose exists is false.
    QVERIFY(!fileStampOf(m_dir.filePath(QStringLiteral("none"))).exists);
}

void tst_FileStamp::sameContent_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("hashed"); // the stamp was taken with the bytes at hand
    QTest::addColumn<bool>("same");
    QTest::newRow("touched") << QByteArray("text") << true << true;
    // Without a hash, a stamp that changed counts as changed content, though the bytes are the
    // same.
    QTest::newRow("touched, bytes not known") << QByteArray("text") << false << false;
    QTest::newRow("same size, other bytes") << QByteArray("TEXT") << true << false;
    QTest::newRow("longer") << QByteArray("text!") << true << false;
}

void tst_FileStamp::sameContent()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, hashed);
    QFETCH(bool, same);
    const QString file = writeFile(m_dir.filePath(QStringLiteral("s")), "text");
    FileStamp known = fileStampOf(file);
    if (hashed)
        known.contentHash = contentHash("text");
    // A stamp compared with itself counts as the same content whether or not it carries a hash.
    QVERIFY(::sameContent(known, file, known));

    writeFile(file, after);
    QFile stamped(file);
    QVERIFY(stamped.open(QIODevice::ReadWrite));
    // Sixty seconds ahead makes the new stamp differ even where the size stays the same.
    QVERIFY(stamped.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    stamped.close();
    FileStamp now = fileStampOf(file);
    QVERIFY(now != known);
    // With a hash, the bytes decide: "text" matches, while "TEXT" and "text!" do not.
    QCOMPARE(::sameContent(known, file, now), same);
    // The same bytes: the new stamp carries their hash on.
    QCOMPARE(now.contentHash.has_value(), same);
}

QTEST_GUILESS_MAIN(tst_FileStamp)
#include "tst_filestamp.moc"

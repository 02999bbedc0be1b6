/*
 * Checks how RecoveryStore treats the recovery folder at a start. A program's folder sits beside a
 * ".lock" file of the same name. abandoned reads the copies from folders whose lock names a
 * process that no longer runs, and discardAbandoned then removes them. The tests plant stale
 * locks, half-written copies, links, strangers' files and folders of other names. They check that
 * only whole copies are read, nothing is read through a link, and nothing the store did not write
 * is removed. init gives each test and each row a fresh folder.
 */
#include "core/files/RecoveryStore.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// What a start does with the recovery folder: it takes back only what a
// program that did not close normally wrote there, whatever else the
// folder holds.
class tst_RecoveryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void abandonedCopiesAreTakenAndRemoved();
    void cleanUpNeverLeavesItsOwnFiles_data();
    void cleanUpNeverLeavesItsOwnFiles();

private:
    // Held by pointer so that init can replace it, which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The recovery folder; path names places beside it, outside the recovery folder.
    QString root() const { return m_dir->filePath(QStringLiteral("recovery")); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

namespace {

// A folder name of the form the store takes as a program's own; "photos" below is not of that
// form.
const QString kCrashed = QStringLiteral("4242-0badc0de");

QByteArray copyOf(const QString &text)
{
    // A whole recovery copy of an untitled document holding the given text.
    return serializeRecovery({QString(), QStringLiteral("Untitled"), {}, text});
}

// A lock as a killed program leaves it: it names a process that is gone.
void leaveStaleLock(const QString &lockPath)
{
    // Starting "true" and waiting for it to end yields a process id that no longer runs.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    const qint64 deadPid = gone.processId();
    gone.waitForFinished();
    QByteArray contents;
    {
        // A real lock gives the file Qt's own layout. The lock is released when the block ends,
        // and only the bytes taken remain.
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        contents = fileBytes(lockPath);
    }
    // The first line of the lock holds the process id; it is swapped for the dead one.
    contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
    writeFile(lockPath, contents);
}

QStringList tree(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    // Hidden and system entries are listed too, sorted by name, so no stray file goes unseen.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        names << name;
        // Links are listed but not entered, so a link to a folder shows as one name.
        if (QFileInfo(dir.filePath(name)).isDir() && !QFileInfo(dir.filePath(name)).isSymLink()) {
            for (const QString &inner : tree(dir.filePath(name)))
                names << name + u'/' + inner;
        }
    }
    return names;
}

} // namespace

void tst_RecoveryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The recovery folder exists before each test starts.
    QVERIFY(QDir().mkpath(root()));
}

void tst_RecoveryStore::abandonedCopiesAreTakenAndRemoved()
{
    QVERIFY(QDir(root()).mkdir(kCrashed));
    writeFile(root() + u'/' + kCrashed + QStringLiteral("/1.recovery"), copyOf(QStringLiteral("one")));
    // Half a copy, as a crash while writing leaves it.
    writeFile(root() + u'/' + kCrashed + QStringLiteral("/2.recovery.a1B2c3"), "QUILLET-RECOVERY 1\npa");
    // The lock names a dead process, so the folder counts as abandoned.
    leaveStaleLock(root() + u'/' + kCrashed + QStringLiteral(".lock"));
    RecoveryStore store(root());
    QVERIFY(store.isOpen());
    const QList<RecoveryDocument> documents = store.abandoned();
    // The half copy is not returned; only "1.recovery" comes back.
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents[0].text, QStringLiteral("one"));
    store.discardAbandoned();
    // The folder, the half copy and the lock are all gone.
    QVERIFY(!tree(root()).join(u' ').contains(kCrashed));
}

void tst_RecoveryStore::cleanUpNeverLeavesItsOwnFiles_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QStringList>("left"); // below the recovery folder, besides this program's own
    // The link and its lock both stay, and the copy at the far end of the link is not taken.
    QTest::newRow("a link to a folder, named as a program's")
        << QStringLiteral("link") << QStringList{kCrashed, kCrashed + QStringLiteral(".lock")};
    // Without a lock the folder is not taken as a program's, so all of it stays.
    QTest::newRow("a folder without a lock") << QStringLiteral("no lock")
                                             << QStringList{kCrashed, kCrashed + QStringLiteral("/1.recovery"),
                                                            kCrashed + QStringLiteral("/notes.txt")};
    QTest::newRow("a folder of another name")
        << QStringLiteral("other name")
        << QStringList{QStringLiteral("photos"), QStringLiteral("photos/1.recovery"), QStringLiteral("photos.lock")};
    // The copy and the lock go, but the stranger's file stays, and with it the folder.
    QTest::newRow("a stranger's file among the copies")
        << QStringLiteral("stranger") << QStringList{kCrashed, kCrashed + QStringLiteral("/notes.txt")};
    // The linked copy is neither read nor removed; only the lock goes.
    QTest::newRow("a link among the copies")
        << QStringLiteral("copy link") << QStringList{kCrashed, kCrashed + QStringLiteral("/1.recovery")};
}

void tst_RecoveryStore::cleanUpNeverLeavesItsOwnFiles()
{
    QFETCH(QString, planted);
    QFETCH(QStringList, left);
    // A folder outside the recovery folder, holding a valid copy and a file that must survive.
    const QString victim = path(QStringLiteral("victim"));
    QVERIFY(QDir().mkpath(victim));
    writeFile(victim + QStringLiteral("/1.recovery"), copyOf(QStringLiteral("not ours")));
    writeFile(victim + QStringLiteral("/thesis.txt"), "years of work");
    const QString crashed = root() + u'/' + kCrashed;
    if (planted == u"link") {
        QVERIFY(QFile::link(victim, crashed));
        leaveStaleLock(crashed + QStringLiteral(".lock"));
    } else if (planted == u"no lock") {
        QVERIFY(QDir().mkdir(crashed));
        writeFile(crashed + QStringLiteral("/notes.txt"), "mine");
        writeFile(crashed + QStringLiteral("/1.recovery"), copyOf(QStringLiteral("x")));
    } else if (planted == u"other name") {
        QVERIFY(QDir().mkdir(root() + QStringLiteral("/photos")));
        writeFile(root() + QStringLiteral("/photos/1.recovery"), copyOf(QStringLiteral("x")));
        leaveStaleLock(root() + QStringLiteral("/photos.lock"));
    } else {
        QVERIFY(QDir().mkdir(crashed));
        leaveStaleLock(crashed + QStringLiteral(".lock"));
        if (planted == u"stranger") {
            writeFile(crashed + QStringLiteral("/notes.txt"), "mine");
            writeFile(crashed + QStringLiteral("/1.recovery"), copyOf(QStringLiteral("x")));
        } else {
            QVERIFY(QFile::link(victim + QStringLiteral("/1.recovery"), crashed + QStringLiteral("/1.recovery")));
        }
    }

    {
        // The store is closed at the end of this block, before the folder is listed, and none of
        // its own files may remain.
        RecoveryStore store(root());
        QVERIFY(store.isOpen());
        const QList<RecoveryDocument> documents = store.abandoned();
        // Nothing is read through a link.
        for (const RecoveryDocument &document : documents)
            QVERIFY(document.text != u"not ours");
        store.discardAbandoned();
    }
    QStringList found = tree(root());
    QCOMPARE(found, left);
    // The outside folder keeps every name and byte.
    QCOMPARE(tree(victim), (QStringList{QStringLiteral("1.recovery"), QStringLiteral("thesis.txt")}));
    QCOMPARE(fileBytes(victim + QStringLiteral("/thesis.txt")), QByteArray("years of work"));
}

QTEST_GUILESS_MAIN(tst_RecoveryStore)
#include "tst_recoverystore.moc"

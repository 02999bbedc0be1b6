/*
 * Checks that writeFileAtomically keeps a saved file's mode bits, owner, group and extended
 * attributes, including an access ACL. This is tried on the temporary folder's file system and on
 * a tmpfs mount. Each row gives a file one mode and at most one attribute, optionally hands it to
 * another owner, snapshots its metadata with metadataOf, saves new bytes and requires an identical
 * snapshot afterwards. Rows needing root, a mount or attribute support are skipped where that is
 * unavailable.
 */
#include "core/files/DocumentFile.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// A save replaces a file with a new one: the new file must keep everything
// the old one had besides its bytes. `quillet replace`, `convert
// --in-place`, Replace All in files and the editor's saves all write
// through writeFileAtomically.
class tst_FileMetadata : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsWhatTheFileHad_data();
    void saveKeepsWhatTheFileHad();
};

namespace {

// An access ACL as the kernel's xattr holds it: a version, then tag,
// permissions and id of each entry. This one adds read access for user 1234.
QByteArray aclGivingUser1234Read()
{
    // Every value is written little-endian, lowest byte first, by both put32 and entry.
    QByteArray acl;
    const auto put32 = [&acl](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            acl.append(char(value >> shift & 0xFF));
    };
    const auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        acl.append(char(tag & 0xFF)).append(char(tag >> 8));
        acl.append(char(permissions & 0xFF)).append(char(permissions >> 8));
        put32(id);
    };
    // Entries with no user or group of their own carry this id.
    constexpr quint32 undefined = 0xFFFFFFFF;
    put32(2);
    entry(0x01, 6, undefined); // the owner: rw
    entry(0x02, 4, 1234);      // user 1234: r
    entry(0x04, 4, undefined); // the group: r
    // A named user entry requires a mask entry, which here caps it at read.
    entry(0x10, 4, undefined); // the mask: r
    entry(0x20, 0, undefined); // others: nothing
    return acl;
}

// Everything a save must preserve, compared as a whole by the defaulted ==, so a difference in any
// field or attribute fails the comparison.
struct Metadata
{
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    QMap<QByteArray, QByteArray> attributes;

    friend bool operator==(const Metadata &, const Metadata &) = default;
};

// stat follows links; if it fails, every field stays zero and no attributes are read.
Metadata metadataOf(const QString &path)
{
    Metadata metadata;
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (stat(name.constData(), &status) != 0)
        return metadata;
    metadata.mode = status.st_mode & 07777;
    metadata.owner = status.st_uid;
    metadata.group = status.st_gid;
    QByteArray names(4096, '\0');
    // The names arrive as one buffer of NUL-terminated strings; a -1 error is clamped to 0, which
    // leaves an empty buffer and no attributes.
    names.truncate(std::max<ssize_t>(listxattr(name.constData(), names.data(), size_t(names.size())), 0));
    for (const QByteArray &attribute : names.split('\0')) {
        if (attribute.isEmpty() || attribute.startsWith("security."))
            continue;
        QByteArray value(4096, '\0');
        value.truncate(std::max<ssize_t>(getxattr(name.constData(), attribute.constData(), value.data(),
                                                  size_t(value.size())), 0));
        metadata.attributes[attribute] = value;
    }
    return metadata;
}

// QCOMPARE prints a Metadata through this overload on a mismatch, and QTest frees the result with
// delete[], which is why qstrdup is used.
char *toString(const Metadata &metadata)
{
    QByteArray text = "mode " + QByteArray::number(metadata.mode, 8) + " owner " + QByteArray::number(metadata.owner)
                      + ":" + QByteArray::number(metadata.group);
    for (auto it = metadata.attributes.cbegin(); it != metadata.attributes.cend(); ++it)
        text += " " + it.key() + "=" + it.value().toHex();
    return qstrdup(text.constData());
}

} // namespace

void tst_FileMetadata::saveKeepsWhatTheFileHad_data()
{
    QTest::addColumn<bool>("tmpfs"); // else the temporary folder's file system
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("giveAway"); // to another owner, as root
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QByteArray>("value");
    for (const bool tmpfs : {false, true}) {
        // Every row gets the tmpfs flag, and under tmpfs a prefixed name, so the two sets of row
        // names stay distinct.
        const auto row = [tmpfs](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable((tmpfs ? QStringLiteral("tmpfs, ") : QString()) + QLatin1String(name)))
                   << tmpfs;
        };
        // As root, each of these became 0644, 0600 and 0640.
        row("read-only") << 0444 << false << QByteArray() << QByteArray();
        row("the owner's only") << 0400 << false << QByteArray() << QByteArray();
        row("the group's only") << 0040 << false << QByteArray() << QByteArray();
        row("setuid") << 04755 << false << QByteArray() << QByteArray();
        row("setgid") << 02775 << false << QByteArray() << QByteArray();
        row("sticky") << 01644 << false << QByteArray() << QByteArray();
        // A change of owner clears setuid.
        row("setuid, another owner's") << 04750 << true << QByteArray() << QByteArray();
        row("user attribute") << 0644 << false << QByteArray("user.origin") << QByteArray("camera 7");
        row("ACL") << 0640 << false << QByteArray("system.posix_acl_access") << aclGivingUser1234Read();
    }
}

void tst_FileMetadata::saveKeepsWhatTheFileHad()
{
    QFETCH(bool, tmpfs);
    QFETCH(int, mode);
    QFETCH(bool, giveAway);
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, value);
    QTemporaryDir dir;
    FullDisk disk(dir.filePath(QStringLiteral("tmpfs")));
    if (tmpfs) {
        // mount() returns an empty string on success and otherwise the reason to skip.
        if (const QString why = disk.mount(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    const QString file = writeFile(dir.filePath(tmpfs ? QStringLiteral("tmpfs/page.html") : QStringLiteral("page.html")), "old");
    const QByteArray name = QFile::encodeName(file);
    // chown runs before chmod, since a change of owner would clear a setuid bit set earlier.
    if (giveAway) {
        if (geteuid() != 0)
            QSKIP("giving a file away needs root");
        QCOMPARE(chown(name.constData(), 4321, 4322), 0);
    }
    // ENOTSUP means the file system can't hold this attribute, so the row is skipped; any other
    // error fails it.
    if (!attribute.isEmpty()
        && setxattr(name.constData(), attribute.constData(), value.constData(), size_t(value.size()), 0) != 0) {
        if (errno == ENOTSUP)
            QSKIP("this file system keeps no such attribute");
        QFAIL(qPrintable(QStringLiteral("setxattr: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
    }
    // On a file with the ACL, chmod's group bits set the mask; 0640 gives it read, the value the
    // ACL already holds.
    QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);
    // The snapshot is taken after every change, so it records what the file really holds.
    const Metadata before = metadataOf(file);
    if (!attribute.isEmpty())
        QVERIFY(before.attributes.contains(attribute));

    const WriteResult result = writeFileAtomically(file, "new");
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(fileBytes(file), QByteArray("new"));
    // Mode, owner, group and every non-security attribute must all match exactly.
    QCOMPARE(metadataOf(file), before);
}

QTEST_GUILESS_MAIN(tst_FileMetadata)
#include "tst_filemetadata.moc"

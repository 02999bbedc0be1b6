#include "core/files/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "QUILLET-RECOVERY 1";

QByteArray field(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value) + '\n';
}

// Locks that only a dead program's absence makes stale, never their age:
// a program may run for weeks.
std::unique_ptr<QLockFile> lockFile(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

// The names this program gives its folders ("<pid>-<8 hex digits>"), its
// copies ("<slot>.recovery") and the temporary files a copy is written
// through ("<slot>.recovery.XXXXXX").
const QRegularExpression kFolderName(QStringLiteral("^[0-9]+-[0-9a-f]{8}$"));
const QRegularExpression kCopyName(QStringLiteral("^[0-9]+\\.recovery$"));
const QRegularExpression kWrittenName(QStringLiteral("^[0-9]+\\.recovery(\\.[A-Za-z0-9]{6})?$"));

bool matches(const QRegularExpression &pattern, const QString &name)
{
    return pattern.match(name).hasMatch();
}

// True for a folder (or, with `folder` false, a regular file) of the user's
// own; a symbolic link is never one, whatever it leads to.
bool isOwn(const QString &path, bool folder)
{
    struct stat status;
    if (lstat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid != geteuid())
        return false;
    return folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
}

// Removes what this program writes into one of its folders, then the folder
// if that left it empty. Anything else found there, a link among it, stays,
// and so does the folder around it.
void removeFolder(const QString &folder)
{
    if (!isOwn(folder, true))
        return;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (matches(kWrittenName, name) && isOwn(path, false))
            unlink(QFile::encodeName(path).constData());
    }
    rmdir(QFile::encodeName(folder).constData());
}

// A copy's bytes; a link or anything but a regular file is no copy.
std::optional<QByteArray> readCopy(const QString &path)
{
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile copy;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !copy.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return std::nullopt;
    }
    return copy.readAll();
}

// Why the folder `path` cannot be made: the nearest part of it that exists
// and is not a folder, else the folder itself.
QString cannotMake(const QString &path)
{
    for (QFileInfo part(path); !part.isRoot(); part = QFileInfo(part.absolutePath())) {
        if (part.exists() && !part.isDir())
            return QStringLiteral("the folder %1 cannot be made: %2 is not a folder").arg(path, part.filePath());
        if (part.isDir())
            break;
    }
    return QStringLiteral("the folder %1 cannot be made").arg(path);
}

} // namespace

QByteArray serializeRecovery(const RecoveryDocument &document)
{
    QByteArray bytes = QByteArray(kMagic) + '\n';
    bytes += field("path", document.path);
    bytes += field("caption", document.caption);
    bytes += field("encoding", encodingName(document.encoding.encoding));
    bytes += field("decided", document.encoding.decided ? QStringLiteral("1") : QStringLiteral("0"));
    bytes += '\n';
    bytes.append(reinterpret_cast<const char *>(document.text.utf16()), document.text.size() * 2);
    return bytes;
}

std::optional<RecoveryDocument> parseRecovery(QByteArrayView bytes)
{
    const qsizetype headerEnd = bytes.indexOf("\n\n");
    if (headerEnd < 0 || (bytes.size() - headerEnd - 2) % 2 != 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.first(headerEnd).toByteArray().split('\n');
    if (lines.value(0) != kMagic)
        return std::nullopt;
    RecoveryDocument document;
    bool encodingKnown = false;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals);
        const QString value = QUrl::fromPercentEncoding(line.mid(equals + 1));
        if (name == "path")
            document.path = value;
        else if (name == "caption")
            document.caption = value;
        else if (name == "decided")
            document.encoding.decided = value == u"1";
        else if (name == "encoding") {
            for (const TextEncoding encoding : allEncodings()) {
                if (encodingName(encoding) == value) {
                    document.encoding.encoding = encoding;
                    encodingKnown = true;
                }
            }
        }
    }
    if (!encodingKnown || document.caption.isEmpty())
        return std::nullopt;
    const QByteArrayView text = bytes.sliced(headerEnd + 2);
    document.text = QString(reinterpret_cast<const QChar *>(text.data()), text.size() / 2);
    return document;
}

RecoveryStore::RecoveryStore(const QString &root)
    : m_root(root)
{
    const QString id = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // Nobody else reads a recovery copy: the folders are the user's alone.
    if (!QDir().mkpath(m_root)) {
        m_error = cannotMake(m_root);
        return;
    }
    if (!QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("the folder %1 cannot be made private to its owner").arg(m_root);
        return;
    }
    auto lock = lockFile(QDir(m_root).filePath(id + QStringLiteral(".lock")));
    m_folder = QDir(m_root).filePath(id);
    if (!lock->tryLock(0)) {
        m_error = QStringLiteral("the lock file %1 cannot be made").arg(lock->fileName());
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        m_error = cannotMake(m_folder);
        return;
    }
    m_lock = std::move(lock);
}

RecoveryStore::~RecoveryStore()
{
    // A program that closes normally has nothing left to recover.
    if (m_lock)
        removeFolder(m_folder);
}

QString RecoveryStore::defaultRoot()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Quillet/recovery");
}

QString RecoveryStore::fileFor(int slot) const
{
    return QDir(m_folder).filePath(QStringLiteral("%1.recovery").arg(slot));
}

QList<RecoveryDocument> RecoveryStore::abandoned()
{
    QList<RecoveryDocument> documents;
    if (!m_lock)
        return documents;
    const QDir root(m_root);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = root.filePath(name);
        if (folder == m_folder)
            continue;
        // Only a folder this program made, which always has its lock file
        // beside it: a link, or a folder of another name or owner, is left
        // alone, however it came here.
        const QString lockPath = folder + QStringLiteral(".lock");
        if (!matches(kFolderName, name) || !isOwn(folder, true) || !isOwn(lockPath, false))
            continue;
        // A lock that can be taken belonged to a program that is gone.
        auto lock = lockFile(lockPath);
        if (!lock->tryLock(0))
            continue;
        const QDir copies(folder);
        for (const QString &file : copies.entryList(QDir::Files | QDir::System, QDir::Name)) {
            if (!matches(kCopyName, file))
                continue;
            const std::optional<QByteArray> bytes = readCopy(copies.filePath(file));
            if (!bytes)
                continue;
            if (std::optional<RecoveryDocument> document = parseRecovery(*bytes))
                documents << *document;
        }
        m_taken.emplace_back(std::move(lock), folder);
    }
    return documents;
}

void RecoveryStore::discardAbandoned()
{
    for (auto &[lock, folder] : m_taken) {
        removeFolder(folder);
        lock->unlock();
    }
    m_taken.clear();
}

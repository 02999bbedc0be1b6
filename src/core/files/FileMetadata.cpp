#include "core/files/FileMetadata.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Asks `query` for the size first, then for the bytes; tries again when
// they grew in between. Empty with errno set on a failure.
template<typename Query>
std::optional<QByteArray> sized(Query query)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = query(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(size, '\0');
        const ssize_t got = query(bytes.data(), size_t(size));
        if (got >= 0) {
            bytes.truncate(got);
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The attributes a save keeps: the user's own, and the access ACL (whose
// mask also sets the group bits of the mode). Others are the system's
// (SELinux labels, capabilities) or need privileges a save does not ask for.
bool kept(const QByteArray &name)
{
    return name.startsWith("user.") || name == "system.posix_acl_access";
}

QString copyExtendedAttributes(const QString &path, int descriptor)
{
    const QByteArray file = QFile::encodeName(path);
    const std::optional<QByteArray> names =
        sized([&file](char *buffer, size_t size) { return listxattr(file.constData(), buffer, size); });
    if (!names)
        return errno == ENOTSUP ? QString() : systemError(QStringLiteral("cannot read the extended attributes"));
    for (const QByteArray &name : names->split('\0')) {
        if (!kept(name))
            continue;
        const std::optional<QByteArray> value = sized([&file, &name](char *buffer, size_t size) {
            return getxattr(file.constData(), name.constData(), buffer, size);
        });
        // Gone since it was listed: nothing to keep.
        if (!value && errno == ENODATA)
            continue;
        if (!value || fsetxattr(descriptor, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return systemError(QStringLiteral("cannot keep the extended attribute %1").arg(QString::fromUtf8(name)));
    }
    return QString();
}

} // namespace

QString copyFileMetadata(const QString &path, const struct stat &status, int descriptor)
{
    if (geteuid() == 0 && fchown(descriptor, status.st_uid, status.st_gid) != 0)
        return systemError(QStringLiteral("cannot give the file its owner"));
    if (const QString error = copyExtendedAttributes(path, descriptor); !error.isEmpty())
        return error;
    // Last: a change of owner clears setuid and setgid, and an ACL rewrites
    // the group bits.
    if (fchmod(descriptor, status.st_mode & 07777) != 0)
        return systemError(QStringLiteral("cannot give the file its permissions"));
    return QString();
}

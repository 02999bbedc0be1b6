#include "core/preview/PreviewFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

bool isInside(const QString &path, const QString &root)
{
    return path.startsWith(root) && (root.endsWith(u'/') || path.size() > root.size() && path[root.size()] == u'/');
}

} // namespace

PreviewFile resolvePreviewFile(const QString &requestPath, const QStringList &roots)
{
    // The browser resolves "." and ".." before asking; a request that still
    // holds them was written by hand to climb out.
    const QStringList parts = requestPath.split(u'/');
    if (!requestPath.startsWith(u'/') || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return {QString(), QStringLiteral("%1: not a plain path").arg(requestPath)};
    const QFileInfo info(requestPath);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return {QString(), QStringLiteral("%1: no such file").arg(requestPath)};
    if (!info.isFile())
        return {QString(), QStringLiteral("%1: not a file").arg(requestPath)};
    for (const QString &root : roots) {
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        // Both the link's place and where it leads must be inside: a link
        // in the site to /etc/passwd is as much an escape as "..".
        if (!realRoot.isEmpty() && isInside(real, realRoot) && isInside(QDir::cleanPath(requestPath), QDir::cleanPath(root)))
            return {real, QString()};
    }
    return {QString(), QStringLiteral("%1: outside the page's folder and the site").arg(requestPath)};
}

QByteArray previewMimeType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The types a page's own parts must have; the database may name others
    // (application/x-php, application/xhtml+xml for .htm on some systems).
    if (suffix == u"html" || suffix == u"htm" || suffix == u"shtml" || suffix == u"php" || suffix == u"phtml")
        return QByteArrayLiteral("text/html");
    if (suffix == u"css")
        return QByteArrayLiteral("text/css");
    if (suffix == u"js" || suffix == u"mjs")
        return QByteArrayLiteral("text/javascript");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArrayLiteral("application/octet-stream") : type.name().toUtf8();
}

QByteArray servedText(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

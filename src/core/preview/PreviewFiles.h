#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which file a request of the preview's page may read. `requestPath` is the
// URL's decoded path, absolute; `roots` are the folders the page may load
// from (its own folder and the site's). The answer is the file's canonical
// path, or an error text: a file outside every root, reached through "..",
// or through a symbolic link that leads out of them, is refused.
struct PreviewFile
{
    QString path;
    QString error;
};

PreviewFile resolvePreviewFile(const QString &requestPath, const QStringList &roots);

// The MIME type a file is served as, from its name (a browser trusts no
// sniffing for style sheets and scripts).
QByteArray previewMimeType(const QString &path);

// Text as the preview serves it: UTF-8 behind a byte-order mark, which a
// browser lets outweigh any charset the page declares, since the editor's
// text is no longer in the file's encoding.
QByteArray servedText(const QString &text);

/*
 * Registers the preview scheme with the web engine, builds the URL a page is served under, and
 * answers the engine's requests on that scheme. PreviewDock calls setPage with each prepared page.
 * Requests for that path get the stored bytes. Any other path is resolved within the roots, taken
 * from an open editor's text or the disk, and recorded in usedFiles. The interceptor refuses
 * requests on other schemes outside a short list.
 */
#include "commands/preview/PreviewScheme.h"

#include "core/preview/PreviewFiles.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void registerPreviewScheme()
{
    // An unregistered name yields a scheme whose name differs, so a second call does nothing.
    if (QWebEngineUrlScheme::schemeByName(kPreviewScheme).name() == kPreviewScheme)
        return;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local like file:, so no web page can load it; CORS-enabled so the
    // page's own fetch() and module scripts work. Not marked secure: a page
    // may load http images, as it would from the disk.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl previewUrl(const QString &filePath, int slot)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    // Slot 3 gives quillet-preview:/untitled/3.
    url.setPath(filePath.isEmpty() ? QStringLiteral("/untitled/%1").arg(slot) : filePath);
    return url;
}

PreviewSchemeHandler::PreviewSchemeHandler(OpenText openText, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_openText(std::move(openText))
{
}

void PreviewSchemeHandler::setPage(const QUrl &url, const QByteArray &served, const QStringList &roots)
{
    // Decoded like the request paths in requestStarted, so spaces and other escaped characters
    // still match.
    m_pagePath = url.path(QUrl::FullyDecoded);
    m_page = served;
    m_roots = roots;
    m_used.clear();
}

namespace {

void reply(QWebEngineUrlRequestJob *job, const QByteArray &type, const QByteArray &bytes)
{
    // The job reads the buffer after this returns and owns it.
    auto *buffer = new QBuffer(job);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

} // namespace

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    if (path == m_pagePath) {
        reply(job, QByteArrayLiteral("text/html"), m_page);
        return;
    }
    const PreviewFile file = resolvePreviewFile(path, m_roots);
    if (!file.error.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Recorded before reading, so editing the file refreshes the page even if this read fails.
    m_used.insert(file.path);
    if (const std::optional<QString> text = m_openText(file.path)) {
        reply(job, previewMimeType(file.path), servedText(*text));
        return;
    }
    QFile disk(file.path);
    if (!disk.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    reply(job, previewMimeType(file.path), disk.readAll());
}

void PreviewInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QString scheme = info.requestUrl().scheme();
    info.block(scheme != QLatin1String(kPreviewScheme) && scheme != u"http" && scheme != u"https" && scheme != u"data"
               && scheme != u"blob");
}

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>

// The scheme the preview serves pages through: setHtml takes at most 2 MB,
// a scheme handler any size, and a page's relative URLs resolve against its
// path like a file's.
inline constexpr char kPreviewScheme[] = "quillet-preview";

// Tells the web engine about the scheme, once. It must run before the
// engine makes its first profile or page, and touches only a table.
void registerPreviewScheme();

// The page's URL: its file's path, or for an Untitled document a path no
// file is served from, so it has no base.
QUrl previewUrl(const QString &filePath, int slot);

// Answers the page's requests: the page itself from the editor's text, the
// other files from the page's folder or the site, as an open editor has
// them (unsaved changes included) or else from the disk.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using OpenText = std::function<std::optional<QString>(const QString &canonicalPath)>;

    PreviewSchemeHandler(OpenText openText, QObject *parent);

    void setPage(const QUrl &url, const QByteArray &served, const QStringList &roots);
    // The canonical paths of the files the page loaded since it was set:
    // editing one of them refreshes the page.
    const QSet<QString> &usedFiles() const { return m_used; }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    OpenText m_openText;
    QString m_pagePath;
    QByteArray m_page;
    QStringList m_roots;
    QSet<QString> m_used;
};

// Lets the page reach only our scheme, http(s), and the data and blob URLs
// it makes itself: no file:, ftp: or other schemes behind the page's back.
class PreviewInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

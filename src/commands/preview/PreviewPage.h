#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The preview's page: it stays on the document it was given. A link the
// user clicks goes to the desktop's browser; navigations the page starts on
// its own are refused. A Ctrl+click reports the start of the element's tag.
class PreviewPage : public QWebEnginePage
{
    Q_OBJECT

public:
    PreviewPage(QWebEngineProfile *profile, QObject *parent);

    // The one document the page may show (loads and reloads of it).
    void show(const QUrl &url);
    QUrl shownUrl() const { return m_shown; }

signals:
    void linkActivated(const QUrl &url);
    void sourceClicked(int position);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    QUrl m_shown;
};

#include "commands/preview/PreviewPage.h"

#include "commands/preview/PreviewScheme.h"
#include "core/preview/PreviewSource.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString kSourceMessage = QStringLiteral("quillet-source:");

// Ctrl+click: the nearest element that carries a source position, told
// through the console, which needs no channel object in the page.
QString clickScript()
{
    return QStringLiteral("document.addEventListener('click', function (event) {"
                          "  if (!event.ctrlKey || !(event.target instanceof Element)) return;"
                          "  var element = event.target.closest('[%1]');"
                          "  if (!element) return;"
                          "  event.preventDefault(); event.stopPropagation();"
                          "  console.info('%2' + element.getAttribute('%1'));"
                          "}, true);")
        .arg(QString::fromUtf16(kSourcePositionAttribute), kSourceMessage);
}

// What the desktop's browser is given for a link of the page: a file of
// ours as the file it is.
QUrl outsideUrl(QUrl url)
{
    if (url.scheme() == QLatin1String(kPreviewScheme)) {
        const QString fragment = url.fragment();
        url = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
        url.setFragment(fragment.isEmpty() ? QString() : fragment);
    }
    return url;
}

bool sameDocument(const QUrl &a, const QUrl &b)
{
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("sourceClick"));
    script.setSourceCode(clickScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts().insert(script);

    // target="_blank" and window.open: a click the user made goes outside,
    // a window the page opens by itself goes nowhere.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated())
            emit linkActivated(outsideUrl(request.requestedUrl()));
    });
}

void PreviewPage::show(const QUrl &url)
{
    m_shown = url;
    if (sameDocument(this->url(), url))
        triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        setUrl(url);
}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Frames inside the page stay inside it; the interceptor limits what they reach.
    if (!isMainFrame)
        return true;
    if (type == NavigationTypeLinkClicked) {
        // A jump to a place on the same page stays in the preview.
        if (sameDocument(url, m_shown) && url.hasFragment())
            return true;
        emit linkActivated(outsideUrl(url));
        return false;
    }
    return sameDocument(url, m_shown) && type != NavigationTypeFormSubmitted && type != NavigationTypeRedirect;
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                           const QString &sourceID)
{
    if (level == InfoMessageLevel && message.startsWith(kSourceMessage)) {
        bool ok = false;
        const int position = QStringView(message).mid(kSourceMessage.size()).toInt(&ok);
        if (ok)
            emit sourceClicked(position);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

/*
 * Keeps the web engine's view on one HTML editor, chosen by the frame's activeEditorChanged
 * signal, and refreshes it once typing pauses. A page's text goes to the engine through the scheme
 * handler, and a PHP page goes through a PhpServer made on first need. documentChanged and
 * documentBound restart the pause timer when the previewed document, or a file the page loaded,
 * changes. refresh prepares the page off the window's thread, and a generation count drops late
 * results. A render process that dies swaps in a panel whose Reload button serves the page again.
 */
#include "commands/preview/PreviewDock.h"

#include "commands/preview/PhpServer.h"
#include "commands/preview/PreviewPage.h"
#include "commands/preview/PreviewScheme.h"
#include "core/files/DocumentLanguage.h"
#include "core/preview/PreviewFiles.h"
#include "core/preview/PreviewSource.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QThreadPool>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool isHtml(const Editor &editor)
{
    return editor.Text1->language() == DocumentLanguage::Html;
}

bool isPhpPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"php" || suffix == u"phtml";
}

// Empty for an Untitled document or a missing file, so such editors never match a canonical path
// the handler asks for.
QString canonical(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

PreviewDock::PreviewDock(Host &host, QWidget *parent)
    : QDockWidget(QStringLiteral("Live Preview"), parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("dockLivePreview"));

    // A profile of its own, kept in memory: nothing the previewed pages
    // store (cookies, cache) outlives the run or reaches other profiles.
    m_profile = new QWebEngineProfile(this);
    // The handler gets an editor's text by canonical path, so a file reached through a link or
    // "../" still matches the editor holding it. The first open editor with that file wins.
    m_handler = new PreviewSchemeHandler(
        [&host](const QString &path) -> std::optional<QString> {
            for (Editor *editor : host.openEditors()) {
                if (canonical(editor->FilePath) == path)
                    return editor->Text1->Text();
            }
            return std::nullopt;
        },
        this);
    m_profile->installUrlSchemeHandler(kPreviewScheme, m_handler);
    m_profile->setUrlRequestInterceptor(new PreviewInterceptor(this));
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_note = new QLabel(body);
    m_note->setObjectName(QStringLiteral("lblPreviewNote"));
    m_note->hide();
    layout->addWidget(m_note);

    m_stack = new QStackedWidget(body);
    // Parented to the dock, not the view, which is why the destructor deletes it by hand before
    // the profile goes.
    m_page = new PreviewPage(m_profile, this);
    m_view = new QWebEngineView(m_stack);
    m_view->setObjectName(QStringLiteral("webPreview"));
    m_view->setPage(m_page);
    m_stack->addWidget(m_view);

    m_stopped = new QWidget(m_stack);
    auto *stoppedLayout = new QVBoxLayout(m_stopped);
    auto *stoppedText = new QLabel(QStringLiteral("The preview stopped"), m_stopped);
    stoppedText->setObjectName(QStringLiteral("lblPreviewStopped"));
    auto *reloadButton = new QPushButton(QStringLiteral("&Reload"), m_stopped);
    reloadButton->setObjectName(QStringLiteral("cmdPreviewReload"));
    stoppedLayout->addStretch();
    stoppedLayout->addWidget(stoppedText, 0, Qt::AlignHCenter);
    stoppedLayout->addWidget(reloadButton, 0, Qt::AlignHCenter);
    stoppedLayout->addStretch();
    m_stack->addWidget(m_stopped);
    layout->addWidget(m_stack);
    setWidget(body);

    // Single-shot and restarted on every change, so refresh runs kPauseMs after the last key, not
    // once per key.
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &PreviewDock::refresh);
    connect(reloadButton, &QPushButton::clicked, this, &PreviewDock::reload);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &PreviewDock::showStopped);
    connect(m_page, &PreviewPage::linkActivated, this, [](const QUrl &url) { ui().openUrl(url); });
    connect(m_page, &PreviewPage::sourceClicked, this, &PreviewDock::goToSource);

    QWidget *frame = host.frameWindow();
    // Connected by name, since the frame is only known as a QWidget here; a signal it lacks is
    // found at run time, not when building.
    connect(frame, SIGNAL(activeEditorChanged()), this, SLOT(followActiveEditor()));
    connect(frame, SIGNAL(documentChanged(int)), this, SLOT(documentChanged(int)));
    connect(frame, SIGNAL(documentBound(int)), this, SLOT(documentBound(int)));
    connect(frame, SIGNAL(documentClosed(int)), this, SLOT(documentClosed(int)));
}

PreviewDock::~PreviewDock()
{
    // The engine wants a profile's pages gone before the profile.
    delete m_view;
    delete m_page;
}

void PreviewDock::followActiveEditor()
{
    Editor *editor = m_host.ActiveForm();
    // A non-HTML editor leaves the last HTML page shown; returning to the same slot does not
    // reload it.
    if (!editor || !isHtml(*editor) || editor->slot() == m_slot)
        return;
    m_slot = editor->slot();
    // A pending timed refresh would only repeat the one made below.
    m_pause.stop();
    refresh();
}

void PreviewDock::refresh()
{
    Editor *editor = m_host.existingEditor(m_slot);
    if (!editor)
        return;
    const QString path = editor->FilePath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(editor->FilePath).absoluteFilePath());
    QStringList roots;
    if (!path.isEmpty()) {
        // The page's folder first, then the site when the page lies inside it: /s/a/b.html with
        // site /s gives ["/s/a", "/s"]. A PHP page always has a path, so roots.last() has an item;
        // that item is the site, or else the page's folder.
        roots << QFileInfo(path).path();
        const QString site = m_host.siteFolder();
        if (!site.isEmpty() && path.startsWith(QDir::cleanPath(site) + u'/'))
            roots << site;
    }
    const QString text = editor->Text1->Text();
    m_stack->setCurrentWidget(m_view);
    const bool php = isPhpPage(path);
    if (!php)
        setNote(QString());
    else if (servePhp(roots.last(), path, text))
        return;
    const QUrl url = previewUrl(path, m_slot);
    // Adding the positions and encoding take ~50 ms for 10 MB: that runs off
    // the window's thread, so a key typed meanwhile is not kept waiting. Only
    // the latest refresh is shown.
    const quint64 generation = ++m_generation;
    // The dock may be gone when the worker finishes; the QPointer turns null then.
    QPointer<PreviewDock> self(this);
    QThreadPool::globalInstance()->start([self, generation, url, roots, text, php] {
        QByteArray served = servedText(withSourcePositions(text, php));
        // Queued to the application object so the result is applied on the window's thread, where
        // m_generation and the page live.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, url, roots, served = std::move(served)] {
                if (!self || generation != self->m_generation)
                    return;
                // setPage empties usedFiles, so the set lists only files this version of the page
                // loads.
                self->m_handler->setPage(url, served, roots);
                self->m_page->show(url);
            },
            Qt::QueuedConnection);
    });
}

bool PreviewDock::servePhp(const QString &root, const QString &path, const QString &text)
{
    if (PhpServer::phpProgram().isEmpty()) {
        setNote(QStringLiteral("PHP is not installed: the page shows without running its PHP."));
        return false;
    }
    if (!m_php) {
        // One server for the dock's life, with its router and page copy in a folder of the host's
        // temporary folder.
        const QString folder = QDir(m_host.temporaryFolder()).filePath(QStringLiteral("preview-php"));
        QDir().mkpath(folder);
        m_php = new PhpServer(folder, this);
        connect(m_php, &PhpServer::ready, this, [this](const QUrl &url) { m_page->show(url); });
        connect(m_php, &PhpServer::failed, this, &PreviewDock::setNote);
    }
    const QString error = m_php->serve(root, path, text);
    // An empty error also hides a note left by an earlier failure.
    setNote(error);
    return error.isEmpty();
}

void PreviewDock::setNote(const QString &text)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void PreviewDock::documentChanged(int slot)
{
    // Only a timer restarts here: every key comes through.
    if (slot == m_slot || usesFileOf(slot))
        m_pause.start();
}

void PreviewDock::documentBound(int slot)
{
    // For other slots the active editor is checked again; it switches only when that editor is
    // HTML and in another slot.
    if (slot == m_slot || usesFileOf(slot))
        m_pause.start();
    else
        followActiveEditor();
}

void PreviewDock::documentClosed(int slot)
{
    // The page stays shown as it was last served.
    if (slot == m_slot) {
        m_slot = -1;
        // A pending refresh would find no editor for the closed slot; the page stays as served.
        m_pause.stop();
    }
}

bool PreviewDock::usesFileOf(int slot) const
{
    const Editor *editor = m_host.existingEditor(slot);
    // usedFiles holds canonical paths, so the editor's path is made canonical before the lookup.
    return editor && !editor->FilePath.isEmpty() && m_handler->usedFiles().contains(canonical(editor->FilePath));
}

void PreviewDock::showStopped()
{
    m_stack->setCurrentWidget(m_stopped);
}

void PreviewDock::reload()
{
    m_stack->setCurrentWidget(m_view);
    // With the editor open the page is built again from its text. Otherwise the last URL shown is
    // loaded again, which the handler or PHP's server still answers.
    if (m_host.existingEditor(m_slot))
        refresh();
    else
        m_page->setUrl(m_page->shownUrl());
}

void PreviewDock::goToSource(int position)
{
    Editor *editor = m_host.existingEditor(m_slot);
    if (!editor)
        return;
    m_host.activateEditor(editor);
    // The position comes from the clicked element's source attribute and places the caret at the
    // start of its tag.
    editor->Text1->setSelStart(position);
    editor->Text1->setFocus();
}

PreviewDock &showLivePreview(Host &host)
{
    QWidget *frame = host.frameWindow();
    // Found by the object name the constructor sets, so each use of the command reuses the one
    // dock.
    auto *dock = frame->findChild<PreviewDock *>(QStringLiteral("dockLivePreview"));
    if (!dock) {
        dock = new PreviewDock(host, frame);
        host.showDock(*dock, Qt::RightDockWidgetArea);
        // Wide enough to read a page beside its text: two fifths of the window.
        if (auto *window = qobject_cast<QMainWindow *>(frame))
            window->resizeDocks({dock}, {frame->width() * 2 / 5}, Qt::Horizontal);
        // Only a new dock needs this; an existing one already follows the frame's signals.
        dock->followActiveEditor();
    } else {
        host.showDock(*dock, Qt::RightDockWidgetArea);
    }
    return *dock;
}

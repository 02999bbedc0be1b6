#pragma once

#include <QDockWidget>
#include <QTimer>
#include <QUrl>

class Host;
class PhpServer;
class PreviewPage;
class PreviewSchemeHandler;
class QLabel;
class QStackedWidget;
class QWebEngineProfile;
class QWebEngineView;

// The "Live Preview" dock: the active HTML document as the web engine
// renders it, refreshed once typing pauses. It keeps the last HTML page
// while another kind of document is active.
class PreviewDock : public QDockWidget
{
    Q_OBJECT

public:
    PreviewDock(Host &host, QWidget *parent);
    ~PreviewDock() override;

    QWebEngineView *view() const { return m_view; }
    PreviewPage *page() const { return m_page; }
    // The slot of the document shown, or -1.
    int previewedSlot() const { return m_slot; }
    // PHP's server, once a PHP page was shown.
    PhpServer *phpServer() const { return m_php; }
    // Serves the previewed document's text as it stands and shows it.
    void refresh();

    // How long typing must pause before the page is refreshed.
    static constexpr int kPauseMs = 300;

public slots:
    void followActiveEditor();

private slots:
    void documentChanged(int slot);
    void documentBound(int slot);
    void documentClosed(int slot);

private:
    bool usesFileOf(int slot) const;
    void showStopped();
    void reload();
    void goToSource(int position);
    // A PHP page through PHP's server; false to show it without PHP.
    bool servePhp(const QString &root, const QString &path, const QString &text);
    void setNote(const QString &text);

    Host &m_host;
    QWebEngineProfile *m_profile;
    PreviewSchemeHandler *m_handler;
    PreviewPage *m_page;
    QWebEngineView *m_view;
    QStackedWidget *m_stack;
    QWidget *m_stopped;
    QLabel *m_note;
    PhpServer *m_php = nullptr;
    QTimer m_pause;
    int m_slot = -1;
    // Counts refreshes, so a page prepared late never replaces a newer one.
    quint64 m_generation = 0;
};

// The frame's preview dock, made, docked on the right and shown the first time.
PreviewDock &showLivePreview(Host &host);

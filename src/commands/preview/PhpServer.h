#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>

// PHP's built-in server for previewing PHP pages: bound to 127.0.0.1 on a
// free port with the site's folder as its root, started on the first PHP
// page and stopped with the editor. A router script of ours hands PHP the
// editor's text of the previewed page in place of the file, so what shows
// is what is typed, saved or not; every other file comes from the disk.
class PhpServer : public QObject
{
    Q_OBJECT

public:
    // `workFolder` holds the router and the page's text; it must outlive us.
    PhpServer(const QString &workFolder, QObject *parent);
    ~PhpServer() override;

    // The php command found on PATH, or "" when PHP is not installed.
    static QString phpProgram();

    // Serves `text` as the page `path` under `root`, starting (or, for
    // another root, restarting) the server; `ready` follows with the page's
    // URL once the server listens. Returns an error text, or "".
    QString serve(const QString &root, const QString &path, const QString &text);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

signals:
    void ready(const QUrl &url);
    // The server stopped or could not start, with PHP's own words.
    void failed(const QString &message);

private:
    void readErrors();
    QUrl pageUrl() const;

    QString m_folder;
    QProcess m_process;
    QString m_root;
    QString m_path;
    int m_port = 0;
    bool m_listening = false;
    // A stop of ours, not a failure to report.
    bool m_restarting = false;
    QByteArray m_errors;
};

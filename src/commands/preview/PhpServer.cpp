#include "commands/preview/PhpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The pages file maps a page's real path to the file holding its text. The
// page runs from its own folder, so relative includes find their files;
// only __FILE__ and __DIR__ name the copy.
const char kRouter[] = R"(<?php
$pages = json_decode((string) @file_get_contents(__DIR__ . '/pages.json'), true) ?: [];
$file = realpath($_SERVER['DOCUMENT_ROOT'] . urldecode(parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH)));
if ($file !== false && isset($pages[$file])) {
    chdir(dirname($file));
    $_SERVER['SCRIPT_FILENAME'] = $file;
    include $pages[$file];
    return true;
}
return false;
)";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

PhpServer::PhpServer(const QString &workFolder, QObject *parent)
    : QObject(parent)
    , m_folder(workFolder)
{
    // The server dies with the editor, even when the editor is killed or
    // crashes: the kernel sends it SIGKILL when its parent goes. A parent
    // that went before the request was made is caught by its changed pid.
    const pid_t editor = getpid();
    m_process.setChildProcessModifier([editor] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != editor)
            _exit(1);
    });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardError, this, &PhpServer::readErrors);
    connect(&m_process, &QProcess::finished, this, [this] {
        m_listening = false;
        if (m_restarting)
            return;
        const QString said = QString::fromLocal8Bit(m_errors).trimmed().section(u'\n', -1);
        emit failed(QStringLiteral("PHP's server stopped%1").arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit failed(QStringLiteral("PHP's server could not start: %1").arg(m_process.errorString()));
    });
}

PhpServer::~PhpServer()
{
    m_restarting = true;
    if (isRunning()) {
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

QString PhpServer::phpProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("php"));
}

QString PhpServer::serve(const QString &root, const QString &path, const QString &text)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString copy = QDir(m_folder).filePath(QStringLiteral("page.php"));
    const QJsonObject pages{{real.isEmpty() ? path : real, copy}};
    if (!writeFile(QDir(m_folder).filePath(QStringLiteral("router.php")), kRouter) || !writeFile(copy, text.toUtf8())
        || !writeFile(QDir(m_folder).filePath(QStringLiteral("pages.json")), QJsonDocument(pages).toJson()))
        return QStringLiteral("The page could not be handed to PHP: %1 cannot be written.").arg(m_folder);
    m_path = path;
    if (isRunning() && root == m_root) {
        if (m_listening)
            emit ready(pageUrl());
        return QString();
    }
    if (isRunning()) {
        m_restarting = true;
        m_process.kill();
        m_process.waitForFinished(1000);
        m_restarting = false;
    }
    m_root = root;
    m_port = freePort();
    m_listening = false;
    m_errors.clear();
    m_process.start(phpProgram(),
                    {QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("-t"), root,
                     QDir(m_folder).filePath(QStringLiteral("router.php"))});
    return QString();
}

void PhpServer::readErrors()
{
    m_errors += m_process.readAllStandardError();
    // PHP logs every request here too: only the last lines are kept.
    if (m_errors.size() > 4096)
        m_errors = m_errors.right(4096);
    if (!m_listening && m_errors.contains("Development Server")) {
        m_listening = true;
        emit ready(pageUrl());
    }
}

QUrl PhpServer::pageUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(u'/' + QDir(m_root).relativeFilePath(m_path));
    return url;
}

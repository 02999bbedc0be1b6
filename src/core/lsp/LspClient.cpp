/*
 * Runs one language server as a child process and speaks JSON-RPC with it over its standard
 * streams. start launches the command, and the process's started signal sends the initialize
 * handshake; its answer moves the state to Running and flushes what was asked meanwhile. Each
 * request gets an id and an entry in m_pending, whose handler runs through finishRequest, which
 * removes the entry, so a second answer finds nothing. readOutput passes the stream through the
 * framer, and handleMessage routes each body to a response, a server request or a notification. A
 * stop or an exit fails every outstanding request, and an unexpected exit restarts the server
 * while the restart policy allows.
 */
#include "core/lsp/LspClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

// The log is for reading in a dialog; older lines go.
constexpr int kMaxLogLines = 500;

const QString kId = QStringLiteral("id");
const QString kMethod = QStringLiteral("method");
const QString kParams = QStringLiteral("params");

QString excerpt(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.left(120)).simplified();
}

qint64 monotonicMs()
{
    // The clock starts at the first call and never resets, giving the restart policy a time that
    // only grows and ignores wall-clock changes.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

LspClient::LspClient(const LspServerConfig &config, const QString &rootFolder, QObject *parent)
    : QObject(parent), m_config(config), m_root(rootFolder)
{
}

LspClient::~LspClient()
{
    if (!m_process)
        return;
    // Disconnected first, so that signals the process emits while it is torn down here reach no
    // handler of a client being destroyed.
    m_process->disconnect(this);
    if (m_process->state() == QProcess::Running) {
        // Leaving: the server is asked to go, and given a moment to, once.
        if (m_state == State::Running) {
            send({{kId, m_nextId++}, {kMethod, QStringLiteral("shutdown")}});
            send({{kMethod, QStringLiteral("exit")}});
        }
        // Closing stdin gives the server end of input. The wait is up to kExitTimeoutMs, then
        // comes a kill and a second wait of the same length, so leaving can block for up to twice
        // that.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kExitTimeoutMs))
            m_process->kill();
        m_process->waitForFinished(kExitTimeoutMs);
    }
}

QString LspClient::stateText() const
{
    switch (m_state) {
    case State::NotStarted: return QStringLiteral("not started");
    case State::Starting: return QStringLiteral("starting");
    case State::Running: return QStringLiteral("running");
    case State::Stopping: return QStringLiteral("stopping");
    case State::Stopped: return QStringLiteral("stopped");
    case State::Missing: return QStringLiteral("not installed");
    }
    return {};
}

void LspClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void LspClient::addLog(const QString &line)
{
    m_log << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) + line;
    if (m_log.size() > kMaxLogLines)
        m_log.removeFirst();
    emit logAdded(m_log.last());
}

void LspClient::start()
{
    // Missing is final: once the command was not found or failed to launch, start does nothing
    // more, while NotStarted, Stopping and Stopped may start again.
    if (m_state == State::Starting || m_state == State::Running || m_state == State::Missing)
        return;
    // The command counts as present either as a name found on PATH or as a path to an executable
    // file.
    if (QStandardPaths::findExecutable(m_config.command).isEmpty() && !QFileInfo(m_config.command).isExecutable()) {
        m_lastError = QStringLiteral("The command \"%1\" was not found.").arg(m_config.command);
        setState(State::Missing);
        emit failed(m_lastError);
        return;
    }
    // A fresh framer, so bytes left over from a previous process never prefix the new stream;
    // capabilities stay empty until the handshake answers.
    m_framer = LspFramer();
    m_capabilities = {};
    auto *process = new QProcess(this);
    m_process = process;
    process->setWorkingDirectory(m_root);
    connect(process, &QProcess::readyReadStandardOutput, this, &LspClient::readOutput);
    // Servers write their own chatter to stderr; it is read so the pipe never fills.
    connect(process, &QProcess::readyReadStandardError, process, [process] { process->readAllStandardError(); });
    connect(process, &QProcess::finished, this, &LspClient::processFinished);
    connect(process, &QProcess::errorOccurred, this, &LspClient::processError);
    // The handshake goes out only once the process has started; a launch that fails reaches
    // processError instead.
    connect(process, &QProcess::started, this, &LspClient::initialize);
    setState(State::Starting);
    process->start(m_config.command, m_config.args);
}

void LspClient::initialize()
{
    const QString rootUri = QUrl::fromLocalFile(m_root).toString();
    const QJsonObject markdown{{QStringLiteral("contentFormat"),
                                QJsonArray{QStringLiteral("plaintext"), QStringLiteral("markdown")}}};
    const QJsonObject textDocument{
        {QStringLiteral("synchronization"), QJsonObject{{QStringLiteral("didSave"), false}}},
        {QStringLiteral("completion"),
         QJsonObject{{QStringLiteral("completionItem"), QJsonObject{{QStringLiteral("snippetSupport"), false}}}}},
        {QStringLiteral("hover"), markdown},
        {QStringLiteral("definition"), QJsonObject{}},
        {QStringLiteral("references"), QJsonObject{}},
        {QStringLiteral("rename"), QJsonObject{{QStringLiteral("prepareSupport"), false}}},
        {QStringLiteral("formatting"), QJsonObject{}},
        {QStringLiteral("rangeFormatting"), QJsonObject{}},
        {QStringLiteral("documentSymbol"), QJsonObject{{QStringLiteral("hierarchicalDocumentSymbolSupport"), true}}},
        {QStringLiteral("signatureHelp"), QJsonObject{}},
        {QStringLiteral("publishDiagnostics"), QJsonObject{}},
    };
    QJsonObject params{
        {QStringLiteral("processId"), QCoreApplication::applicationPid()},
        {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Quillet")}}},
        {QStringLiteral("rootPath"), m_root},
        {QStringLiteral("rootUri"), rootUri},
        {QStringLiteral("workspaceFolders"),
         QJsonArray{QJsonObject{{QStringLiteral("uri"), rootUri}, {QStringLiteral("name"), QDir(m_root).dirName()}}}},
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("textDocument"), textDocument},
                     {QStringLiteral("workspace"), QJsonObject{{QStringLiteral("configuration"), true},
                                                               {QStringLiteral("workspaceFolders"), true},
                                                               {QStringLiteral("applyEdit"), false}}}}},
    };
    // initializationOptions is included only when the config holds a value that is neither
    // undefined nor null.
    if (!m_config.initializationOptions.isUndefined() && !m_config.initializationOptions.isNull())
        params.insert(QStringLiteral("initializationOptions"), m_config.initializationOptions);

    const int id = m_nextId++;
    // The initialize entry has no context, so its handler always runs. It is sent with send()
    // rather than sendRequest(), so no timeout applies to the handshake.
    m_pending.insert(id, {QStringLiteral("initialize"), nullptr, false,
                          [this](const QJsonValue &result, const QString &error) {
                              if (!error.isEmpty()) {
                                  // An exit during the handshake is logged as an exit.
                                  if (m_process && m_process->state() == QProcess::Running) {
                                      m_lastError = QStringLiteral("initialize: %1").arg(error);
                                      addLog(m_lastError);
                                  }
                                  return;
                              }
                              m_capabilities = result[QStringLiteral("capabilities")].toObject();
                              const QJsonValue info = result[QStringLiteral("serverInfo")];
                              // Name and version are joined by a space and trimmed: a server
                              // giving only a name yields just the name, and one giving neither
                              // yields an empty string.
                              m_version = (info[QStringLiteral("name")].toString() + u' '
                                           + info[QStringLiteral("version")].toString())
                                              .trimmed();
                              // initialized goes out before anything queued. The state becomes
                              // Running before the flush, so a request made by a stateChanged
                              // listener is sent at once instead of landing in a queue that is no
                              // longer read.
                              send({{kMethod, QStringLiteral("initialized")}, {kParams, QJsonObject{}}});
                              setState(State::Running);
                              // The queue is emptied before sending and replayed in order. Queued
                              // requests pass through sendRequest, so their timeouts start only
                              // now.
                              const QList<QJsonObject> queued = std::exchange(m_queue, {});
                              for (const QJsonObject &message : queued) {
                                  if (message.contains(kId))
                                      sendRequest(message[kId].toInt(), message[kMethod].toString(), message[kParams]);
                                  else
                                      send(message);
                              }
                              emit ready();
                          },
                          nullptr});
    send({{kId, id}, {kMethod, QStringLiteral("initialize")}, {kParams, params}});
}

void LspClient::send(const QJsonObject &message)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return;
    QJsonObject full = message;
    // Every outgoing message gets the jsonrpc member, and is written as compact JSON framed by
    // LspFramer.
    full.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    m_process->write(LspFramer::frame(QJsonDocument(full).toJson(QJsonDocument::Compact)));
}

int LspClient::request(const QString &method, const QJsonValue &params, QObject *context, Handler handler)
{
    const int id = m_nextId++;
    // guarded is set only when a context is given: with a null context the handler always runs,
    // while a destroyed context skips it.
    m_pending.insert(id, {method, context, context != nullptr, std::move(handler), nullptr});
    if (m_state == State::Running)
        sendRequest(id, method, params);
    else if (m_state == State::Starting)
        m_queue << QJsonObject{{kId, id}, {kMethod, method}, {kParams, params}};
    else
        QTimer::singleShot(0, this, [this, id] { finishRequest(id, {}, QStringLiteral("the server is %1").arg(stateText())); });
    return id;
}

void LspClient::sendRequest(int id, const QString &method, const QJsonValue &params)
{
    auto pending = m_pending.find(id);
    if (pending == m_pending.end())
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // On timeout the server is asked to cancel, and the id is remembered, so its late answer is
    // not logged as unknown. With the default 5000 ms the error reads "no answer within 5 s".
    connect(timer, &QTimer::timeout, this, [this, id, method] {
        send({{kMethod, QStringLiteral("$/cancelRequest")}, {kParams, QJsonObject{{kId, id}}}});
        m_cancelled.insert(id);
        addLog(QStringLiteral("Cancelled %1 (request %2): no answer within %3 ms.").arg(method).arg(id).arg(m_requestTimeoutMs));
        finishRequest(id, {}, QStringLiteral("no answer within %1 s").arg(m_requestTimeoutMs / 1000.0));
    });
    timer->start(m_requestTimeoutMs);
    pending->timer = timer;
    send({{kId, id}, {kMethod, method}, {kParams, params}});
}

void LspClient::notify(const QString &method, const QJsonValue &params)
{
    const QJsonObject message{{kMethod, method}, {kParams, params}};
    // Notifications made before a start or after a stop are dropped; nothing reports them.
    if (m_state == State::Running)
        send(message);
    else if (m_state == State::Starting)
        m_queue << message;
}

void LspClient::finishRequest(int id, const QJsonValue &result, const QString &error)
{
    // take removes the entry before the handler runs, so a second finish for the same id gets an
    // empty Pending with no handler and does nothing.
    const Pending pending = m_pending.take(id);
    if (pending.timer)
        pending.timer->deleteLater();
    // A guarded handler whose context object was destroyed is skipped, though its timer has
    // already been disposed of.
    if (!pending.handler || (pending.guarded && !pending.context))
        return;
    pending.handler(result, error);
}

void LspClient::failAll(const QString &error)
{
    // The ids are copied because each finishRequest removes an entry. Queued requests need no
    // separate failing, since each already has an entry.
    const QList<int> ids = m_pending.keys();
    for (int id : ids)
        finishRequest(id, {}, error);
    m_queue.clear();
}

void LspClient::readOutput()
{
    const LspFramer::Output out = m_framer.feed(m_process->readAllStandardOutput());
    for (const QString &problem : out.problems)
        addLog(problem);
    for (const QByteArray &body : out.bodies)
        handleMessage(body);
}

void LspClient::handleMessage(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        addLog(QStringLiteral("Skipped a message that is not a JSON object (%1): %2")
                   .arg(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object"),
                        excerpt(body)));
        return;
    }
    const QJsonObject message = document.object();
    // A method with an id is a request from the server, a method alone is a notification, and an
    // id alone is an answer to one of ours.
    const bool hasId = message.contains(kId);
    if (message.contains(kMethod)) {
        if (hasId) {
            handleServerRequest(message);
            return;
        }
        const QString method = message[kMethod].toString();
        // A server's own errors go to the log, the last one shown as its last error.
        if ((method == u"window/logMessage" || method == u"window/showMessage")
            && message[kParams][QStringLiteral("type")].toInt() == 1) {
            m_lastError = message[kParams][QStringLiteral("message")].toString().section(u'\n', 0, 0);
            addLog(QStringLiteral("The server reports: %1").arg(message[kParams][QStringLiteral("message")].toString()));
        }
        emit notification(method, message[kParams]);
    } else if (hasId) {
        handleResponse(message);
    } else {
        addLog(QStringLiteral("Skipped a message with neither method nor id: %1").arg(excerpt(body)));
    }
}

void LspClient::handleResponse(const QJsonObject &message)
{
    const QJsonValue idValue = message[kId];
    // An id that is not an integer becomes -1, which no request has, since ids start at 1 and only
    // grow.
    const int id = idValue.toInt(-1);
    if (!m_pending.contains(id)) {
        // An answer to a cancelled request may still come; that is expected.
        if (!m_cancelled.remove(id))
            addLog(QStringLiteral("Skipped an answer to no request (id %1).")
                       .arg(QString::fromUtf8(QJsonDocument(QJsonArray{idValue}).toJson(QJsonDocument::Compact))));
        return;
    }
    if (message.contains(QStringLiteral("error"))) {
        const QJsonValue error = message[QStringLiteral("error")];
        const QString text = QStringLiteral("%1 (code %2)")
                                 .arg(error[QStringLiteral("message")].toString())
                                 .arg(error[QStringLiteral("code")].toInt());
        // The method is read before finishRequest takes the entry; the error text looks like
        // "method not found (code -32601)".
        addLog(QStringLiteral("%1 failed: %2").arg(m_pending.value(id).method, text));
        finishRequest(id, {}, text);
        return;
    }
    finishRequest(id, message[QStringLiteral("result")], {});
}

void LspClient::handleServerRequest(const QJsonObject &message)
{
    const QString method = message[kMethod].toString();
    const QJsonValue id = message[kId];
    if (method == u"workspace/configuration") {
        // No settings of ours: each item asked for gets the server's defaults,
        // as an empty object (the CSS server fails on null: "Cannot read
        // properties of null (reading 'validProperties')", and checks nothing).
        QJsonArray answers;
        // One empty object per item asked for, so a request for three items gets [{}, {}, {}].
        for (qsizetype i = 0; i < message[kParams][QStringLiteral("items")].toArray().size(); ++i)
            answers << QJsonObject();
        send({{kId, id}, {QStringLiteral("result"), answers}});
    } else if (method == u"client/registerCapability" || method == u"client/unregisterCapability"
               || method == u"window/workDoneProgress/create" || method == u"window/showMessageRequest") {
        // These are acknowledged with a null result, and nothing else is done about them.
        send({{kId, id}, {QStringLiteral("result"), QJsonValue()}});
    } else if (method == u"workspace/workspaceFolders") {
        send({{kId, id},
              {QStringLiteral("result"), QJsonArray{QJsonObject{{QStringLiteral("uri"), QUrl::fromLocalFile(m_root).toString()},
                                                                {QStringLiteral("name"), QDir(m_root).dirName()}}}}});
    } else {
        addLog(QStringLiteral("Answered an unknown request \"%1\" with \"method not found\".").arg(method));
        send({{kId, id},
              {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), -32601},
                                                    {QStringLiteral("message"), QStringLiteral("method not found")}}}});
    }
}

void LspClient::stop()
{
    // With no running process only the state changes, and Missing stays Missing.
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        setState(m_state == State::Missing ? State::Missing : State::Stopped);
        return;
    }
    // Read before the state becomes Stopping: only a server past its handshake is sent shutdown
    // and exit.
    const bool wasRunning = m_state == State::Running;
    setState(State::Stopping);
    // Outstanding requests fail now with "the server is stopping", a pending initialize included.
    failAll(QStringLiteral("the server is stopping"));
    QPointer<QProcess> process = m_process;
    // The kill timer holds a QPointer, so it skips a process object already deleted after it
    // exited.
    QTimer::singleShot(kExitTimeoutMs, this, [process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
    // A server still starting has had no handshake, so it is killed at once.
    if (!wasRunning) {
        process->kill();
        return;
    }
    const int id = m_nextId++;
    // This handler runs on the shutdown answer, or when failAll fails the entry after an exit. It
    // then sends exit and closes stdin, and the process's end reaches processFinished while in
    // Stopping.
    m_pending.insert(id, {QStringLiteral("shutdown"), nullptr, false, [this](const QJsonValue &, const QString &) {
                              send({{kMethod, QStringLiteral("exit")}});
                              if (m_process)
                                  m_process->closeWriteChannel();
                          },
                          nullptr});
    send({{kId, id}, {kMethod, QStringLiteral("shutdown")}});
}

void LspClient::processError(QProcess::ProcessError error)
{
    // Only a failed launch is handled here; the end of a process that did start arrives through
    // processFinished.
    if (error != QProcess::FailedToStart)
        return;
    m_lastError = QStringLiteral("The command \"%1\" could not be started: %2").arg(m_config.command, m_process->errorString());
    addLog(m_lastError);
    failAll(m_lastError);
    m_process->deleteLater();
    // Missing makes every later start return at once.
    setState(State::Missing);
    emit failed(m_lastError);
}

void LspClient::processFinished(int exitCode, QProcess::ExitStatus status)
{
    // The process object is deleted on a later event-loop turn, after which m_process reads null.
    if (m_process)
        m_process->deleteLater();
    // An exit after stop is expected: what is still pending fails, and nothing restarts.
    if (m_state == State::Stopping) {
        failAll(QStringLiteral("the server stopped"));
        setState(State::Stopped);
        return;
    }
    m_lastError = status == QProcess::CrashExit ? QStringLiteral("The server crashed.")
                                                : QStringLiteral("The server exited with code %1.").arg(exitCode);
    addLog(m_lastError);
    failAll(m_lastError);
    // Restarts are judged on the monotonic clock. NotStarted lets start pass its guard, and start
    // runs on the next event-loop turn, once this handler has returned.
    if (m_restarts.allowRestart(monotonicMs())) {
        setState(State::NotStarted);
        QTimer::singleShot(0, this, &LspClient::start);
        return;
    }
    setState(State::Stopped);
    // When the policy refuses, the server stays Stopped, and failed reports kMaxRestarts + 1 stops
    // within kWindowMs, counted in whole minutes, followed by the last error.
    emit failed(QStringLiteral("The %1 language server stopped %2 times in %3 minutes and is left stopped. %4")
                    .arg(m_config.name)
                    .arg(LspRestartPolicy::kMaxRestarts + 1)
                    .arg(LspRestartPolicy::kWindowMs / 60000)
                    .arg(m_lastError));
}

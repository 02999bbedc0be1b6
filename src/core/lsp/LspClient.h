#pragma once

#include "core/lsp/LspFraming.h"
#include "core/lsp/LspServers.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSet>

#include <functional>

class QTimer;

// One language server: its process, and JSON-RPC over its standard streams.
// Everything answers through signals and handlers called from the event
// loop; no call waits for the server, except the destructor's short wait for
// a clean exit when the program ends.
class LspClient : public QObject
{
    Q_OBJECT

public:
    enum class State { NotStarted, Starting, Running, Stopping, Stopped, Missing };
    Q_ENUM(State)

    LspClient(const LspServerConfig &config, const QString &rootFolder, QObject *parent = nullptr);
    ~LspClient() override;

    // The server gets this long to answer a request before it is cancelled.
    static constexpr int kRequestTimeoutMs = 5000;
    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    // After shutdown and exit, the process is killed if still there.
    static constexpr int kExitTimeoutMs = 2000;

    void start();
    // shutdown, then exit, then a kill if the server lingers.
    void stop();

    // `result` is the answer; on an error answer, a cancellation or a stop,
    // `error` says why and `result` is null. Handlers whose `context` is gone
    // are not called. Returns the request's id.
    using Handler = std::function<void(const QJsonValue &result, const QString &error)>;
    int request(const QString &method, const QJsonValue &params, QObject *context, Handler handler);
    void notify(const QString &method, const QJsonValue &params);

    const LspServerConfig &config() const { return m_config; }
    const QString &rootFolder() const { return m_root; }
    State state() const { return m_state; }
    QString stateText() const;
    // serverInfo's name and version, once initialised.
    const QString &serverVersion() const { return m_version; }
    const QString &lastError() const { return m_lastError; }
    // Malformed and unexpected messages, cancellations and exits, newest last.
    const QStringList &log() const { return m_log; }
    const QJsonObject &capabilities() const { return m_capabilities; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }

signals:
    void stateChanged(LspClient::State state);
    // After each start's initialize handshake: documents are opened again.
    void ready();
    void notification(const QString &method, const QJsonValue &params);
    void logAdded(const QString &line);
    // The command is missing, or the server crashed too often.
    void failed(const QString &message);

private:
    struct Pending
    {
        QString method;
        QPointer<QObject> context;
        bool guarded = false;
        Handler handler;
        QTimer *timer = nullptr;
    };

    void setState(State state);
    void addLog(const QString &line);
    void send(const QJsonObject &message);
    void sendRequest(int id, const QString &method, const QJsonValue &params);
    void readOutput();
    void handleMessage(const QByteArray &body);
    void handleResponse(const QJsonObject &message);
    void handleServerRequest(const QJsonObject &message);
    void finishRequest(int id, const QJsonValue &result, const QString &error);
    void failAll(const QString &error);
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processError(QProcess::ProcessError error);
    void initialize();

    LspServerConfig m_config;
    QString m_root;
    State m_state = State::NotStarted;
    QPointer<QProcess> m_process;
    LspFramer m_framer;
    int m_nextId = 1;
    int m_requestTimeoutMs = kRequestTimeoutMs;
    QHash<int, Pending> m_pending;
    QSet<int> m_cancelled;
    // What was asked before the handshake ended, sent once it has.
    QList<QJsonObject> m_queue;
    QJsonObject m_capabilities;
    QString m_version;
    QString m_lastError;
    QStringList m_log;
    LspRestartPolicy m_restarts;
};

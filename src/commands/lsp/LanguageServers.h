#pragma once

#include "core/check/Problem.h"
#include "core/editing/DocumentSymbols.h"
#include "core/lsp/LspClient.h"
#include "core/lsp/LspText.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QSet>

class Editor;
class Host;
class TextBox;
class QTimer;

// The frame's language servers: one client per server and root folder,
// started the first time a document of its language is opened or activated,
// and the documents each is sent, kept in step edit by edit. It lives as a
// child of the frame window and follows the frame's document signals.
class LanguageServers : public QObject
{
    Q_OBJECT

public:
    explicit LanguageServers(Host &host, QObject *parent);
    ~LanguageServers() override;

    // The frame's instance, made the first time.
    static LanguageServers &of(Host &host);

    // The client holding `editor`'s document and its URI, once the server
    // runs; nullptr when no server serves the document.
    LspClient *clientFor(const Editor &editor);
    QString uriOf(const Editor &editor) const;
    // Sends the edits made since the last change notification, so that a
    // request that follows sees the text as it stands.
    void flush(const Editor &editor);
    // The version of the document the server was last sent.
    int versionOf(const Editor &editor) const;
    const LspText *textOf(const Editor &editor) const;
    // The server's symbols of the document as last asked (after each pause
    // in typing), for Go to Symbol; empty without a server that lists them.
    QList<DocumentSymbol> symbolsOf(const Editor &editor) const;

    QList<LspClient *> clients() const;
    // What the settings file said was wrong, if anything.
    const QString &settingsError() const { return m_settings.error; }
    // The latest diagnostics by URI, for the problems dock.
    const QHash<QString, QJsonArray> &diagnostics() const { return m_diagnostics; }

signals:
    void clientsChanged();
    void diagnosticsChanged(const QString &uri);

private slots:
    void activeEditorChanged();
    void documentBound(int slot);
    void documentClosed(int slot);

private:
    struct Document
    {
        QPointer<LspClient> client;
        QString uri;
        QString languageId;
        int version = 0;
        LspText text;
        QJsonArray pending;
        // The whole text was replaced (a reload): sent whole, not as ranges.
        bool whole = false;
        QList<QMetaObject::Connection> connections;
        QList<DocumentSymbol> symbols;
        QPointer<QTimer> symbolsTimer;
    };

    void follow(Editor &editor);
    void forget(int slot);
    LspClient *clientFor(const QString &languageId, const QString &path);
    void open(Document &document);
    void modified(int slot, long position, long inserted, qsizetype removedBytes);
    void sendChanges(int slot);
    void askSymbols(int slot);
    void serverFailed(LspClient &client, const QString &message);
    void serverNotification(LspClient &client, const QString &method, const QJsonValue &params);
    // Puts the server's problems for the document in the Problems dock.
    void setProblems(LspClient &client, int slot, const QList<Problem> &problems);

    Host &m_host;
    LspServerSettings m_settings;
    QHash<QString, LspClient *> m_clients;
    QHash<int, Document> m_documents;
    QHash<QString, QJsonArray> m_diagnostics;
    // The languages the user was told have no server: told once a run.
    QSet<QString> m_toldMissing;
    QSet<int> m_toldTooLarge;
};

// Starts following the frame's documents.
void startLanguageServers(Host &host);

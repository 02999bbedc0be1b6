/*
 * Connects open editors to language servers and keeps each server's copy of a document in step
 * with its text box. The frame's editor signals lead to follow, which picks a client per server
 * name and root folder, records a Document for the slot, and hooks the text box's modified,
 * changed and loaded signals. Modifications are gathered as pending incremental changes, or marked
 * for a whole-text resend. Each changed signal sends them as one didChange with a new version, and
 * a pause timer then asks for document symbols. Diagnostics a server publishes become problems in
 * the problems dock, and forget undoes all of this for a slot.
 */
#include "commands/lsp/LanguageServers.h"

#include "commands/lsp/LspEditorAids.h"
#include "commands/problems/ProblemsDock.h"

#include "core/lsp/LspProtocol.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// A pause in typing this long, and the server is asked for the symbols again.
constexpr int kSymbolsPauseMs = 300;

const QString kTextDocument = QStringLiteral("textDocument");

// Display names for status messages and problems; any other identifier is shown as it is.
QString languageName(const QString &languageId)
{
    if (languageId == u"html")
        return QStringLiteral("HTML");
    if (languageId == u"css")
        return QStringLiteral("CSS");
    if (languageId == u"php")
        return QStringLiteral("PHP");
    if (languageId == u"javascript")
        return QStringLiteral("JavaScript");
    return languageId;
}

} // namespace

// Server settings are read once, here. The frame's signals are connected by their string
// signatures, so a mismatch in name or arguments shows only at run time, as a connection that is
// never made.
LanguageServers::LanguageServers(Host &host, QObject *parent)
    : QObject(parent), m_host(host), m_settings(readLspServerSettings(lspServerSettingsPath()))
{
    // The object name is how of finds this instance again among the frame's children.
    setObjectName(QStringLiteral("languageServers"));
    QWidget *frame = host.frameWindow();
    connect(frame, SIGNAL(activeEditorChanged()), this, SLOT(activeEditorChanged()));
    connect(frame, SIGNAL(documentBound(int)), this, SLOT(documentBound(int)));
    connect(frame, SIGNAL(documentClosed(int)), this, SLOT(documentClosed(int)));
    if (!m_settings.error.isEmpty()) {
        // Once the frame has its status bar.
        QTimer::singleShot(0, this, [this] {
            m_host.showStatusMessage(QStringLiteral("Language servers: %1; the default servers are used.")
                                         .arg(m_settings.error));
        });
    }
}

// Each document's text-box connections are broken explicitly, before the members their lambdas
// reach are destroyed.
LanguageServers::~LanguageServers()
{
    for (Document &document : m_documents)
        for (const QMetaObject::Connection &connection : std::as_const(document.connections))
            disconnect(connection);
}

// Looks for the single instance as a direct child of the frame, or creates one with the frame as
// its parent. The frame therefore owns it, and every later call returns the same object.
LanguageServers &LanguageServers::of(Host &host)
{
    QWidget *frame = host.frameWindow();
    if (auto *servers = frame->findChild<LanguageServers *>(QStringLiteral("languageServers"),
                                                            Qt::FindDirectChildrenOnly))
        return *servers;
    return *new LanguageServers(host, frame);
}

void startLanguageServers(Host &host)
{
    // Called only for the effect of creating the instance and its signal connections.
    LanguageServers::of(host);
}

QList<LspClient *> LanguageServers::clients() const
{
    return m_clients.values();
}

void LanguageServers::activeEditorChanged()
{
    // Calling follow again for an editor already followed under the same URI returns at once, so
    // repeated signals are harmless.
    if (Editor *editor = m_host.ActiveForm())
        follow(*editor);
}

void LanguageServers::documentBound(int slot)
{
    if (Editor *editor = m_host.existingEditor(slot))
        follow(*editor);
}

void LanguageServers::documentClosed(int slot)
{
    forget(slot);
}

// Keeps one client per server name and root folder, keyed as "name\nroot". For example, two files
// under one root share a client, while a file under another root gets a second client for the same
// server. Returns null when no server is configured for the language.
LspClient *LanguageServers::clientFor(const QString &languageId, const QString &path)
{
    const LspServerConfig *config = m_settings.forLanguage(languageId);
    if (!config)
        return nullptr;
    const QString root = lspRootFolder(path, m_host.siteFolder());
    const QString key = config->name + u'\n' + root;
    if (LspClient *client = m_clients.value(key))
        return client;
    auto *client = new LspClient(*config, root, this);
    m_clients.insert(key, client);
    // Once this client is ready, every document waiting on it is opened, asked for its symbols and
    // given the editor aids.
    connect(client, &LspClient::ready, this, [this, client] {
        for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
            if (it->client != client)
                continue;
            open(*it);
            askSymbols(it.key());
            // The completion triggers are known now.
            if (Editor *editor = m_host.existingEditor(it.key()))
                attachLspEditorAids(*this, *editor);
        }
    });
    connect(client, &LspClient::failed, this, [this, client](const QString &message) { serverFailed(*client, message); });
    connect(client, &LspClient::notification, this, [this, client](const QString &method, const QJsonValue &params) {
        serverNotification(*client, method, params);
    });
    connect(client, &LspClient::stateChanged, this, [this, client](LspClient::State state) {
        // A server that stopped or crashed takes its problems with it; once
        // back, it publishes them again for the documents it is sent.
        if (state != LspClient::State::Running) {
            for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
                if (it->client == client)
                    setProblems(*client, it.key(), {});
            }
        }
        // This is emitted on every state change, not only on stops.
        emit clientsChanged();
    });
    client->start();
    emit clientsChanged();
    return client;
}

// Failures other than a missing command are shown each time they happen. A missing command is
// reported once per language in a run, through m_toldMissing, so further documents of that
// language stay quiet.
void LanguageServers::serverFailed(LspClient &client, const QString &message)
{
    if (client.state() != LspClient::State::Missing) {
        m_host.showStatusMessage(message);
        return;
    }
    for (const QString &language : client.config().languages) {
        if (m_toldMissing.contains(language))
            continue;
        m_toldMissing.insert(language);
        m_host.showStatusMessage(
            QStringLiteral("No %1 language server: the command \"%2\" was not found. Install it with: %3")
                .arg(languageName(language), client.config().command,
                     client.config().install.isEmpty() ? QStringLiteral("(see its documentation)")
                                                       : client.config().install));
    }
}

void LanguageServers::serverNotification(LspClient &client, const QString &method, const QJsonValue &params)
{
    // Only diagnostics are handled; any other notification is ignored.
    if (method != u"textDocument/publishDiagnostics")
        return;
    const QString uri = params[QStringLiteral("uri")].toString();
    // The raw diagnostics are kept per URI and replace the previous report for it, even when no
    // followed document takes them.
    m_diagnostics.insert(uri, params[QStringLiteral("diagnostics")].toArray());
    const QList<LspDiagnostic> diagnostics = lspDiagnostics(params);
    // A report on an older text than the server has since been sent would
    // mark the wrong places; the server reports on the newer one too.
    const int version = params[QStringLiteral("version")].toInt(-1);
    // Several slots may show the same URI. Each matching slot gets the problems, built with the
    // file path of its own editor.
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        const Editor *editor = m_host.existingEditor(it.key());
        if (it->client != &client || it->uri != uri || !editor || (version >= 0 && version < it->version))
            continue;
        QList<Problem> problems;
        for (const LspDiagnostic &diagnostic : diagnostics)
            problems << lspProblem(diagnostic, editor->FilePath, languageName(it->languageId));
        setProblems(client, it.key(), problems);
    }
    emit diagnosticsChanged(uri);
}

void LanguageServers::setProblems(LspClient &client, int slot, const QList<Problem> &problems)
{
    // Squiggles are expected as soon as a server finds something, so its
    // first problems make the dock (hidden), which then checks the
    // documents too: from then on the list and the marks hold every source.
    QWidget *frame = m_host.frameWindow();
    ProblemsDock *dock = frame->findChild<ProblemsDock *>(QStringLiteral("problemsDock"), Qt::FindDirectChildrenOnly);
    // Clearing problems before any dock exists has nothing to clear, so no dock is created for it.
    if (!dock && problems.isEmpty())
        return;
    if (!dock)
        dock = &problemsDock(m_host);
    // The source is "server:" plus the server's name, so each server's list replaces only its own
    // earlier list for that slot.
    dock->setProblems(QStringLiteral("server:") + client.config().name, slot, problems);
}

void LanguageServers::follow(Editor &editor)
{
    // Editors without a file path, or without a text box, are not followed.
    if (editor.FilePath.isEmpty() || !editor.Text1)
        return;
    const QString languageId = lspLanguageId(editor.FilePath);
    const QString uri = QUrl::fromLocalFile(QFileInfo(editor.FilePath).absoluteFilePath()).toString();
    const int slot = editor.slot();
    // The same slot under the same URI is already followed. A different URI means the old document
    // is forgotten first.
    if (auto it = m_documents.constFind(slot); it != m_documents.cend()) {
        if (it->uri == uri)
            return;
        forget(slot);
    }
    // A file with no language identifier, or with no configured server, is left unfollowed, even
    // after its old record was forgotten.
    if (languageId.isEmpty() || !m_settings.forLanguage(languageId))
        return;
    TextBox *box = editor.Text1;
    // Scintilla's length is the text's UTF-8 size.
    if (box->length() > kLspMaxDocumentBytes) {
        // The note is given once per slot, until forget clears the mark.
        if (!m_toldTooLarge.contains(slot)) {
            m_toldTooLarge.insert(slot);
            // After the open, whose own "Opening" note clears the status bar.
            const QString note = QStringLiteral("%1 is larger than %2 MB: it is not sent to the language server.")
                                     .arg(QDir::toNativeSeparators(editor.FilePath))
                                     .arg(kLspMaxDocumentBytes / (1024 * 1024));
            QTimer::singleShot(0, this, [this, note] { m_host.showStatusMessage(note); });
        }
        return;
    }
    LspClient *client = clientFor(languageId, editor.FilePath);
    // Creates the slot's record. Its text is the server's copy, on which later edits are replayed.
    Document &document = m_documents[slot];
    document.client = client;
    document.uri = uri;
    document.languageId = languageId;
    document.text = LspText(box->Text());
    document.connections << connect(box, &TextBox::modified, this, [this, slot](const TextBox::Modification &change) {
        // The removed text arrives as UTF-8 bytes; the replay needs its length in UTF-16 units.
        modified(slot, change.position, change.inserted, QString::fromUtf8(change.removed).size());
    });
    document.connections << connect(box, &TextBox::changed, this, [this, slot] { sendChanges(slot); });
    document.connections << connect(box, &TextBox::loaded, this, [this, slot] {
        // A loaded text is marked for a whole resend, and that resend is made at once.
        m_documents[slot].whole = true;
        sendChanges(slot);
    });
    attachLspEditorAids(*this, editor);
    // A client that is not yet running gets the document from its ready handler instead.
    if (client->state() == LspClient::State::Running) {
        open(document);
        askSymbols(slot);
    }
}

// didOpen sends the whole current copy, so pending changes and the whole-text mark are dropped
// first. Each open takes the next version number, so a reopen after a restart never repeats a
// version already sent.
void LanguageServers::open(Document &document)
{
    document.pending = {};
    document.whole = false;
    document.client->notify(QStringLiteral("textDocument/didOpen"),
                            QJsonObject{{kTextDocument, QJsonObject{{QStringLiteral("uri"), document.uri},
                                                                    {QStringLiteral("languageId"), document.languageId},
                                                                    {QStringLiteral("version"), ++document.version},
                                                                    {QStringLiteral("text"), document.text.text()}}}});
}

void LanguageServers::forget(int slot)
{
    const auto it = m_documents.find(slot);
    // The too-large mark is cleared even for a slot that was never followed, so a later follow may
    // tell again.
    m_toldTooLarge.remove(slot);
    if (it == m_documents.end())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(it->connections))
        disconnect(connection);
    // Deleting the timer also stops a symbols request still waiting on the pause.
    delete it->symbolsTimer;
    if (it->client)
        setProblems(*it->client, slot, {});
    // didClose is sent only to a running server.
    if (it->client && it->client->state() == LspClient::State::Running)
        it->client->notify(QStringLiteral("textDocument/didClose"),
                           QJsonObject{{kTextDocument, QJsonObject{{QStringLiteral("uri"), it->uri}}}});
    m_documents.erase(it);
}

// Replays one text-box modification on the document's copy and queues it as an incremental change.
// Positions arrive as Scintilla bytes and are turned into UTF-16 indices. While the document is
// marked whole, modifications are not recorded, because sendChanges will send the full text.
void LanguageServers::modified(int slot, long position, long inserted, qsizetype removedUnits)
{
    Document &document = m_documents[slot];
    const Editor *editor = m_host.existingEditor(slot);
    if (document.whole || !editor)
        return;
    TextBox *box = editor->Text1;
    // A text put in whole (opening, reloading) is sent whole, once it is in.
    if (inserted > 0 && position == 0 && inserted == box->length()) {
        document.whole = true;
        return;
    }
    const int start = box->textIndex(position);
    // Inserted text is read back from the box, which already holds it; a removal carries only its
    // length.
    if (inserted > 0) {
        const int end = box->textIndex(position + inserted);
        // The change record that replace returns is queued as one content change.
        document.pending << document.text.replace(start, 0, box->textMid(start, end - start));
    } else {
        document.pending << document.text.replace(start, int(removedUnits), QString());
    }
}

void LanguageServers::sendChanges(int slot)
{
    const auto it = m_documents.find(slot);
    const Editor *editor = m_host.existingEditor(slot);
    if (it == m_documents.end() || !editor)
        return;
    Document &document = *it;
    // A whole resend rebuilds the copy from the box and replaces the queue with one change that
    // carries only the text. Under the protocol, a change with no range replaces the whole
    // document.
    if (document.whole) {
        document.text = LspText(editor->Text1->Text());
        document.pending = {QJsonObject{{QStringLiteral("text"), document.text.text()}}};
        document.whole = false;
    }
    if (document.pending.isEmpty())
        return;
    // Before the server is ready the text is kept; didOpen sends it whole.
    if (document.client && document.client->state() == LspClient::State::Running)
        document.client->notify(QStringLiteral("textDocument/didChange"),
                                QJsonObject{{kTextDocument, QJsonObject{{QStringLiteral("uri"), document.uri},
                                                                        {QStringLiteral("version"), ++document.version}}},
                                            {QStringLiteral("contentChanges"), document.pending}});
    document.pending = {};
    // The pause timer is made once per document and restarted on every send, so symbols are asked
    // for 300 ms after the last change.
    if (!document.symbolsTimer) {
        document.symbolsTimer = new QTimer(this);
        document.symbolsTimer->setSingleShot(true);
        connect(document.symbolsTimer, &QTimer::timeout, this, [this, slot] { askSymbols(slot); });
    }
    document.symbolsTimer->start(kSymbolsPauseMs);
}

// Asks only a running server that declares documentSymbolProvider. The provider may be true or an
// options object; only a missing or false value counts as no. The version at the time of asking is
// kept, so the answer can be checked against it.
void LanguageServers::askSymbols(int slot)
{
    const auto it = m_documents.find(slot);
    if (it == m_documents.end() || !it->client || it->client->state() != LspClient::State::Running)
        return;
    const QJsonValue provider = it->client->capabilities()[QStringLiteral("documentSymbolProvider")];
    if (provider.isUndefined() || provider == QJsonValue(false))
        return;
    const int version = it->version;
    it->client->request(QStringLiteral("textDocument/documentSymbol"),
                        QJsonObject{{kTextDocument, QJsonObject{{QStringLiteral("uri"), it->uri}}}}, this,
                        [this, slot, version](const QJsonValue &result, const QString &error) {
                            const auto document = m_documents.find(slot);
                            // An answer about an older text would put symbols on wrong lines.
                            if (!error.isEmpty() || document == m_documents.end() || document->version != version)
                                return;
                            // Symbol positions are worked out against the document's copy of the
                            // text.
                            document->symbols = lspDocumentSymbols(result, document->text);
                        });
}

// Returns a client only while it is running, so callers get null for a server that is starting,
// stopped or missing.
LspClient *LanguageServers::clientFor(const Editor &editor)
{
    const auto it = m_documents.constFind(editor.slot());
    if (it == m_documents.cend() || !it->client || it->client->state() != LspClient::State::Running)
        return nullptr;
    return it->client;
}

QString LanguageServers::uriOf(const Editor &editor) const
{
    // value gives an empty default record for a slot that is not followed, so the URI is empty
    // then.
    return m_documents.value(editor.slot()).uri;
}

// Sends any pending changes now, so that a request made next refers to the current text.
void LanguageServers::flush(const Editor &editor)
{
    sendChanges(editor.slot());
}

int LanguageServers::versionOf(const Editor &editor) const
{
    const auto it = m_documents.constFind(editor.slot());
    // Returns 0 for a slot that is not followed.
    return it == m_documents.cend() ? 0 : it->version;
}

const LspText *LanguageServers::textOf(const Editor &editor) const
{
    const auto it = m_documents.constFind(editor.slot());
    // Null for a slot that is not followed. The pointer points into m_documents, so it holds only
    // until that map next changes.
    return it == m_documents.cend() ? nullptr : &it->text;
}

QList<DocumentSymbol> LanguageServers::symbolsOf(const Editor &editor) const
{
    // Empty for a slot that is not followed, or before any answer has been taken.
    return m_documents.value(editor.slot()).symbols;
}

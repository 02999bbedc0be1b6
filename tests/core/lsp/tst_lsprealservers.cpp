/*
 * Runs the language servers installed under the peers folder against small pages and checks each
 * answer. serverWith writes a page into the shared temporary folder, starts an LspClient there,
 * waits for it to be ready and opens the page. It records the page's URI in m_uri, which later
 * requests and the diagnostics filter read. ask turns the client's callback-style request into a
 * blocking call by running the event loop until the callback fires or a deadline passes. answers
 * checks completion, hover, definition and rename results through the protocol helpers, and
 * diagnostics waits for a publishDiagnostics notification about the opened page.
 */
#include "core/lsp/LspClient.h"
#include "core/lsp/LspProtocol.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Against the servers web developers install, from tests/peers (pinned in
// its package.json; scripts/install-deps.sh installs them): each feature on
// a small page, each answer bounded in time.
class tst_LspRealServers : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void diagnostics_data();
    void diagnostics();

private:
    // A running server with `text` open as `name`; nullptr after a failure.
    std::unique_ptr<LspClient> serverWith(const QString &server, const QString &name, const QString &text);
    // Returns the request's result, or the error text as a JSON string when the server reports an
    // error, or a null value if no callback arrives within kAnswerMs plus one second.
    QJsonValue ask(LspClient &client, const QString &method, const QJsonObject &params);

    // One folder for the whole test object, also used as the workspace root; each data row writes
    // its page under a distinct name, so rows do not overwrite each other's files.
    QTemporaryDir m_root;
    // URI of the page most recently written by serverWith. It is set before the client starts, and
    // the diagnostics filter compares against it.
    QString m_uri;
};

namespace {

// A cold server indexes before its first answer: generous on a loaded machine.
constexpr int kStartMs = 30000;
// The client's own request timeout, and the base of ask's wait, which runs one second longer.
constexpr int kAnswerMs = 20000;

// Commands resolve inside the peers folder's node_modules/.bin, not through PATH, so the pinned
// versions are the ones under test.
const QString kPeersBin = QStringLiteral(QUILLET_PEERS "/node_modules/.bin/");

// Returns an empty string for a server name that no default entry has.
QString commandOf(const QString &server)
{
    for (const LspServerConfig &config : defaultLspServers())
        if (config.name == server)
            return config.command;
    return {};
}

// Builds the position parameters shared by the requests: the document URI plus a zero-based line
// and character.
QJsonObject at(const QString &uri, int line, int character)
{
    return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
            {QStringLiteral("position"), LspText::json({line, character})}};
}

} // namespace

std::unique_ptr<LspClient> tst_LspRealServers::serverWith(const QString &server, const QString &name,
                                                          const QString &text)
{
    // The config starts as the named default, with its arguments and languages; only the command
    // is moved into the peers folder. An unknown name leaves a default-constructed config.
    LspServerConfig config;
    for (const LspServerConfig &known : defaultLspServers())
        if (known.name == server)
            config = known;
    config.command = kPeersBin + commandOf(server);
    // A missing peer yields nullptr and a warning, and the caller's QVERIFY2 message points at
    // that warning.
    if (!QFileInfo(config.command).isExecutable()) {
        qWarning("%s is missing: run scripts/install-deps.sh to install the test peers.", qPrintable(config.command));
        return nullptr;
    }
    // The page is written to disk under the workspace root, and its absolute path gives the URI
    // that every later request uses.
    const QString path = m_root.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(text.toUtf8());
    file.close();
    m_uri = lspUri(path);

    auto client = std::make_unique<LspClient>(config, m_root.path());
    client->setRequestTimeout(kAnswerMs);
    // The spy exists before start(), so a ready signal emitted during start is still counted.
    QSignalSpy ready(client.get(), &LspClient::ready);
    client->start();
    // A server that is not ready within kStartMs yields nullptr, like a missing peer.
    if (!ready.wait(kStartMs))
        return nullptr;
    // didOpen is sent only after ready. languageId is the config's first language, or an empty
    // string if the list is empty.
    client->notify(QStringLiteral("textDocument/didOpen"),
                   QJsonObject{{QStringLiteral("textDocument"),
                                QJsonObject{{QStringLiteral("uri"), m_uri},
                                            {QStringLiteral("languageId"), config.languages.value(0)},
                                            {QStringLiteral("version"), 1},
                                            {QStringLiteral("text"), text}}}});
    return client;
}

QJsonValue tst_LspRealServers::ask(LspClient &client, const QString &method, const QJsonObject &params)
{
    bool done = false;
    QJsonValue answer;
    client.request(method, params, nullptr, [&](const QJsonValue &result, const QString &error) {
        done = true;
        answer = error.isEmpty() ? result : QJsonValue(error);
    });
    // The extra second over kAnswerMs lets the client's own request timeout, set in serverWith,
    // act first.
    QDeadlineTimer deadline(kAnswerMs + 1000);
    // qWait runs the event loop, which is what delivers the server's reply and so the callback.
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return answer;
}

void tst_LspRealServers::answers_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");
    // completion: a label; hover: words of the text; definition: "line:character"
    // (intelephense points at the whole declaration, the others at the name);
    // rename (to "welcome"): the text after.
    QTest::addColumn<QString>("expected");

    const QString js = QStringLiteral("function greet(name) {\n  return name;\n}\ngreet('a');\n");
    // Intelephense renames only with a paid licence: no rename row for PHP.
    const QString php = QStringLiteral("<?php\nfunction total($a) { return $a; }\necho total(1);\n");
    // "<html><body><di" is 15 characters long, so character 15 is the end of the text, right after
    // the partial name.
    QTest::newRow("html: element") << "html" << "a.html" << "<html><body><di" << "textDocument/completion" << 0 << 15 << "div";
    // Character 16 is just past "backgr", inside the quotes of the style attribute.
    QTest::newRow("html: css in style=\"\"") << "html" << "b.html" << "<p style=\"backgr\"></p>" << "textDocument/completion"
                                             << 0 << 16 << "background-color";
    QTest::newRow("css: property") << "css" << "a.css" << "p {\n  backgr\n}\n" << "textDocument/completion" << 1 << 8
                                   << "background-color";
    // Character 6 is inside "color".
    QTest::newRow("css: hover") << "css" << "b.css" << "p { color: red; }\n" << "textDocument/hover" << 0 << 6
                                << "color";
    QTest::newRow("js: hover") << "typescript" << "a.js" << js << "textDocument/hover" << 3 << 2 << "function greet";
    QTest::newRow("js: definition") << "typescript" << "b.js" << js << "textDocument/definition" << 3 << 2 << "0:9";
    QTest::newRow("js: rename") << "typescript" << "c.js" << js << "textDocument/rename" << 3 << 2
                                << "function welcome(name) {\n  return name;\n}\nwelcome('a');\n";
    QTest::newRow("php: definition") << "intelephense" << "a.php" << php << "textDocument/definition" << 2 << 6 << "1:0";
    QTest::newRow("php: hover") << "intelephense" << "b.php" << php << "textDocument/hover" << 2 << 6 << "total";
}

void tst_LspRealServers::answers()
{
    QFETCH(QString, server);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, method);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(QString, expected);

    auto client = serverWith(server, name, text);
    QVERIFY2(client, "the server did not start; see the warning above");
    QJsonObject params = at(m_uri, line, character);
    // A rename request needs the new name; each rename row expects "welcome" in place of the old
    // one.
    if (method.endsWith(u"rename"))
        params.insert(QStringLiteral("newName"), QStringLiteral("welcome"));
    const QJsonValue answer = ask(*client, method, params);
    // The answer is wrapped in an array because QJsonDocument holds only objects or arrays. It is
    // cut to 400 characters to keep failure messages short.
    const QString shown = QString::fromUtf8(QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact)).left(400);
    if (method.endsWith(u"completion")) {
        QStringList labels;
        for (const LspCompletion &item : lspCompletions(answer))
            labels << item.label;
        QVERIFY2(labels.contains(expected), qPrintable(shown));
    } else if (method.endsWith(u"hover")) {
        QVERIFY2(lspHoverText(answer).contains(expected), qPrintable(shown));
    } else if (method.endsWith(u"definition")) {
        // Only the first location is checked: its file must be the page itself, and its start must
        // match the "line:character" given in the row.
        const QList<LspLocation> found = lspLocations(answer);
        QVERIFY2(!found.isEmpty(), qPrintable(shown));
        QCOMPARE(QFileInfo(found.first().path).fileName(), name);
        QCOMPARE(QStringLiteral("%1:%2").arg(found.first().range.start.line).arg(found.first().range.start.character),
                 expected);
    } else {
        // A rename must touch exactly one file, and applying its edits to the original text must
        // give the expected text.
        const auto files = lspWorkspaceEdit(answer);
        QVERIFY2(files.size() == 1, qPrintable(shown));
        QCOMPARE(lspApplyEdits(text, files.begin().value()), expected);
    }
    // Stops the server and waits up to five seconds until the client reports Stopped.
    client->stop();
    QTRY_COMPARE_WITH_TIMEOUT(client->state(), LspClient::State::Stopped, 5000);
}

void tst_LspRealServers::diagnostics_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    // In both rows the faulty text sits on the second line, and the expected line is 2, so the
    // diagnostic line checked here counts from one.
    QTest::newRow("css: unknown property") << "css" << "d.css" << "p {\n  colr: red;\n}\n" << 2 << "Unknown property";
    QTest::newRow("js: syntax") << "typescript" << "d.js" << "let a = 1;\nlet b = ;\n" << 2 << "Expression expected";
}

void tst_LspRealServers::diagnostics()
{
    QFETCH(QString, server);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, message);

    auto client = serverWith(server, name, text);
    QVERIFY2(client, "the server did not start; see the warning above");
    QList<LspDiagnostic> found;
    // Connected before any event loop runs after didOpen, so no notification can be delivered
    // ahead of this handler.
    connect(client.get(), &LspClient::notification, this, [&](const QString &method, const QJsonValue &params) {
        // Only diagnostics for this page count. Each publish replaces the whole list, so a later
        // empty publish would empty it again.
        if (method == u"textDocument/publishDiagnostics" && params[QStringLiteral("uri")].toString() == m_uri)
            found = lspDiagnostics(params);
    });
    // On timeout, the client's log is printed as the failure message.
    QTRY_VERIFY2_WITH_TIMEOUT(!found.isEmpty(), qPrintable(client->log().join(u'\n')), kAnswerMs);
    QCOMPARE(found.first().line, line);
    QVERIFY2(found.first().message.contains(message), qPrintable(found.first().message));
    QCOMPARE(QFileInfo(found.first().path).fileName(), name);
}

QTEST_GUILESS_MAIN(tst_LspRealServers)
#include "tst_lsprealservers.moc"

/*
 * Drives LspClient against a Python script run with python3, covering the handshake, requests and
 * notifications, incremental text sync, logging of malformed output and server errors, request
 * timeouts with cancellation, restart after a crash, giving up after repeated start-up crashes, a
 * missing command, clean shutdown and dropped handlers. client builds a config and starts a client
 * rooted at a temporary directory. ask sends a request and runs the event loop until its handler
 * fires or a deadline passes, so each test reads answers one after another. Requests under test/
 * make the script show the behaviour each test provokes.
 */
#include "core/lsp/LspClient.h"
#include "core/lsp/LspText.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// Against tests/data/lsp/fake-server.py, which answers scripted test/*
// requests with the faults a real server may show.
class tst_LspClient : public QObject
{
    Q_OBJECT

private slots:
    void handshakeAndAnswer();
    void incrementalChangesReachTheServer();
    void faultyOutputIsSkippedAndLogged_data();
    void faultyOutputIsSkippedAndLogged();
    void unknownServerRequestGetsMethodNotFound();
    void serverErrorsAreLogged();
    void hugeAnswerArrives();
    void slowRequestIsCancelled();
    void crashedServerIsRestarted();
    void serverCrashingAtStartIsGivenUp();
    void missingCommand();
    void stopShutsDownCleanly();
    void handlerOfAGoneContextIsNotCalled();

private:
    // Returns a client that is already started; extraArgs go after the script path, so a test can
    // pass options to the script.
    std::unique_ptr<LspClient> client(const QStringList &extraArgs = {});
    // Sends a request and waits for its answer, bounded in time.
    struct Answer
    {
        // Set only by the handler, so ask can stop waiting and can tell a timeout from an answer
        // that is empty.
        bool done = false;
        QJsonValue result;
        QString error;
    };
    Answer ask(LspClient &client, const QString &method, const QJsonValue &params = {}, int timeoutMs = 5000);

    // Workspace root given to each client made here; one directory serves the whole test object.
    QTemporaryDir m_root;
};

std::unique_ptr<LspClient> tst_LspClient::client(const QStringList &extraArgs)
{
    // The command is python3 running the script under QUILLET_TEST_DATA, with extraArgs appended
    // to its arguments.
    LspServerConfig config{QStringLiteral("fake"), QStringLiteral("python3"),
                           QStringList{QStringLiteral(QUILLET_TEST_DATA "/lsp/fake-server.py")} + extraArgs,
                           {QStringLiteral("html")}, {}, QStringLiteral("pip install nothing")};
    auto made = std::make_unique<LspClient>(config, m_root.path());
    made->start();
    return made;
}

tst_LspClient::Answer tst_LspClient::ask(LspClient &client, const QString &method, const QJsonValue &params,
                                         int timeoutMs)
{
    // A shared_ptr keeps the handler's target alive if the client calls it after ask has already
    // returned on a timeout.
    auto answer = std::make_shared<Answer>();
    client.request(method, params, nullptr, [answer](const QJsonValue &result, const QString &error) {
        answer->done = true;
        answer->result = result;
        answer->error = error;
    });
    QDeadlineTimer deadline(timeoutMs);
    // qWait runs the event loop in 5 ms slices, which lets the client read the server's output and
    // call the handler.
    while (!answer->done && !deadline.hasExpired())
        QTest::qWait(5);
    // Marks a timeout in error, so a test that checks error.isEmpty() fails instead of passing on
    // a null result.
    if (!answer->done)
        answer->error = QStringLiteral("(no answer in the test's time)");
    return *answer;
}

void tst_LspClient::handshakeAndAnswer()
{
    auto server = client();
    QSignalSpy ready(server.get(), &LspClient::ready);
    // Asked before the handshake is over: held and sent after it.
    const Answer answer = ask(*server, QStringLiteral("test/echo"), QJsonObject{{QStringLiteral("n"), 7}});
    QVERIFY(answer.error.isEmpty());
    QCOMPARE(answer.result[QStringLiteral("params")][QStringLiteral("n")].toInt(), 7);
    // By the time the held request is answered, ready has fired exactly once.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(server->state(), LspClient::State::Running);
    QCOMPARE(server->serverVersion(), QStringLiteral("fake 1.0"));
    // 2 is the LSP value for incremental sync, which the next test's range changes depend on.
    QCOMPARE(server->capabilities()[QStringLiteral("textDocumentSync")].toInt(), 2);

    const Answer unknown = ask(*server, QStringLiteral("test/nothing"));
    QVERIFY(unknown.result.isNull());
    // -32601 is JSON-RPC's method-not-found code; it must appear in the error text while the
    // result stays null.
    QVERIFY2(unknown.error.contains(u"-32601"), qPrintable(unknown.error));
}

// Edits that split and join CR LF, lone CRs and surrogate pairs, sent as
// ranges: the server's copy matches the editor's text after each batch.
void tst_LspClient::incrementalChangesReachTheServer()
{
    auto server = client();
    const QString uri = QStringLiteral("file:///x.html");
    // Starts with CR LF, a surrogate pair and a lone CR, so the random edits below can land inside
    // each of them.
    LspText text(QStringLiteral("<p>\r\nA\U0001F600b\rc\n</p>"));
    server->notify(QStringLiteral("textDocument/didOpen"),
                   QJsonObject{{QStringLiteral("textDocument"),
                                QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("languageId"), QStringLiteral("html")},
                                            {QStringLiteral("version"), 1}, {QStringLiteral("text"), text.text()}}}});
    const QStringList pieces{QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                             QStringLiteral("\U0001F600"), QStringLiteral("xy"), QString()};
    // A fixed seed makes the same 200 edits, 20 batches of 10, run every time, so a failure can be
    // repeated.
    QRandomGenerator random(26);
    for (int batch = 0; batch < 20; ++batch) {
        QJsonArray changes;
        for (int i = 0; i < 10; ++i) {
            const int size = int(text.text().size());
            int start = random.bounded(size + 1);
            // Removes 0 to 3 code units and never goes past the end: with start equal to size,
            // qMin gives 0 and bounded(1) returns 0.
            int removed = random.bounded(qMin(3, size - start) + 1);
            // Whole surrogate pairs only, as the editor edits them.
            if (start > 0 && text.text().at(start).isLowSurrogate())
                --start, removed = qMin(removed + 1, size - start);
            // In the same way, an end that falls on a low half grows by one, so a removal never
            // leaves a lone low surrogate behind.
            if (start + removed < size && text.text().at(start + removed).isLowSurrogate())
                ++removed;
            // Each replace works on the text already changed by the earlier edits in this batch,
            // which matches LSP's rule that contentChanges apply in order.
            changes << text.replace(start, removed, pieces.at(random.bounded(int(pieces.size()))));
        }
        server->notify(QStringLiteral("textDocument/didChange"),
                       QJsonObject{{QStringLiteral("textDocument"),
                                    QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), batch + 2}}},
                                   {QStringLiteral("contentChanges"), changes}});
        // The server's copy is read back after every batch, so a wrong range fails in the batch
        // that made it.
        const Answer answer = ask(*server, QStringLiteral("test/text"), QJsonObject{{QStringLiteral("uri"), uri}});
        QCOMPARE(answer.result.toString(), text.text());
    }
}

void tst_LspClient::faultyOutputIsSkippedAndLogged_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("logged");

    QTest::newRow("garbage framing") << "test/garbage" << "after garbage"
                                     << QStringList{"not a message header: \"garbage"};
    // Two entries are expected: one for the body that is not a JSON object and one for an answer
    // whose id the client never sent.
    QTest::newRow("invalid JSON") << "test/invalidJson" << "after invalid"
                                  << QStringList{"not a JSON object", "answer to no request (id [999999])"};
}

void tst_LspClient::faultyOutputIsSkippedAndLogged()
{
    QFETCH(QString, method);
    QFETCH(QString, result);
    QFETCH(QStringList, logged);

    auto server = client();
    QSignalSpy notes(server.get(), &LspClient::notification);
    // The scripted noise comes before the answer, so getting the expected result at all shows the
    // client read past it.
    QCOMPARE(ask(*server, method).result.toString(), result);
    // How many reads the noise takes is up to the pipe; each piece is logged.
    const QString log = server->log().join(u'\n');
    for (const QString &line : logged)
        QVERIFY2(log.contains(line), qPrintable(log));
    // The client goes on reading what follows.
    QCOMPARE(ask(*server, QStringLiteral("test/echo")).result[QStringLiteral("params")].isNull(), true);
    QCOMPARE(server->state(), LspClient::State::Running);
    // For the garbage row one notification is expected; QTRY_COMPARE runs the event loop until it
    // arrives or times out.
    if (method == u"test/garbage")
        QTRY_COMPARE(notes.count(), 1);
}

void tst_LspClient::unknownServerRequestGetsMethodNotFound()
{
    auto server = client();
    const Answer answer = ask(*server, QStringLiteral("test/unknownRequest"));
    // The answer carries the client's reply to the script's request s1, with error code -32601.
    QCOMPARE(answer.result[QStringLiteral("id")].toString(), QStringLiteral("s1"));
    QCOMPARE(answer.result[QStringLiteral("error")][QStringLiteral("code")].toInt(), -32601);
    QVERIFY(server->log().last().contains(u"test/unknown"));
}

void tst_LspClient::serverErrorsAreLogged()
{
    auto server = client();
    QCOMPARE(ask(*server, QStringLiteral("test/logError")).error, QString());
    QCOMPARE(server->lastError(), QStringLiteral("Broken"));
    // Exactly one log entry, which ends with the message and the line after it.
    QCOMPARE(server->log().size(), 1);
    QVERIFY(server->log().at(0).endsWith(u"The server reports: Broken\n  at x"));
}

void tst_LspClient::hugeAnswerArrives()
{
    auto server = client();
    // A 20 MiB body with a 20 s deadline instead of 5 s, so a message far larger than one pipe
    // read has to be assembled.
    const int size = 20 * 1024 * 1024;
    const Answer answer = ask(*server, QStringLiteral("test/huge"), QJsonObject{{QStringLiteral("size"), size}}, 20000);
    QCOMPARE(answer.result.toString().size(), size);
}

void tst_LspClient::slowRequestIsCancelled()
{
    auto server = client();
    // 300 ms, well below ask's 5 s, so the client's own timeout produces the answer.
    server->setRequestTimeout(300);
    QSignalSpy notes(server.get(), &LspClient::notification);
    const Answer answer = ask(*server, QStringLiteral("test/slow"));
    QVERIFY(answer.result.isNull());
    QVERIFY2(answer.error.contains(u"no answer"), qPrintable(answer.error));
    // The server was told with $/cancelRequest, which it echoes.
    QTRY_COMPARE(notes.count(), 1);
    // The notification's first argument is the method name the script sent back.
    QCOMPARE(notes.at(0).at(0).toString(), QStringLiteral("test/cancelled"));
    QVERIFY(server->log().last().contains(u"Cancelled test/slow"));
}

void tst_LspClient::crashedServerIsRestarted()
{
    auto server = client();
    QSignalSpy ready(server.get(), &LspClient::ready);
    // Waiting for ready first makes firstPid belong to the process that finished its handshake.
    QTRY_COMPARE(ready.count(), 1);
    const qint64 firstPid = server->processId();
    const Answer answer = ask(*server, QStringLiteral("test/crash"));
    QVERIFY2(answer.error.contains(u"exited with code 5"), qPrintable(answer.error));
    // The restart is awaited for up to 5 s; ready firing a second time marks the new process's
    // handshake.
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, 5000);
    QVERIFY(server->processId() != firstPid);
    QCOMPARE(server->lastError(), QStringLiteral("The server exited with code 5."));
    QCOMPARE(ask(*server, QStringLiteral("test/echo")).error, QString());
}

void tst_LspClient::serverCrashingAtStartIsGivenUp()
{
    auto server = client({QStringLiteral("crash-at-start")});
    QSignalSpy failed(server.get(), &LspClient::failed);
    // Up to 10 s for four failed starts to run their course.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(server->state(), LspClient::State::Stopped);
    QVERIFY2(failed.at(0).at(0).toString().contains(u"stopped 4 times in 3 minutes"),
             qPrintable(failed.at(0).at(0).toString()));
    // One log entry for each stop, matching the 4 in the message.
    QCOMPARE(server->log().size(), 4);
    // Given up: asking is answered at once with why.
    QVERIFY(ask(*server, QStringLiteral("test/echo")).error.contains(u"stopped"));
}

void tst_LspClient::missingCommand()
{
    LspServerConfig config{QStringLiteral("none"), QStringLiteral("quillet-no-such-server"), {}, {}, {}, {}};
    LspClient server(config, m_root.path());
    QSignalSpy failed(&server, &LspClient::failed);
    server.start();
    // failed is emitted within start() itself, so the count is checked without waiting.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(server.state(), LspClient::State::Missing);
    QVERIFY(failed.at(0).at(0).toString().contains(u"\"quillet-no-such-server\""));
    QCOMPARE(ask(server, QStringLiteral("x")).error, QStringLiteral("the server is not installed"));
}

void tst_LspClient::stopShutsDownCleanly()
{
    auto server = client();
    QCOMPARE(ask(*server, QStringLiteral("test/echo")).error, QString());
    QSignalSpy states(server.get(), &LspClient::stateChanged);
    server->stop();
    QTRY_COMPARE(server->state(), LspClient::State::Stopped);
    // stop leads to two state changes before Stopped is reached.
    QCOMPARE(states.count(), 2);
    // A clean exit leaves nothing in the log, where a crash or kill would.
    QVERIFY2(server->log().isEmpty(), qPrintable(server->log().join(u'\n')));
}

void tst_LspClient::handlerOfAGoneContextIsNotCalled()
{
    auto server = client();
    bool called = false;
    auto context = std::make_unique<QObject>();
    // The handler captures called by reference; the test requires that it never runs once context
    // is deleted.
    server->request(QStringLiteral("test/echo"), {}, context.get(), [&](const QJsonValue &, const QString &) { called = true; });
    context.reset();
    // Waiting for a later echo gives the earlier request's answer time to arrive first.
    QCOMPARE(ask(*server, QStringLiteral("test/echo")).error, QString());
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(tst_LspClient)
#include "tst_lspclient.moc"

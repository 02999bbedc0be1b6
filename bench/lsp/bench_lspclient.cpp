// The language-server client's costs, each against a server on a pipe:
// - Request: a request to tests/data/lsp/fake-server.py answered at once,
//   timed on both sides of the pipe with one monotonic clock. The time
//   reported is the client's share: from request() to the server reading
//   the message, plus from the server writing the answer to the handler
//   running; "server_us" is the server's own time between the two.
// - Key: one typed character in the middle of a page just under the 5 MB
//   limit, as the editor reports it to the client (the line table updated,
//   didChange built and written to the pipe): what a server adds to a key.
// - Completion: the HTML server from tests/peers, on a 1 MB page, from the
//   request to the parsed list, after one warm-up request.
//
//   bench_lspclient --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/lsp/LspClient.h"
#include "core/lsp/LspProtocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::unique_ptr<LspClient> started(const LspServerConfig &config, const QString &root)
{
    auto client = std::make_unique<LspClient>(config, root);
    client->setRequestTimeout(60000);
    QSignalSpy ready(client.get(), &LspClient::ready);
    client->start();
    if (!ready.wait(60000))
        return nullptr;
    return client;
}

// Runs the event loop until `done`.
void until(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

LspServerConfig fakeServer()
{
    return {QStringLiteral("fake"), QStringLiteral("python3"),
            {QStringLiteral(QUILLET_TEST_DATA "/lsp/fake-server.py")}, {QStringLiteral("html")}, {}, {}};
}

void Request(benchmark::State &state)
{
    QTemporaryDir root;
    auto client = started(fakeServer(), root.path());
    if (!client) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    double serverUs = 0;
    for (auto _ : state) {
        bool done = false;
        qint64 received = 0;
        qint64 sent = 0;
        qint64 handled = 0;
        const qint64 asked = monotonicNs();
        client->request(QStringLiteral("test/echo"), QJsonObject{{QStringLiteral("n"), 1}}, nullptr,
                        [&](const QJsonValue &result, const QString &) {
                            handled = monotonicNs();
                            received = qint64(result[QStringLiteral("received")].toDouble());
                            sent = qint64(result[QStringLiteral("sent")].toDouble());
                            done = true;
                        });
        until(done);
        state.SetIterationTime(double((received - asked) + (handled - sent)) / 1e9);
        serverUs += double(sent - received) / 1e3;
    }
    state.counters["server_us"] = serverUs / double(state.iterations());
}

void Key(benchmark::State &state)
{
    QTemporaryDir root;
    auto client = started(fakeServer(), root.path());
    if (!client) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    const QString line = QStringLiteral("<p class=\"body\">Gr\u00fc\u00dfe aus M\u00fcnchen, lorem ipsum dolor.</p>\r\n");
    LspText text(line.repeated(int(kLspMaxDocumentBytes / line.toUtf8().size()) - 1));
    const QString uri = QStringLiteral("file:///bench.html");
    client->notify(QStringLiteral("textDocument/didOpen"),
                   QJsonObject{{QStringLiteral("textDocument"),
                                QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("languageId"), QStringLiteral("html")},
                                            {QStringLiteral("version"), 1}, {QStringLiteral("text"), text.text()}}}});
    int caret = int(text.text().size() / 2);
    int version = 1;
    for (auto _ : state) {
        const QJsonObject change = text.replace(caret++, 0, QStringLiteral("x"));
        client->notify(QStringLiteral("textDocument/didChange"),
                       QJsonObject{{QStringLiteral("textDocument"),
                                    QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), ++version}}},
                                   {QStringLiteral("contentChanges"), QJsonArray{change}}});
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void Completion(benchmark::State &state)
{
    LspServerConfig config = defaultLspServers().at(0);
    config.command = QStringLiteral(QUILLET_PEERS "/node_modules/.bin/") + config.command;
    if (!QFileInfo(config.command).isExecutable()) {
        state.SkipWithError("vscode-html-language-server is missing: run scripts/install-deps.sh");
        return;
    }
    QTemporaryDir root;
    auto client = started(config, root.path());
    if (!client) {
        state.SkipWithError("the HTML server did not start");
        return;
    }
    const QString row = QStringLiteral("<div class=\"row\"><p style=\"color: red\">Lorem ipsum dolor sit amet.</p></div>\n");
    QString page = QStringLiteral("<html><body>\n") + row.repeated(int(1000 * 1000 / row.size()));
    const int line = int(page.count(u'\n'));
    page += QStringLiteral("<di\n</body></html>\n");
    const QString uri = lspUri(root.filePath(QStringLiteral("page.html")));
    client->notify(QStringLiteral("textDocument/didOpen"),
                   QJsonObject{{QStringLiteral("textDocument"),
                                QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("languageId"), QStringLiteral("html")},
                                            {QStringLiteral("version"), 1}, {QStringLiteral("text"), page}}}});
    const QJsonObject params{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
                             {QStringLiteral("position"), LspText::json({line, 3})}};
    const auto ask = [&] {
        bool done = false;
        qsizetype items = 0;
        client->request(QStringLiteral("textDocument/completion"), params, nullptr,
                        [&](const QJsonValue &result, const QString &) {
                            items = lspCompletions(result).size();
                            done = true;
                        });
        until(done);
        return items;
    };
    if (ask() == 0) {
        state.SkipWithError("the HTML server offered nothing");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(ask());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(Request)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(Key)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(Completion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

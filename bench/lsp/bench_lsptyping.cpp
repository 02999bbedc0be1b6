// A character typed in the middle of an HTML page in the editor, timed from
// the key press until the key's events are processed: with the scripted
// server of tests/data/lsp attached ("server") and with none ("none"), on a
// page just under the 5 MB a server is sent and on a 10 MB page (not sent).
// What the server does with the change happens in its own process; what is
// timed is the editor's side: the change turned into a range and written to
// the pipe.
//
//   QT_QPA_PLATFORM=offscreen bench_lsptyping --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "app/CommandSets.h"
#include "commands/files/FileCommands.h"
#include "commands/lsp/LanguageServers.h"
#include "frame/frmMDI.h"
#include "host/Editor.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

void typeKey(benchmark::State &state, qsizetype bytes, bool server)
{
    QTemporaryDir dir;
    // The settings file is read when the frame starts.
    const QString settings = lspServerSettingsPath();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
        return state.SkipWithError("the settings file cannot be written");
    file.write(server ? QByteArray(R"({"servers": [{"name": "html", "command": "python3", "args": [")" QUILLET_TEST_DATA
                                   R"(/lsp/fake-server.py"], "languages": ["html"]}]})")
                      : QByteArray(R"({"servers": [{"name": "html", "command": "quillet-no-server", "languages": ["html"]}]})"));
    file.close();

    const QByteArray line = "<p class=\"body\">Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n";
    QFile page(dir.filePath(QStringLiteral("page.html")));
    if (!page.open(QIODevice::WriteOnly))
        return state.SkipWithError("the page cannot be written");
    page.write(line.repeated(bytes / line.size()));
    page.close();

    frmMDI frame{quilletCommandSets()};
    frame.load();
    frame.show();
    Editor *editor = ShowFileEditor(frame, page.fileName());
    if (!editor)
        return state.SkipWithError("the page did not open");
    LanguageServers &servers = LanguageServers::of(frame);
    QElapsedTimer wait;
    wait.start();
    while (server && bytes < kLspMaxDocumentBytes && !servers.clientFor(*editor) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (server && bytes < kLspMaxDocumentBytes && !servers.clientFor(*editor))
        return state.SkipWithError("the server did not start");
    TextBox *box = editor->Text1;
    box->setSelStart(box->textLength() / 2);
    box->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_X);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    frame.gEditorStates()[editor->slot()].Modified = false;
    frame.setModified(*editor, false);
}

constexpr qsizetype kUnderLimit = kLspMaxDocumentBytes - 100 * 1000;
constexpr qsizetype kTenMB = 10 * 1000 * 1000;

} // namespace

BENCHMARK_CAPTURE(typeKey, under5MB_none, kUnderLimit, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(typeKey, under5MB_server, kUnderLimit, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(typeKey, 10MB_none, kTenMB, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(typeKey, 10MB_server, kTenMB, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

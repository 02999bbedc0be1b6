// The live preview's costs, in the real web engine (run under Xvfb):
//  - first_show: View › Live Preview chosen in a running editor with a small
//    page until the page is loaded, the engine started on the way (once a
//    process, so it runs first and once), and the memory that adds: the
//    resident size of the editor and its engine processes, after less before;
//  - refresh_1MB: a 1 MB page refreshed after typing paused, timed from the
//    end of the pause (the dock's refresh) until the engine reports the page
//    loaded; the goal is 500 ms;
//  - serve_10MB: preparing a 10 MB page for the engine (its text taken,
//    source positions added, encoded); all but taking the text runs off the
//    window's thread;
//  - type_10MB_preview_open / _closed: one character typed in the middle of
//    a 10 MB HTML page, from the key press until it is processed and painted,
//    with the preview showing that page and without it.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1280x900x24" bench_preview \
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// (the sandbox switch only where it runs as root).

#include "app/CommandSets.h"
#include "commands/preview/PreviewDock.h"
#include "commands/preview/PreviewPage.h"
#include "commands/preview/PreviewScheme.h"
#include "core/preview/PreviewFiles.h"
#include "core/preview/PreviewSource.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "textbox/TextBox.h"
#include "ui/QtUiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kMB = 1000 * 1000;

// Paragraphs with a few umlauts and CR LF line ends, `size` characters.
QString makePage(qsizetype size)
{
    const QString line = QStringLiteral(
        "<p class=\"body\">Gr\u00fc\u00dfe aus M\u00fcnchen: <b>Lorem</b> ipsum dolor sit amet, "
        "consectetur adipiscing elit, sed do eiusmod tempor incididunt.</p>\r\n");
    QString page = QStringLiteral("<!DOCTYPE html>\r\n<html><head><title>Bench</title></head><body>\r\n");
    while (page.size() + line.size() + 20 <= size)
        page += line;
    page += QStringLiteral("</body></html>\r\n");
    return page;
}

// Resident kilobytes of a process and all it started (the engine's zygote
// and render processes), from /proc.
qint64 residentKB(const QString &pid)
{
    qint64 total = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                total += line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                total += residentKB(QString::fromLatin1(child.trimmed()));
        }
    }
    return total;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Setup
{
    QTemporaryDir dir;
    frmMDI frame{quilletCommandSets()};
    frmNotePad *editor = nullptr;
    PreviewDock *dock = nullptr;

    Setup(qsizetype size, bool preview)
    {
        frame.load();
        frame.resize(1280, 860);
        editor = frame.ActiveForm();
        editor->subWindow()->showMaximized();
        editor->FilePath = dir.filePath(QStringLiteral("page.html"));
        editor->Text1->setLanguage(DocumentLanguage::Html);
        editor->Text1->setText(makePage(size));
        if (!QTest::qWaitForWindowExposed(&frame))
            qFatal("the frame was never shown");
        if (preview) {
            dock = &showLivePreview(frame);
            if (!waitLoaded())
                qFatal("the preview never loaded");
        }
        editor->Text1->setFocus();
    }

    bool waitLoaded()
    {
        QSignalSpy loaded(dock->page(), &QWebEnginePage::loadFinished);
        return loaded.wait(30000);
    }
};

void first_show(benchmark::State &state)
{
    Setup s(20 * 1000, false);
    QCoreApplication::processEvents();
    const QString self = QString::number(QCoreApplication::applicationPid());
    const qint64 before = residentKB(self);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.dock = &showLivePreview(s.frame);
        if (!s.waitLoaded())
            state.SkipWithError("the page did not load");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["added_MB"] = double(residentKB(self) - before) / 1024;
}

void refresh_1MB(benchmark::State &state)
{
    Setup s(kMB, true);
    for (auto _ : state) {
        state.PauseTiming();
        s.editor->Text1->setSelStart(s.editor->Text1->textLength() / 2);
        s.editor->Text1->setSelText(QStringLiteral("x"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QSignalSpy loaded(s.dock->page(), &QWebEnginePage::loadFinished);
        s.dock->refresh();
        if (!loaded.wait(10000))
            state.SkipWithError("the page did not load");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void serve_10MB(benchmark::State &state)
{
    Setup s(10 * kMB, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(servedText(withSourcePositions(s.editor->Text1->Text())));
}

void typeKey(benchmark::State &state, bool preview)
{
    Setup s(10 * kMB, preview);
    TextBox *box = s.editor->Text1;
    box->setSelStart(int(box->Text().indexOf(u'\n', box->textLength() / 2) + 1));
    box->ensureCursorVisible();
    PaintCounter counter;
    box->viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_X);
        while (counter.paints == before && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    s.frame.gEditorStates()[1].Modified = false;
}

} // namespace

BENCHMARK(first_show)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(refresh_1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(serve_10MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(typeKey, type_10MB_preview_closed, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(typeKey, type_10MB_preview_open, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv)
{
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    registerPreviewScheme();
    QApplication app(argc, argv);
    QtUiServices services;
    setUiServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setUiServices(nullptr);
    return 0;
}

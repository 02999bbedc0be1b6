// Find in Files as the user runs it: the Find Results dock of a real frame,
// headless, searching FOLDER for a fixed string. For each run it prints the
// time from the start to the last result shown, and the longest gap between
// two turns of the event loop while the search ran: what a user would see
// as a frame that came late.
//
// Usage: bench_find_in_files FOLDER TEXT [RUNS]
// Output: one line a run, "seconds=S longest_frame_ms=F matches=M files=N".

#include "app/CommandSets.h"
#include "commands/editing/FindInFilesRun.h"
#include "commands/editing/FindResultsDock.h"
#include "frame/frmMDI.h"
#include "ui/QtUiServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER TEXT [RUNS]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QtUiServices services;
    setUiServices(&services);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 1;

    frmMDI frame{quilletCommandSets()};
    frame.load();
    auto *dock = new FindResultsDock(&frame);
    auto *findInFiles = new FindInFilesRun(frame, *dock);
    frame.showDock(*dock);
    FindInFilesRequest request;
    request.findText = text;
    request.folder = folder;
    request.patterns = splitFilePatterns(kDefaultFilePatterns);
    request.options.matchCase = true;
    const TextSearch search(text, request.options);

    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 lastTurn = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - lastTurn);
            lastTurn = now;
        });
        QEventLoop loop;
        QObject::connect(findInFiles, &FindInFilesRun::runFinished, &loop, &QEventLoop::quit);
        clock.start();
        ticker.start();
        findInFiles->run(request, search, ReplacementTemplate());
        loop.exec();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        ticker.stop();
        longestGap = std::max(longestGap, clock.elapsed() - lastTurn);
        std::printf("seconds=%.3f longest_frame_ms=%lld summary=\"%s\"\n", seconds, longestGap,
                    qPrintable(dock->lblSummary->text()));
        std::fflush(stdout);
    }
    setUiServices(nullptr);
    return 0;
}

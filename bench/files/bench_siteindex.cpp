// Quick Open's index of a site folder: from the start of the scan to the
// list being ready, and the longest the window's thread went without
// turning its event loop meanwhile, seen as the longest gap between the
// ticks of a 5 ms timer in that thread. The goals: ready within 1 s for
// 100,000 files in 5,000 folders, no gap above 50 ms.
//
//   bench/files/run_siteindex.sh BUILD_DIR     makes that folder, then runs
//   bench_siteindex --site DIR --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "commands/navigation/SiteIndex.h"
#include "core/files/FuzzyMatch.h"
#include "support/GuiBenchMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstring>

namespace {

QString gSite;

void BM_SiteIndexBuild(benchmark::State &state)
{
    qint64 longestGap = 0;
    qsizetype files = 0;
    for (auto _ : state) {
        SiteIndex index(nullptr);
        QEventLoop loop;
        QObject::connect(&index, &SiteIndex::ready, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(5);
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
        });
        QElapsedTimer elapsed;
        elapsed.start();
        sinceTick.start();
        ticks.start();
        index.refresh(gSite);
        loop.exec();
        longestGap = qMax(longestGap, sinceTick.elapsed());
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        files = index.paths()->size();
    }
    state.counters["longest_gap_ms"] = double(longestGap);
    state.SetLabel(std::to_string(files) + " files");
}
BENCHMARK(BM_SiteIndexBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--site") == 0) {
            gSite = QString::fromLocal8Bit(argv[i + 1]);
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    if (gSite.isEmpty()) {
        std::fprintf(stderr, "bench_siteindex: --site DIR is missing (bench/files/run_siteindex.sh makes one)\n");
        return 2;
    }
    return runGuiBenchmarks(argc, argv);
}

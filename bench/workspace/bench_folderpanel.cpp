// How soon the folder panel shows a large site: from opening the folder until
// the tree holds the first level, laid out and painted. The site has 100,000
// files in 5,000 folders, once nested (50 folders of 100 folders of 20 files)
// and once flat (5,000 folders at the top, 20 files each). Each run starts a
// fresh frame, so no model carries a cache over; the disk's own cache is warm,
// as it is for a site worked on.
//
//   QT_QPA_PLATFORM=offscreen bench_folderpanel --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include "app/CommandSets.h"
#include "commands/site/FolderPanel.h"
#include "commands/site/SiteCommands.h"
#include "frame/frmMDI.h"
#include "support/GuiBenchMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// `top` folders, each holding `inner` folders of 20 files (or the files
// themselves when `inner` is 0).
QString makeSite(QTemporaryDir &dir, int top, int inner)
{
    const auto fill = [](const QString &folder) {
        QDir().mkpath(folder);
        for (int f = 0; f < 20; ++f) {
            QFile file(QStringLiteral("%1/page%2.html").arg(folder).arg(f));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
    };
    for (int t = 0; t < top; ++t) {
        const QString folder = dir.filePath(QStringLiteral("site/part%1").arg(t));
        if (inner == 0)
            fill(folder);
        for (int i = 0; i < inner; ++i)
            fill(QStringLiteral("%1/sub%2").arg(folder).arg(i));
    }
    return dir.filePath(QStringLiteral("site"));
}

void showSite(benchmark::State &state, int top, int inner)
{
    QTemporaryDir dir;
    const QString site = makeSite(dir, top, inner);
    for (auto _ : state) {
        frmMDI frame{quilletCommandSets()};
        frame.show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        OpenSiteFolder(frame, site);
        FolderPanel *panel = frame.findChild<FolderPanel *>(QStringLiteral("dockFolder"));
        QTreeView *tree = panel->tree();
        while (panel->model()->rowCount(tree->rootIndex()) < top)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        tree->viewport()->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_ShowNestedSite(benchmark::State &state)
{
    showSite(state, 50, 100);
}
BENCHMARK(BM_ShowNestedSite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ShowFlatSite(benchmark::State &state)
{
    showSite(state, 5000, 0);
}
BENCHMARK(BM_ShowFlatSite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

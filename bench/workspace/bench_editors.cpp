// Start-up with many editors: the frame loaded and 50 editor windows opened,
// each with its own menus, as `quillet` with 50 files starts. The screen
// offers 300 font families, as a desktop with a font collection installed
// does (the Font menu lists each).
//
//   QT_QPA_PLATFORM=offscreen bench_editors --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include "app/CommandSets.h"
#include "frame/frmMDI.h"
#include "support/GuiBenchMain.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

class ManyFonts : public QtUiServices
{
public:
    QStringList screenFonts() override
    {
        QStringList families;
        for (int i = 0; i < 300; ++i)
            families << QStringLiteral("Family %1").arg(i);
        return families;
    }
};

void BM_Open50Editors(benchmark::State &state)
{
    ManyFonts services;
    setUiServices(&services);
    for (auto _ : state) {
        frmMDI frame{quilletCommandSets()};
        frame.load();
        for (int i = 1; i < 50; ++i)
            frame.OpenNewEditor();
        QCoreApplication::processEvents();
        state.PauseTiming();
        for (Editor *editor : frame.openEditors())
            editor->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    setUiServices(nullptr);
}
BENCHMARK(BM_Open50Editors)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

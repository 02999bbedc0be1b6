// Find Next as the user runs it: through the active editor's text box of a
// real frame, 10 million characters, the match at the far end of the search.
// Adds reading the text out of the widget and selecting the match to the
// search itself. Runs headless.

#include "app/CommandSets.h"
#include "commands/editing/FindCommands.h"
#include "FindBenchDocument.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

void findNextInEditor(benchmark::State &bench, int matchCase, int direction)
{
    frmMDI frame{quilletCommandSets()};
    frame.load();
    TextBox *box = frame.ActiveForm()->Text1;
    const int size = int(kFindBenchDocumentSize);
    box->setText(makeFindBenchDocument(direction == 1 ? -100 : 100));
    const int caret = direction == 1 ? 0 : size;
    const int expected = direction == 1 ? size - 100 : 100;
    frame.findState().gSearchText = matchCase ? QStringLiteral("Needle Word") : QStringLiteral("nEEDLE wORD");
    frame.findState().gSearchMatchCase = matchCase;
    frame.findState().gSearchDirection = direction;
    for (auto _ : bench) {
        bench.PauseTiming();
        box->setSelStart(caret);
        frame.findState().gNewSearch = true;
        bench.ResumeTiming();
        FindNextMatch(frame);
        if (box->SelStart() != expected)
            bench.SkipWithError("wrong match");
    }
}

} // namespace

BENCHMARK_CAPTURE(findNextInEditor, down_matchCase, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInEditor, down_caseBlind, 0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInEditor, up_matchCase, 1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInEditor, up_caseBlind, 0, 0)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runGuiBenchmarks(argc, argv);
}

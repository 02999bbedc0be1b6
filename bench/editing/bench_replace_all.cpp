// Replace All as the user runs it: through the Replace dialog's command on
// the active editor of a real frame, a 10 MB document holding the 3-letter
// word "abc" a million times (80-character lines), replaced by "xyz". Checks after each run that
// one Undo gives the whole text back and leaves nothing more to undo.
// Runs headless.

#include "app/CommandSets.h"
#include "commands/editing/ReplaceCommands.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// 10.25 million characters in 125,000 CR LF lines, each "<i>abc</i>" 8 times.
QString makeDocument()
{
    const QString line = QStringLiteral("<i>abc</i>").repeated(8) + QStringLiteral("\r\n");
    return line.repeated(1000 * 1000 / 8);
}

void replaceAllInEditor(benchmark::State &bench, bool regularExpression)
{
    frmMDI frame{quilletCommandSets()};
    frame.load();
    TextBox *box = frame.ActiveForm()->Text1;
    const QString original = makeDocument();
    box->loadText(original);
    ReplaceRequest request;
    request.findText = regularExpression ? QStringLiteral("a(b)c") : QStringLiteral("abc");
    request.replacement = regularExpression ? QStringLiteral("x$1z") : QStringLiteral("xyz");
    request.options.matchCase = true;
    request.options.regularExpression = regularExpression;
    for (auto _ : bench) {
        ReplaceAllInEditor(frame, request);
        bench.PauseTiming();
        if (box->textMid(0, 10) != QStringLiteral("<i>x") + (regularExpression ? u'b' : u'y') + QStringLiteral("z</i>"))
            bench.SkipWithError("not replaced");
        box->undo();
        if (box->isUndoAvailable() || box->Text() != original)
            bench.SkipWithError("Replace All was more than one undo step");
        bench.ResumeTiming();
    }
    bench.counters["matches"] = 1000 * 1000;
}

} // namespace

BENCHMARK_CAPTURE(replaceAllInEditor, plain, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(replaceAllInEditor, regex, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runGuiBenchmarks(argc, argv);
}

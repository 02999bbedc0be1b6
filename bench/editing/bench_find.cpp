// Find Next in a 10 MB document, with the match at the far end of the search.
// Run: bench_find --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include "core/editing/FindSearch.h"
#include "FindBenchDocument.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

const QString &matchNearEnd()
{
    static const QString text = makeFindBenchDocument(-100);
    return text;
}

const QString &matchNearStart()
{
    static const QString text = makeFindBenchDocument(100);
    return text;
}

// down: from the caret at 0 to the match near the end; up: from the end to
// the match near the beginning.
void findNextInDocument(benchmark::State &bench, int matchCase, int direction)
{
    const QString &text = direction == 1 ? matchNearEnd() : matchNearStart();
    const int caret = direction == 1 ? 0 : int(text.size());
    const int expected = direction == 1 ? int(text.size()) - 100 : 100;
    FindState state;
    state.gSearchText = matchCase ? QStringLiteral("Needle Word") : QStringLiteral("nEEDLE wORD");
    state.gSearchMatchCase = matchCase;
    state.gSearchDirection = direction;
    for (auto _ : bench) {
        state.gNewSearch = true;
        const FindMatch match = findNext(text, caret, state);
        if (match.selStart != expected)
            bench.SkipWithError("wrong match");
        benchmark::DoNotOptimize(match);
    }
}

// Qt's own search over the same text, for comparison (it folds case rather
// than upper-casing, so it is not the rule we need).
void qtIndexOf(benchmark::State &bench, Qt::CaseSensitivity cs)
{
    const QString &text = matchNearEnd();
    const QString pattern = QStringLiteral("Needle Word");
    for (auto _ : bench) {
        const qsizetype at = text.indexOf(pattern, 1000, cs);
        if (at != text.size() - 100)
            bench.SkipWithError("wrong match");
        benchmark::DoNotOptimize(at);
    }
}

} // namespace

BENCHMARK_CAPTURE(findNextInDocument, down_matchCase, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInDocument, down_caseBlind, 0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInDocument, up_matchCase, 1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findNextInDocument, up_caseBlind, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtIndexOf, caseSensitive, Qt::CaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtIndexOf, caseInsensitive, Qt::CaseInsensitive)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

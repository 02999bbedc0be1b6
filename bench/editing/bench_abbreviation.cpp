// Expanding abbreviations: the goal is `div*1000>p{x}` in at most 50 ms.
// A large accepted expansion (9,950 elements) and hostile inputs, refused
// before anything is built, are measured beside it. compare_emmet.sh runs the
// npm package emmet on the same abbreviations for a side-by-side figure.

#include "core/editing/Abbreviation.h"

#include <benchmark/benchmark.h>

namespace {

void expand(benchmark::State &state, const QString &abbreviation, bool accepted)
{
    for (auto _ : state) {
        const AbbreviationExpansion expansion = expandAbbreviation(abbreviation);
        if (expansion.ok() != accepted)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(expansion.text.size());
    }
}

} // namespace

BENCHMARK_CAPTURE(expand, div_1000_p, QStringLiteral("div*1000>p{x}"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expand, ul_50_li_99_a, QStringLiteral("ul*50>li*99>a{$}"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expand, page, QStringLiteral("!"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expand, refused_a_99999999, QStringLiteral("a*99999999"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(expand, refused_200000_parens, QString(200000, u'('), false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

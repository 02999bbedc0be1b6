// Go to Symbol on a 10 MB page: every symbol listed with its line.
//   symbols_site_page: a page of a site as people write one, sections of
//     headings, ids, forms, lists and tables, with style blocks, scripts of
//     functions and classes, and PHP blocks;
//   symbols_rich_page: the clean-up's benchmark page (scripts, comments,
//     PHP in text, tags and values, few symbols);
//   tokens_site_page: the HTML tokenizer alone over the first page, the
//     floor under the HTML scan.
// Run: bench_symbols --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include "convert/RichPageGenerator.h"
#include "core/convert/HtmlTokenizer.h"
#include "core/editing/DocumentSymbols.h"
#include "editing/SymbolsPage.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

void symbols(benchmark::State &state, const QString &page)
{
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<DocumentSymbol> symbols = documentSymbols(page, DocumentLanguage::Html);
        count = symbols.size();
        benchmark::DoNotOptimize(symbols.data());
    }
    state.SetLabel(std::to_string(page.size() / 1024 / 1024) + " MB, " + std::to_string(count) + " symbols");
}

void BM_SymbolsSitePage(benchmark::State &state)
{
    static const QString page = sitePage();
    symbols(state, page);
}
BENCHMARK(BM_SymbolsSitePage)->Unit(benchmark::kMillisecond);

void BM_SymbolsRichPage(benchmark::State &state)
{
    static const QString page = QString::fromLatin1(generateRichPage(kPageSize));
    symbols(state, page);
}
BENCHMARK(BM_SymbolsRichPage)->Unit(benchmark::kMillisecond);

void BM_TokensSitePage(benchmark::State &state)
{
    static const QString page = sitePage();
    for (auto _ : state) {
        HtmlTokenizer tokenizer(page);
        Token token;
        qsizetype count = 0;
        while (tokenizer.next(token))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_TokensSitePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

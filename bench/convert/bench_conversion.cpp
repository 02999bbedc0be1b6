#include "HtmlGenerator.h"
#include "convert/ConversionPipeline.h"
#include "files/CodePage.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray &page()
{
    static const QByteArray html = generateHtml(2 * 1024 * 1024);
    return html;
}

ConversionOptions optionsFor(int umlaute)
{
    ConversionOptions options;
    options.Umlaute = UmlauteMode(umlaute);
    return options;
}

// The command line's road: bytes in, bytes out.
void BM_ConvertWindows1252(benchmark::State &state)
{
    const ConversionOptions options = optionsFor(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(convertWindows1252(page(), options));
    state.SetBytesProcessed(state.iterations() * page().size());
}

// The editor's road: the text of Text1.
void BM_ConvertText(benchmark::State &state)
{
    const ConversionOptions options = optionsFor(int(state.range(0)));
    const QString text = decodeWindows1252(page());
    for (auto _ : state)
        benchmark::DoNotOptimize(convertText(text, options));
    state.SetBytesProcessed(state.iterations() * page().size());
}

// Decoding, converting and encoding, as an editor round trip would.
void BM_DecodeConvertEncode(benchmark::State &state)
{
    const ConversionOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeWindows1252(convertText(decodeWindows1252(page()), options)));
    state.SetBytesProcessed(state.iterations() * page().size());
}

// The regular-expression sequence the fast scans stand in for.
void BM_ConvertTextByRegex(benchmark::State &state)
{
    const ConversionOptions options = optionsFor(int(state.range(0)));
    const QString text = decodeWindows1252(page());
    for (auto _ : state)
        benchmark::DoNotOptimize(convertTextByRegex(text, options));
    state.SetBytesProcessed(state.iterations() * page().size());
}

} // namespace

// Argument: 0 umlauts ignored, 1 to HTML entities, 2 to characters.
BENCHMARK(BM_ConvertWindows1252)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeConvertEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTextByRegex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

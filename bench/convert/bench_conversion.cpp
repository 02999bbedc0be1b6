/*
 * Times the clean-up conversion and its markup and wrap steps with Google Benchmark on generated
 * pages of about 2 MiB. Byte-level runs use the CR LF page from generateHtml; the markup pass and
 * line wrap use the rich page, decoded from Windows-1252 with its CR LF turned into LF. Options
 * are built before each timed loop, and each benchmark reports throughput from its input's size,
 * so runs on different paths compare in bytes per second.
 */
#include "core/convert/ConversionPipeline.h"
#include "core/convert/LineWrap.h"
#include "core/convert/MarkupPass.h"
#include "core/files/CodePage.h"
#include "HtmlGenerator.h"
#include "RichPageGenerator.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray &page()
{
    // Built on first call and kept; seed 1 makes every run convert the same bytes.
    static const QByteArray html = generateHtml(2 * 1024 * 1024);
    return html;
}

ConversionOptions optionsFor(int umlaute)
{
    ConversionOptions options;
    // The integer is cast straight to UmlauteMode, so 0, 1 and 2 pick the modes listed above the
    // registrations; every other field keeps its default.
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
    // Decoded once outside the loop, so only convertText is timed; throughput is still counted in
    // source bytes.
    const QString text = decodeWindows1252(page());
    for (auto _ : state)
        benchmark::DoNotOptimize(convertText(text, options));
    state.SetBytesProcessed(state.iterations() * page().size());
}

// Decoding, converting and encoding, as an editor round trip would.
void BM_DecodeConvertEncode(benchmark::State &state)
{
    const ConversionOptions options;
    // Default options: there is no Arg, so the umlaut mode is whatever ConversionOptions starts
    // with.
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

const QString &richText()
{
    // Turning CR LF into LF here means the markup pass and wrap see single-character line ends,
    // and their throughput counts characters of this shorter text rather than bytes of the
    // generated page.
    static const QString text =
        decodeWindows1252(generateRichPage(2 * 1024 * 1024)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

ConversionOptions allMarkupOptions()
{
    ConversionOptions options;
    options.RemoveHtmlComments = options.RemoveJsComments = options.IncludeCharset = true;
    options.RemoveMetaTags = options.FontTagsToCss = options.LowercaseTags = true;
    options.SelfCloseVoidTags = options.QuoteAttributeValues = true;
    options.Sonderzeichen = SonderzeichenMode::ToASCII;
    return options;
}

// Step 1a with every markup option, on a page that gives each work.
void BM_MarkupPass(benchmark::State &state)
{
    const ConversionOptions options = allMarkupOptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(applyMarkupOptions(richText(), options, DocumentKind::HTML));
    state.SetBytesProcessed(state.iterations() * richText().size());
}

// Step 10a alone.
void BM_WrapLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wrapLines(richText(), 80, DocumentKind::HTML));
    state.SetBytesProcessed(state.iterations() * richText().size());
}

} // namespace

// Argument: 0 umlauts ignored, 1 to HTML entities, 2 to characters.
BENCHMARK(BM_ConvertWindows1252)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeConvertEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTextByRegex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

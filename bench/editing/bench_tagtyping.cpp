// What the tag aids add to a key in a large page: the markup context read
// from the window before the caret, and the decision of what ">" and "</"
// insert, on a window of kMarkupReach each way of dense markup (a tag every
// 20 characters or so, the worst case for the tokenizer). Typing latency as a
// whole is bench/workspace/bench_typing.
// Run: bench_tagtyping --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include "core/editing/MarkupContext.h"
#include "core/editing/TagTyping.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// Nested sections of short paragraphs with links, `size` characters, and
// the caret in the middle right after "<div class=\"x\">".
QString denseMarkup(qsizetype size, qsizetype &caret)
{
    const QString block = QStringLiteral(
        "<section id=\"s\">\n  <p>Text <a href=\"/a\">link</a> and <b>bold</b>.</p>\n  <ul><li>one<li>two</ul>\n"
        "  <!-- note --><img src=\"x.png\" alt=\"\"><br>\n</section>\n");
    QString text;
    text.reserve(size + 64);
    while (text.size() < size / 2)
        text += block;
    text += QStringLiteral("<div class=\"x\">");
    caret = text.size();
    while (text.size() < size)
        text += block;
    return text;
}

void closingTag(benchmark::State &state)
{
    qsizetype caret = 0;
    const QString text = denseMarkup(2 * kMarkupReach, caret);
    for (auto _ : state)
        benchmark::DoNotOptimize(closingTagAfter(text, caret, false));
    if (closingTagAfter(text, caret, false) != QStringLiteral("</div>"))
        state.SkipWithError("no end tag");
}

void endTagName(benchmark::State &state)
{
    qsizetype caret = 0;
    QString text = denseMarkup(2 * kMarkupReach, caret);
    text.insert(caret, QStringLiteral("</"));
    for (auto _ : state)
        benchmark::DoNotOptimize(endTagCompletion(text, caret + 2, false));
    if (endTagCompletion(text, caret + 2, false) != QStringLiteral("div>"))
        state.SkipWithError("no completion");
}

void context(benchmark::State &state)
{
    qsizetype caret = 0;
    const QString text = denseMarkup(2 * kMarkupReach, caret);
    for (auto _ : state)
        benchmark::DoNotOptimize(markupContextAt(text, caret, false));
}

} // namespace

BENCHMARK(closingTag)->Unit(benchmark::kMicrosecond);
BENCHMARK(endTagName)->Unit(benchmark::kMicrosecond);
BENCHMARK(context)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

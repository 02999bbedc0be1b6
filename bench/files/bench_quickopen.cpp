// Quick Open: one key typed, the 100,000 paths of a site in 5,000 folders
// ranked for the query so far, open and recent files lifted, the best 200
// kept for the list.
//
//   bench_quickopen --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   bench_quickopen --write-list FILE     the same paths, one a line, for
//                                         bench/files/compare_fzf.sh

#include "core/files/FuzzyMatch.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Words a site's folders and files are named with.
const char *const kWords[] = {
    "admin",  "assets", "blog",   "button", "cart",    "checkout", "common", "components", "config", "contact",
    "core",   "css",    "dashboard", "data", "docs",   "editor",   "email",  "footer",     "forms",  "gallery",
    "header", "helpers", "images", "img",   "include", "index",    "js",     "layout",     "lib",    "login",
    "main",   "menu",   "modal",  "modules", "nav",    "news",     "orders", "pages",      "partials", "payment",
    "plugins", "products", "profile", "public", "reports", "search", "settings", "shop",   "sidebar", "src",
    "static", "styles", "templates", "theme", "tests",  "user",     "utils",  "vendor",     "views",  "widgets"};
const char *const kExtensions[] = {"html", "php", "css", "js", "json", "png", "svg", "md", "txt", "xml"};

QString word(std::mt19937 &random)
{
    return QString::fromLatin1(kWords[random() % std::size(kWords)]);
}

// 5,000 folders up to five deep, each holding 20 files: names of one to
// three words joined by '-', '_' or camelCase, sometimes numbered. Fixed
// seed, so every run ranks the same list.
QStringList makePaths()
{
    std::mt19937 random(20261213);
    QStringList folders{QString()};
    while (folders.size() < 5000) {
        const QString &parent = folders[random() % folders.size()];
        if (parent.count(u'/') >= 5)
            continue;
        folders << parent + word(random) + QString::number(random() % 10) + u'/';
    }
    QStringList paths;
    paths.reserve(100000);
    for (const QString &folder : folders) {
        for (int i = 0; i < 20; ++i) {
            QString name = word(random);
            const int words = int(random() % 3);
            for (int w = 0; w < words; ++w) {
                QString next = word(random);
                switch (random() % 3) {
                case 0: name += u'-' + next; break;
                case 1: name += u'_' + next; break;
                default: next[0] = next[0].toUpper(); name += next;
                }
            }
            if (random() % 4 == 0)
                name += QString::number(random() % 100);
            paths << folder + name + u'.' + QString::fromLatin1(kExtensions[random() % std::size(kExtensions)]);
        }
    }
    return paths;
}

const FuzzyPathList &pathList()
{
    static const FuzzyPathList list(makePaths());
    return list;
}

// What is typed, key by key: a file name by its word starts, a path by
// pieces of its folders, and letters that end up fitting nothing.
const char *const kTyped[] = {"usrprofjs", "admin/ordedit", "zqxvj"};

std::string queryOf(int typed, int keys)
{
    return std::string(kTyped[typed], size_t(keys));
}

void BM_QuickOpenKey(benchmark::State &state)
{
    const FuzzyPathList &list = pathList();
    const QString query = QString::fromStdString(queryOf(int(state.range(0)), int(state.range(1))));
    RankBoosts boosts;
    for (int i = 0; i < 10; ++i)
        boosts.open.insert(list.paths()[i * 9973]);
    for (int i = 0; i < 20; ++i)
        boosts.recent.insert(list.paths()[i * 4999 + 7]);
    qsizetype matched = 0;
    for (auto _ : state) {
        const Ranking ranking = rankPaths(list, query, boosts, 200);
        matched = ranking.matched;
        benchmark::DoNotOptimize(ranking.paths.data());
    }
    state.SetLabel(query.toStdString() + " -> " + std::to_string(matched) + " paths");
}

void typedKeys(benchmark::internal::Benchmark *bench)
{
    for (int typed = 0; typed < int(std::size(kTyped)); ++typed) {
        for (int keys = 1; keys <= int(std::strlen(kTyped[typed])); ++keys)
            bench->Args({typed, keys});
    }
}
BENCHMARK(BM_QuickOpenKey)->Apply(typedKeys)->Unit(benchmark::kMillisecond);

bool writeList(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : pathList().paths())
        file.write(line.toUtf8() + '\n');
    return file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-list") == 0) {
        if (writeList(argv[2]))
            return 0;
        std::fprintf(stderr, "bench_quickopen: cannot write %s\n", argv[2]);
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--queries") == 0) {
        for (int typed = 0; typed < int(std::size(kTyped)); ++typed) {
            for (int keys = 1; keys <= int(std::strlen(kTyped[typed])); ++keys)
                std::printf("%s\n", queryOf(typed, keys).c_str());
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

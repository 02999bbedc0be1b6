// libFuzzer harness: two documents through the reader and the comparison.
//
// The input is file 1, the line "=====", file 2 (without the line, both
// files are the input). Its first byte picks the ignore list. Each input is
// compared twice, by the indexed comparison on two threads and by the plain
// loop over every pair of children; any difference in log or error stops the
// run, as do crashes, leaks and undefined behaviour under the sanitizers.
// With QUILLET_FUZZ_ONE_THREAD set (scripts/run-fuzz.sh's fixed-seed runs),
// the indexed comparison reads its files one after the other: two threads
// race on the coverage counters, and the same seed would not give the same run.

#include "support/NodeExistenceNaive.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const IgnoreList &ignoreListFor(char selector)
{
    static const IgnoreList lists[] = {IgnoreList(), IgnoreList(QString()), IgnoreList(QStringLiteral("x;id")),
                                       IgnoreList(QStringLiteral("a;b;c"))};
    return lists[static_cast<unsigned char>(selector) % 4];
}

void stop(const char *what, const NodeExistenceResult &fast, const NodeExistenceResult &naive)
{
    std::fprintf(stderr, "%s\nindexed: ok %d, %s\n%s\nplain loop: ok %d, %s\n%s\n", what, fast.ok,
                 qPrintable(fast.error.oneLine()), fast.log.constData(), naive.ok, qPrintable(naive.error.oneLine()),
                 naive.log.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const IgnoreList &ignore = ignoreListFor(input.isEmpty() ? 0 : input.front());
    const qsizetype separator = input.indexOf("\n=====\n");
    const QByteArray file1 = separator < 0 ? input : input.first(separator);
    const QByteArray file2 = separator < 0 ? input : input.sliced(separator + 7);

    static const Reading reading = qEnvironmentVariableIsSet("QUILLET_FUZZ_ONE_THREAD") ? Reading::Sequential
                                                                                          : Reading::Parallel;
    const auto compare = [&](bool plainLoop) {
        QBuffer one;
        QBuffer two;
        one.setData(file1);
        two.setData(file2);
        one.open(QIODevice::ReadOnly);
        two.open(QIODevice::ReadOnly);
        const QString path1 = QStringLiteral("one.xml");
        const QString path2 = QStringLiteral("two.xml");
        return plainLoop ? compareNodeExistenceNaive(one, path1, two, path2, ignore)
                         : compareNodeExistence(one, path1, two, path2, ignore, reading);
    };
    const NodeExistenceResult fast = compare(false);
    const NodeExistenceResult naive = compare(true);

    if (fast.ok != naive.ok || fast.log != naive.log || fast.reported != naive.reported)
        stop("The comparisons disagree.", fast, naive);
    const XmlLoadError &a = fast.error;
    const XmlLoadError &b = naive.error;
    if (a.path != b.path || a.reason != b.reason || a.line != b.line || a.column != b.column)
        stop("The comparisons fail differently.", fast, naive);
    if (a.line < 0 || a.column < 0 || a.oneLine().contains(u'\n') || a.oneLine().contains(u'\r'))
        stop("The error is not one line with a place.", fast, naive);
    return 0;
}

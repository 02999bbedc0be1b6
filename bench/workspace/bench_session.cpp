// Restoring a session of 30 documents, 20 MB in all, against opening the
// same 30 files the way `quillet FILE...` does, each in a fresh frame. The
// session puts every caret mid-document with its line at the top and one
// block folded near the end, so its extra work (styling the text for the
// fold levels) is measured at its worst.
//
//   QT_QPA_PLATFORM=offscreen bench_session --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include "app/CommandSets.h"
#include "commands/files/FileCommands.h"
#include "commands/files/RecentFileMenus.h"
#include "core/files/SessionRestore.h"
#include "frame/frmMDI.h"
#include "support/GuiBenchMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDocuments = 30;
constexpr qint64 kTotalBytes = 20 * 1024 * 1024;

struct Site
{
    QTemporaryDir dir;
    QStringList files;
    QList<int> lineCounts;
};

// A page of blocks the HTML lexer folds, each of a few lines.
QByteArray page(int number, qint64 size, int &lines)
{
    QByteArray bytes = "<!DOCTYPE html>\n<html>\n<body>\n";
    lines = 3;
    for (int block = 0; bytes.size() < size - 200; ++block) {
        bytes += "<div class=\"item\" id=\"d" + QByteArray::number(number) + "-" + QByteArray::number(block)
            + "\">\n  <p>Text of block " + QByteArray::number(block) + ", some words to fill a line.</p>\n</div>\n";
        lines += 3;
    }
    bytes += "</body>\n</html>\n";
    return bytes;
}

Site &site()
{
    static Site site;
    if (site.files.isEmpty()) {
        for (int i = 0; i < kDocuments; ++i) {
            int lines = 0;
            const QByteArray bytes = page(i, kTotalBytes / kDocuments, lines);
            const QString path = site.dir.filePath(QStringLiteral("page%1.html").arg(i));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            site.files << path;
            site.lineCounts << lines;
        }
    }
    return site;
}

void writeSession()
{
    Session session;
    for (qsizetype i = 0; i < site().files.size(); ++i) {
        SessionDocument document;
        document.path = site().files[i];
        const int lines = site().lineCounts[i];
        document.caret = int(QFileInfo(document.path).size() / 2);
        document.firstVisibleLine = lines / 2;
        // A <div> line: blocks start at line 3 and take three lines each.
        document.foldedLines = {3 + ((lines - 12) / 3) * 3};
        session.documents << document;
    }
    session.activeDocument = 0;
    session.tabbed = true;
    QDir().mkpath(QFileInfo(defaultSessionPath()).path());
    if (!writeSessionFile(defaultSessionPath(), session).ok)
        qFatal("cannot write the session");
}

void closeAll(frmMDI &frame)
{
    for (Editor *editor : frame.openEditors())
        editor->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_CommandLineOpen(benchmark::State &state)
{
    const QStringList files = site().files;
    for (auto _ : state) {
        frmMDI frame{quilletCommandSets()};
        frame.load();
        frame.setTabbedView(true);
        for (const QString &file : files) {
            if (LoadFileIntoNewEditor(frame, file))
                RememberRecentFile(frame, file);
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (frame.openEditors().size() != kDocuments + 1)
            state.SkipWithError("not every file opened");
        closeAll(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommandLineOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreSession(benchmark::State &state)
{
    writeSession();
    for (auto _ : state) {
        frmMDI frame{quilletCommandSets()};
        frame.load();
        frame.restoreSession();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (frame.openEditors().size() != kDocuments || frame.openEditors()[0]->Text1 == nullptr)
            state.SkipWithError("not every document came back");
        closeAll(frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreSession)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

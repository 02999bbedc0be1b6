// The checks on a 10 MB page: libtidy's and libxml2's time off the window's
// thread ("check_*"), what taking a result costs the window's thread (the
// list and the marks, "show_problems"), and typing in the page with the
// Problems dock on and off ("typing_checks_*"), each key timed from its
// press until it is painted. With checks on, every key is typed while a
// check of the page runs: typing has paused just long enough to start one.
//
// Run under a real X server (what a user has):
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_checks --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only=true
// bench/check/compare_check.sh times `quillet check` against tidy and xmllint.

#include "HtmlGenerator.h"
#include "RichPageGenerator.h"

#include "app/CommandSets.h"
#include "commands/files/FileCommands.h"
#include "commands/problems/ProblemList.h"
#include "commands/problems/ProblemsDock.h"
#include "core/check/HtmlChecker.h"
#include "core/check/XmlChecker.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/GuiBenchMain.h"
#include "textbox/ProblemMarks.h"
#include "textbox/TextBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kPageSize = 10 * 1000 * 1000;

// The rich page: tables of font tags, scripts, PHP blocks; ASCII.
const QString &page()
{
    static const QString text = QString::fromLatin1(generateRichPage(kPageSize));
    return text;
}

// Flat records as data files have them, with a mismatched tag near the end.
const QString &xmlDocument()
{
    static const QString text = [] {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<catalog>\n");
        quint32 n = 0;
        while (xml.size() < kPageSize)
            xml += QStringLiteral("<item id=\"i%1\" kind=\"%2\">Gr\u00fc\u00dfe %1</item>\n").arg(++n).arg(n % 7);
        return xml + QStringLiteral("<item></itme>\n</catalog>\n");
    }();
    return text;
}

void check_html_10MB(benchmark::State &state)
{
    qsizetype problems = 0;
    for (auto _ : state)
        problems = checkHtml(page(), QStringLiteral("/site/page.php")).size();
    state.counters["problems"] = double(problems);
}
BENCHMARK(check_html_10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void check_xml_10MB(benchmark::State &state)
{
    qsizetype problems = 0;
    for (auto _ : state)
        problems = checkXml(xmlDocument(), QStringLiteral("/site/data.xml")).size();
    state.counters["problems"] = double(problems);
}
BENCHMARK(check_xml_10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame with the page open from a file, so it is checked as HTML.
struct PageUnderTest
{
    QTemporaryDir dir;
    frmMDI frame{quilletCommandSets()};
    Editor *editor = nullptr;

    PageUnderTest()
    {
        const QString path = dir.filePath(QStringLiteral("page.php"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(page().toLatin1()) != page().size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        frame.load();
        editor = LoadFileIntoNewEditor(frame, path);
        if (!editor)
            qFatal("the page did not open");
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qFatal("the frame was never shown");
        dynamic_cast<frmNotePad *>(editor)->subWindow()->showMaximized();
    }
};

void show_problems(benchmark::State &state)
{
    PageUnderTest t;
    const QList<Problem> all = checkHtml(page(), t.editor->FilePath);
    const QList<Problem> problems = state.range(0) ? all.first(ProblemsDock::kShownProblems) : all;
    ProblemList list(nullptr);
    for (auto _ : state) {
        list.setProblems(QStringLiteral("checks"), 1, QString(), problems);
        ProblemMarks::of(*t.editor->Text1).setProblems(list.problemsOf(1));
    }
    state.counters["problems"] = double(problems.size());
}
// All of them, and as many as the dock shows.
BENCHMARK(show_problems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Processes events for `milliseconds`.
void idle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void typing(benchmark::State &state, bool checks)
{
    PageUnderTest t;
    TextBox *box = t.editor->Text1;
    if (checks)
        showProblems(t.frame);
    box->setFocus();
    box->setSelStart(box->textLength() / 2);
    box->ensureCursorVisible();
    idle(200);
    int painted = 0;
    struct Paints : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } paints;
    paints.count = &painted;
    box->viewport()->installEventFilter(&paints);
    for (auto _ : state) {
        state.PauseTiming();
        // Long enough for the pause to start a check of the whole page.
        idle(ProblemsDock::kPauseMilliseconds + 50);
        state.ResumeTiming();
        const int before = painted;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(box, Qt::Key_X);
        while (painted == before && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    box->viewport()->removeEventFilter(&paints);
    t.frame.gEditorStates()[t.editor->slot()].Modified = false;
}
BENCHMARK_CAPTURE(typing, checks_on, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(typing, checks_off, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

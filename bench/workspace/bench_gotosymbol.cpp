// Go to Symbol in an editor holding a 10 MB page (the page bench_symbols
// scans): from the command until the popup holds its list, and each key of
// a filter typed into it. Goals: the list within 100 ms, a key within 16 ms.
//
//   QT_QPA_PLATFORM=offscreen bench_gotosymbol --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "app/CommandSets.h"
#include "commands/navigation/FuzzyPopup.h"
#include "editing/SymbolsPage.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "host/CommandHelpers.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

namespace {

// What is typed, key by key, once the list shows.
const char *const kTyped = "widget12";

struct Page
{
    frmMDI frame{quilletCommandSets()};
    frmNotePad *editor = nullptr;
    QAction *command = nullptr;

    Page()
    {
        frame.load();
        editor = frame.ActiveForm();
        editor->Text1->setLanguage(DocumentLanguage::Html);
        editor->Text1->loadText(sitePage());
        command = menuItems(*editor, QStringLiteral("mnuSearchGoToSymbol")).value(0);
        if (!command)
            qFatal("Go to Symbol is not in the editor's menus");
    }
    ~Page() { frame.gEditorStates()[1].Modified = false; }

    FuzzyPopup *popup() const { return frame.findChild<FuzzyPopup *>(QStringLiteral("fuzzyPopup")); }
};

void BM_GoToSymbolList(benchmark::State &state)
{
    Page page;
    int rows = 0;
    for (auto _ : state) {
        page.command->trigger();
        state.PauseTiming();
        rows = page.popup()->list()->count();
        page.popup()->hide();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(rows) + " rows shown");
}
BENCHMARK(BM_GoToSymbolList)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GoToSymbolKey(benchmark::State &state)
{
    Page page;
    const int keys = int(state.range(0));
    const QString typed = QString::fromLatin1(kTyped).left(keys);
    page.command->trigger();
    QLineEdit *filter = page.popup()->filterLine();
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(typed.left(keys - 1));
        state.ResumeTiming();
        filter->setText(typed);
    }
    state.SetLabel(typed.toStdString() + " -> " + std::to_string(page.popup()->list()->count()) + " rows");
}
BENCHMARK(BM_GoToSymbolKey)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

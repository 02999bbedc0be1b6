// How soon the completion list shows in a 10 MB HTML page: from the key that
// opens it (`<`, `&`, a space in a start tag, the quote of an attribute
// value, Edit › Complete after a word's start) until the list has painted, at the
// start, the middle and the end of the page.
//
// Run under a real X server, as bench_typing:
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_completion --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only=true
// or headless with QT_QPA_PLATFORM=offscreen (painting into memory only).

#include "app/CommandSets.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"
#include "textbox/TextCompletion.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QtTest>

#include <benchmark/benchmark.h>

namespace {

// Counts the paints of any list's viewport: the list is made anew each time it shows.
class ListPaints : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QListWidget *>(watched->parent()))
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The page bench_typing types into: HTML with CR LF and umlauts.
QString makeDocument(qsizetype size)
{
    const QString line = QStringLiteral(
        "<p class=\"body\">Gr\u00fc\u00dfe aus M\u00fcnchen: Lorem ipsum dolor sit amet, "
        "consectetur adipiscing elit, sed do eiusmod tempor incididunt.</p>\r\n");
    QString doc;
    doc.reserve(size);
    while (doc.size() + line.size() <= size)
        doc += line;
    doc += QString(size - doc.size(), u' ');
    return doc;
}

// Edit › Complete, as Ctrl+Space runs it (a key sent here does not go
// through the menu's shortcut).
constexpr QKeyCombination kAsked(Qt::ControlModifier, Qt::Key_Space);

struct Trigger
{
    const char *before; // typed untimed, its list closed
    QKeyCombination key;
};

const Trigger kTriggers[] = {
    {"", Qt::Key_Less},                                   // element names
    {"", Qt::Key_Ampersand},                              // entities
    {"<input", Qt::Key_Space},                            // attributes
    {"<a target=", Qt::Key_QuoteDbl},                     // values
    {"lo", kAsked},                                       // words
};

void showList(benchmark::State &state, int trigger, int where)
{
    frmMDI frame{quilletCommandSets()};
    frame.load();
    frmNotePad *editor = frame.ActiveForm();
    editor->subWindow()->showMaximized();
    TextBox *box = editor->Text1;
    box->setLanguage(DocumentLanguage::Html);
    box->setText(makeDocument(10 * 1000 * 1000));
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame))
        qFatal("the frame was never shown");
    box->setFocus();
    ListPaints paints;
    qApp->installEventFilter(&paints);
    TextCompletion *completion = TextCompletion::of(*box);

    const int length = box->textLength();
    int caret = where == 0 ? 0 : where == 1 ? length / 2 : length;
    if (where == 1)
        caret = box->textMid(0, caret).lastIndexOf(u'\n') + 1;
    box->setSelStart(caret);
    box->ensureCursorVisible();
    QCoreApplication::processEvents();

    const Trigger &t = kTriggers[trigger];
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClicks(box, QString::fromLatin1(t.before));
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const int before = paints.paints;
        QElapsedTimer timer;
        timer.start();
        if (t.key == kAsked)
            completion->complete();
        else
            QTest::keyClick(box, t.key.key(), t.key.keyboardModifiers());
        while ((!completion->isShown() || paints.paints == before) && timer.elapsed() < 1000)
            QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!completion->isShown()) {
            state.SkipWithError("the list did not show");
            break;
        }
        state.PauseTiming();
        QTest::keyClick(box, Qt::Key_Escape);
        box->replaceRange(caret, box->SelStart(), QString());
        box->setSelStart(caret);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&paints);
    frame.gEditorStates()[1].Modified = false;
}

} // namespace

#define AT(name, trigger)                                                                                          \
    BENCHMARK_CAPTURE(showList, name##_start, trigger, 0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20); \
    BENCHMARK_CAPTURE(showList, name##_middle, trigger, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20); \
    BENCHMARK_CAPTURE(showList, name##_end, trigger, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)

AT(element_10MB, 0);
AT(entity_10MB, 1);
AT(attribute_10MB, 2);
AT(value_10MB, 3);
AT(words_10MB, 4);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

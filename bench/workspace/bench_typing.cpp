// Typing latency in the editor's text box: one key (a character, Enter,
// Backspace or Del, which runs the editor's Delete command, or the ">" that
// closes a start tag and brings its end tag) typed at the
// start, the middle or the end of a 100 KB, 2 MB and 10 MB document, timed
// from the key press until the key and the painting it causes are processed;
// the 10 MB document also coloured as HTML ("_html"), and coloured with an
// assistive technology listening ("_html_a11y").
//
// Run under a real X server (what a user has), or bench/workspace/run_editor.sh BUILD_DIR:
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_typing --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only=true --benchmark_filter=-a11y
// or headless with QT_QPA_PLATFORM=offscreen (painting into memory only).
// The "_a11y" cases need Qt's AT-SPI bridge switched on, which takes a
// session bus with the accessibility bus on it:
//   scripts/with-a11y-bus.sh xvfb-run -a -s "-screen 0 1280x800x24" bench_typing \
//       --benchmark_filter=a11y

#include "app/CommandSets.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Plays a screen reader echoing keys: the inserted or removed text comes with
// the event; on each caret move it asks for the caret, the character there
// and the length of the text, through the text box's accessible interface.
void screenReader(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::TextCaretMoved)
        return;
    QAccessibleInterface *accessible = event->accessibleInterface();
    QAccessibleTextInterface *text = accessible ? accessible->textInterface() : nullptr;
    if (!text)
        return;
    const int caret = text->cursorPosition();
    int start = 0;
    int end = 0;
    benchmark::DoNotOptimize(text->textAtOffset(caret, QAccessible::CharBoundary, &start, &end));
    benchmark::DoNotOptimize(text->characterCount());
}

// HTML with CR LF line ends and a few umlauts (so UTF-16 positions and UTF-8
// bytes differ), `size` characters long.
QString makeDocument(qsizetype size)
{
    const QString line = QStringLiteral(
        "<p class=\"body\">Gr\u00fc\u00dfe aus M\u00fcnchen: Lorem ipsum dolor sit amet, "
        "consectetur adipiscing elit, sed do eiusmod tempor incididunt.</p>\r\n");
    QString doc;
    doc.reserve(size);
    while (doc.size() + line.size() <= size)
        doc += line;
    // Not blanks: Enter after them would repeat them as the new line's indentation.
    doc += QString(size - doc.size(), u'x');
    return doc;
}

// A frame as the program starts it, with one editor holding the document.
struct EditorUnderTest
{
    frmMDI frame{quilletCommandSets()};
    frmNotePad *editor = nullptr;
    PaintCounter counter;

    EditorUnderTest(qsizetype size, bool html, bool listening)
    {
        if (listening) {
            // The bridge switches itself on once it has reached the accessibility bus.
            QElapsedTimer timer;
            timer.start();
            while (!QAccessible::isActive() && timer.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // Events go to the screen reader instead of the bridge.
            QAccessible::installUpdateHandler(&screenReader);
        }
        frame.load();
        editor = frame.ActiveForm();
        editor->subWindow()->showMaximized();
        editor->Text1->setLanguage(html ? DocumentLanguage::Html : DocumentLanguage::PlainText);
        editor->Text1->setText(makeDocument(size));
        editor->Text1->viewport()->installEventFilter(&counter);
        // Del reaches the editor's menu command through the active window's shortcuts.
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            qFatal("the frame was never shown");
        editor->Text1->setFocus();
    }

    ~EditorUnderTest() { QAccessible::installUpdateHandler(nullptr); }

    // Processes events until the text box has painted once more (or a second has passed).
    void waitForPaint(int paintsBefore)
    {
        QElapsedTimer timer;
        timer.start();
        while (counter.paints == paintsBefore && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

enum Key { Character, Enter, Backspace, Del, TagEnd };

void press(TextBox *box, Qt::Key key)
{
    QTest::keyClick(box, key);
}

// One key at the start, the middle or the end (where: 0, 1, 2) of a document
// of `size` characters. Backspace and Del each remove an "x" typed (untimed)
// just before, so every timed key changes the text.
void typeKey(benchmark::State &state, qsizetype size, int where, Key key, bool html = false, bool listening = false)
{
    EditorUnderTest t(size, html, listening);
    if (listening && !QAccessible::isActive()) {
        state.SkipWithError("no assistive technology can listen: run under scripts/with-a11y-bus.sh");
        return;
    }
    TextBox *box = t.editor->Text1;
    const int length = box->textLength();
    // The middle is moved to a line start so every size types into the same kind of line.
    int caret = where == 0 ? 0 : where == 1 ? length / 2 : length;
    if (where == 1)
        caret = box->Text().lastIndexOf(u'\n', caret) + 1;
    box->setSelStart(caret);
    box->ensureCursorVisible();
    t.waitForPaint(t.counter.paints);
    QCoreApplication::processEvents();

    const auto untimed = [&](Qt::Key k) {
        const int paintsBefore = t.counter.paints;
        press(box, k);
        t.waitForPaint(paintsBefore);
    };
    const Qt::Key timedKey = key == Character ? Qt::Key_X
                             : key == Enter   ? Qt::Key_Return
                             : key == Backspace ? Qt::Key_Backspace
                             : key == Del       ? Qt::Key_Delete
                                                : Qt::Key_Greater;
    for (auto _ : state) {
        state.PauseTiming();
        if (key == Backspace || key == Del)
            untimed(Qt::Key_X);
        if (key == Del)
            untimed(Qt::Key_Left);
        if (key == TagEnd) {
            untimed(Qt::Key_Less);
            untimed(Qt::Key_B);
        }
        state.ResumeTiming();
        const int paintsBefore = t.counter.paints;
        QElapsedTimer timer;
        timer.start();
        press(box, timedKey);
        t.waitForPaint(paintsBefore);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (t.counter.paints == paintsBefore)
            state.SkipWithError("the text box did not paint after the key");
    }
    // "<b" untimed, then ">" and "</b>".
    const int added = key == Character ? 1 : key == Enter ? 2 : key == TagEnd ? 7 : 0;
    if (box->textLength() != length + added * int(state.iterations()))
        state.SkipWithError("the keys did not all arrive");
    t.frame.gEditorStates()[1].Modified = false;
}

constexpr qsizetype kKB = 1000;
constexpr qsizetype kMB = 1000 * 1000;

} // namespace

#define TYPING_AT(name, size, key, html, listening)                                                                   \
    BENCHMARK_CAPTURE(typeKey, name##_start, size, 0, key, html, listening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40); \
    BENCHMARK_CAPTURE(typeKey, name##_middle, size, 1, key, html, listening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40); \
    BENCHMARK_CAPTURE(typeKey, name##_end, size, 2, key, html, listening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)
#define TYPING(key)                                      \
    TYPING_AT(key##_100KB, 100 * kKB, key, false, false); \
    TYPING_AT(key##_2MB, 2 * kMB, key, false, false);     \
    TYPING_AT(key##_10MB, 10 * kMB, key, false, false);   \
    TYPING_AT(key##_10MB_html, 10 * kMB, key, true, false); \
    TYPING_AT(key##_10MB_html_a11y, 10 * kMB, key, true, true)

TYPING(Character);
TYPING(Enter);
TYPING(Backspace);
TYPING(Del);
TYPING_AT(TagEnd_10MB_html, 10 * kMB, TagEnd, true, false);
TYPING_AT(TagEnd_10MB_html_a11y, 10 * kMB, TagEnd, true, true);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}

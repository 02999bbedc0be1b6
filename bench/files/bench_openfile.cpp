// Opening and saving a 50 MB document, whole and step by step.
//
//   openFile / saveFile      LoadFileIntoNewEditor and SaveEditorText as the
//                            program runs them (a real frame, one editor), on
//                            the Windows-1252 document (/0) and on the same
//                            page in UTF-8 with a few characters beyond the
//                            BMP (/1)
//   detectUtf8               deciding the UTF-8 page's encoding
//   the other entries        each step of those two on its own: reading,
//                            decoding, UTF-8 conversion, handing the text to
//                            Scintilla (setText keeps undo and the line index
//                            up to date, loadText does not), reading it back,
//                            encoding, writing
//
// Run (or bench/files/run_open_save.sh BUILD_DIR for everything):
//      QT_QPA_PLATFORM=offscreen bench_openfile --benchmark_repetitions=5 \
//          --benchmark_report_aggregates_only=true
// With --write-sample PATH (or --write-utf8-sample PATH) it only writes the
// sample document to PATH, for timing `quillet PATH` from outside (see
// run_open_save.sh).

#include "app/CommandSets.h"
#include "commands/files/FileCommands.h"
#include "core/files/CodePage.h"
#include "core/files/DocumentFile.h"
#include "core/files/TextEncoding.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "host/Editor.h"
#include "support/GuiBenchMain.h"
#include "textbox/TextBox.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr qsizetype kSampleSize = 50 * 1000 * 1000;

// HTML as Windows-1252 bytes: CR LF line ends, umlauts and the euro sign
// (bytes above 127, two or three bytes each in UTF-8).
QByteArray makeSample()
{
    const QByteArray line =
        "<tr><td class=\"name\">M\xfcller & S\xf6hne</td><td>Stra\xdf" "e 12</td>"
        "<td class=\"price\">1.234,56 \x80</td><td>Lorem ipsum dolor sit amet.</td></tr>\r\n";
    QByteArray bytes;
    bytes.reserve(kSampleSize);
    while (bytes.size() + line.size() <= kSampleSize)
        bytes += line;
    bytes += QByteArray(kSampleSize - bytes.size(), ' ');
    return bytes;
}

// The same page in UTF-8, with an emoji in every thousandth line.
QByteArray makeUtf8Sample()
{
    QByteArray bytes = decodeWindows1252(makeSample()).toUtf8();
    const QByteArray line = "</tr>\r\n";
    for (qsizetype at = bytes.indexOf(line), n = 0; at >= 0; at = bytes.indexOf(line, at + 1), ++n) {
        if (n % 1000 == 0)
            bytes.insert(at, "\xf0\x9f\x98\x80");
    }
    return bytes;
}

struct Sample
{
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    qsizetype textLength;

    Sample(const char *name, const QByteArray &content)
        : path(dir.filePath(QLatin1String(name)))
        , bytes(content)
        , textLength(detectEncoding(content).encoding == TextEncoding::Utf8 ? QString::fromUtf8(content).size()
                                                                             : content.size())
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the sample document");
    }
};

const Sample &sample(bool utf8 = false)
{
    static const Sample windows1252("sample.html", makeSample());
    static const Sample utf8Page("sample-utf8.html", makeUtf8Sample());
    return utf8 ? utf8Page : windows1252;
}

// A frame as the program starts it.
struct Frame
{
    frmMDI frame{quilletCommandSets()};
    Frame() { frame.load(); }
};

void closeEditor(frmMDI &frame, Editor *editor)
{
    frame.gEditorStates()[editor->slot()].Modified = false;
    editor->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openFile(benchmark::State &state)
{
    const Sample &page = sample(state.range(0) == 1);
    Frame f;
    for (auto _ : state) {
        Editor *editor = LoadFileIntoNewEditor(f.frame, page.path);
        state.PauseTiming();
        if (!editor || editor->Text1->textLength() != page.textLength)
            state.SkipWithError("the document did not arrive whole");
        else
            closeEditor(f.frame, editor);
        state.ResumeTiming();
    }
}

void saveFile(benchmark::State &state)
{
    const Sample &page = sample(state.range(0) == 1);
    Frame f;
    Editor *editor = LoadFileIntoNewEditor(f.frame, page.path);
    const QString target = page.dir.filePath(QStringLiteral("saved.html"));
    for (auto _ : state) {
        if (SaveEditorText(f.frame, *editor, target) != SaveOutcome::Saved)
            state.SkipWithError("the save failed");
    }
    QFile saved(target);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != page.bytes)
        state.SkipWithError("the saved bytes differ from the opened ones");
}

void detectUtf8(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(detectEncoding(sample(true).bytes));
}

// --- The steps of opening -------------------------------------------------

void readBytes(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(sample().path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the sample");
        benchmark::DoNotOptimize(file.readAll());
    }
}

void decode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeWindows1252(sample().bytes));
}

// Qt's codec on the same bytes, for comparison with the table decodeWindows1252 applies.
void decodeWithQtCodec(benchmark::State &state)
{
    for (auto _ : state) {
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        benchmark::DoNotOptimize(QString(decoder.decode(sample().bytes)));
    }
}

void toUtf8(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toUtf8());
}

void setTextIntoEmptyBox(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<TextBox>();
        state.ResumeTiming();
        box->setText(text);
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}

void loadTextIntoEmptyBox(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<TextBox>();
        state.ResumeTiming();
        box->loadText(text);
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}

// Scintilla alone, with the UTF-8 bytes ready: what the text box cannot avoid.
void scintillaInsertOnly(benchmark::State &state)
{
    const QByteArray utf8 = decodeWindows1252(sample().bytes).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<QsciScintillaBase>();
        box->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
        box->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
        box->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
        state.ResumeTiming();
        box->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, utf8.size(), utf8.constData());
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}

// --- The steps of saving --------------------------------------------------

void textOutOfBox(benchmark::State &state)
{
    TextBox box;
    box.setText(decodeWindows1252(sample().bytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(box.Text());
}

void findUnencodable(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(firstUnencodable(text));
}

void encode(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeWindows1252(text));
}

void encodeWithQtCodec(benchmark::State &state)
{
    const QString text = decodeWindows1252(sample().bytes);
    for (auto _ : state) {
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        benchmark::DoNotOptimize(QByteArray(encoder.encode(text)));
    }
}

void writeBytes(benchmark::State &state)
{
    const QString target = sample().dir.filePath(QStringLiteral("written.html"));
    for (auto _ : state) {
        if (!writeFileAtomically(target, sample().bytes).ok)
            state.SkipWithError("the write failed");
    }
}

} // namespace

BENCHMARK(openFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(saveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(detectUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(readBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWithQtCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(toUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(setTextIntoEmptyBox)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTextIntoEmptyBox)->Unit(benchmark::kMillisecond);
BENCHMARK(scintillaInsertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(textOutOfBox)->Unit(benchmark::kMillisecond);
BENCHMARK(findUnencodable)->Unit(benchmark::kMillisecond);
BENCHMARK(encode)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeWithQtCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(writeBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const bool utf8 = argc == 3 && std::strcmp(argv[1], "--write-utf8-sample") == 0;
    if (utf8 || (argc == 3 && std::strcmp(argv[1], "--write-sample") == 0)) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = utf8 ? makeUtf8Sample() : makeSample();
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
    }
    return runGuiBenchmarks(argc, argv);
}

/*
 * Sets up a text box for several carets and for folding, and gives commands helpers that read,
 * set, replace and delete through every selection. The constructor turns on multiple selection,
 * typing at every caret, pasting at each and Alt for column selection. It frees the keys the menus
 * bind, draws the fold margin, and watches viewport presses so that Ctrl+click adds a caret. The
 * helpers convert between Scintilla's byte positions and the box's text indexes with bytePosition
 * and textIndex.
 */
#include "textbox/CaretsAndFolds.h"

#include "core/editing/DeleteRule.h"
#include "textbox/TextBox.h"

#include <Qsci/qscicommandset.h>

#include <QMouseEvent>

#include <algorithm>

namespace {

// The fold margin's number; setFoldMargin and hasFoldMargin set and read its width, while margin 0
// holds the line numbers.
constexpr int kFoldMargin = 2;

// Keys the menus own (select next occurrence, zoom, fold at the caret):
// Scintilla's own binding would take them first.
void releaseKeys(TextBox &box)
{
    QsciCommandSet *commands = box.standardCommands();
    for (const int key : {(Qt::CTRL | Qt::Key_D).toCombined(), (Qt::CTRL | Qt::Key_Plus).toCombined(),
                          (Qt::CTRL | Qt::Key_Minus).toCombined(), (Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft).toCombined(),
                          (Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight).toCombined()}) {
        // boundTo is asked again until no command holds the key. The key may be a command's
        // primary or alternate key, and several commands may hold it; clearing the matching one
        // lets the loop move on.
        while (QsciCommand *command = commands->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }
}

void defineFoldMarkers(TextBox &box)
{
    const std::pair<int, int> markers[] = {
        {QsciScintillaBase::SC_MARKNUM_FOLDEROPEN, QsciScintillaBase::SC_MARK_BOXMINUS},
        {QsciScintillaBase::SC_MARKNUM_FOLDER, QsciScintillaBase::SC_MARK_BOXPLUS},
        {QsciScintillaBase::SC_MARKNUM_FOLDERSUB, QsciScintillaBase::SC_MARK_VLINE},
        {QsciScintillaBase::SC_MARKNUM_FOLDERTAIL, QsciScintillaBase::SC_MARK_LCORNER},
        {QsciScintillaBase::SC_MARKNUM_FOLDEREND, QsciScintillaBase::SC_MARK_BOXPLUSCONNECTED},
        {QsciScintillaBase::SC_MARKNUM_FOLDEROPENMID, QsciScintillaBase::SC_MARK_BOXMINUSCONNECTED},
        {QsciScintillaBase::SC_MARKNUM_FOLDERMIDTAIL, QsciScintillaBase::SC_MARK_TCORNER},
    };
    for (const auto &[number, symbol] : markers) {
        // Box minus and plus mark open and closed fold headers; lines and corners draw a fold's
        // body and ends.
        box.SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, number, symbol);
        box.SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, number, QColor(Qt::white));
        box.SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, number, QColor(0x80, 0x80, 0x80));
    }
    // Plain, where Scintilla's default is a checkerboard.
    for (const int message : {QsciScintillaBase::SCI_SETFOLDMARGINCOLOUR, QsciScintillaBase::SCI_SETFOLDMARGINHICOLOUR})
        box.SendScintilla(message, 1UL, QColor(0xf4, 0xf4, 0xf4));
    box.SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kFoldMargin, QsciScintillaBase::SC_MARGIN_SYMBOL);
    box.SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kFoldMargin, QsciScintillaBase::SC_MASK_FOLDERS);
    // The margin takes clicks, which SC_AUTOMATICFOLD_CLICK below turns into folding with no code
    // here.
    box.SendScintilla(QsciScintillaBase::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1L);
    // A line under a folded block shows that lines are hidden there.
    box.SendScintilla(QsciScintillaBase::SCI_SETFOLDFLAGS, QsciScintillaBase::SC_FOLDFLAG_LINEAFTER_CONTRACTED);
    // Scintilla folds on a click in the margin, unfolds a fold whose header
    // an edit removes and shows a hidden line that an edit (an undo, a
    // replace) changes. It does so without the fold-change events, which
    // stay out of the text box's event mask.
    box.SendScintilla(QsciScintillaBase::SCI_SETAUTOMATICFOLD, QsciScintillaBase::SC_AUTOMATICFOLD_SHOW
                                                                   | QsciScintillaBase::SC_AUTOMATICFOLD_CLICK
                                                                   | QsciScintillaBase::SC_AUTOMATICFOLD_CHANGE);
}

long send(const TextBox &box, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return box.SendScintilla(message, wParam, lParam);
}

} // namespace

CaretsAndFolds::CaretsAndFolds(TextBox *box)
    : QObject(box)
    , m_box(box)
{
    box->SendScintilla(QsciScintillaBase::SCI_SETMULTIPLESELECTION, 1L);
    box->SendScintilla(QsciScintillaBase::SCI_SETADDITIONALSELECTIONTYPING, 1L);
    box->SendScintilla(QsciScintillaBase::SCI_SETMULTIPASTE, QsciScintillaBase::SC_MULTIPASTE_EACH);
    box->SendScintilla(QsciScintillaBase::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1L);
    box->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONMODIFIER, QsciScintillaBase::SCMOD_ALT);
    releaseKeys(*box);
    defineFoldMarkers(*box);
    // The line numbers' width is measured in the zoomed font.
    connect(box, &QsciScintillaBase::SCN_ZOOM, this, [box] { box->setLineNumbers(box->marginWidth(0) > 0); });
    // A scroll area's mouse presses arrive at its viewport, not at the box itself.
    box->viewport()->installEventFilter(this);
}

// QScintilla gives Scintilla Ctrl as the column-selection modifier (X11
// window managers take Alt+drag), so a Ctrl+click would only move the
// caret. Ctrl+click adds a caret; Alt+drag selects a column, as Scintilla
// switches a drag with Alt held to a column selection.
bool CaretsAndFolds::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QMouseEvent *>(event);
    // Only a plain Ctrl+left click is taken; Ctrl+Shift and other buttons go on to Scintilla.
    if (press->button() != Qt::LeftButton || press->modifiers() != Qt::ControlModifier)
        return false;
    const QPoint at = press->position().toPoint();
    // A click in the margins selects lines, as without Ctrl.
    long margins = m_box->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT);
    // Adds the left padding and margins 0 to 4: padding 1 and margins 40, 0, 14, 0, 0 make any x
    // below 55 a margin click.
    for (int margin = 0; margin < 5; ++margin)
        margins += m_box->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin);
    if (at.x() < margins)
        return false;
    const long position = m_box->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, at.x(), at.y());
    // An empty selection at the clicked position is a new caret; true keeps Scintilla from also
    // moving the main caret there.
    m_box->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, position, position);
    return true;
}

void setFoldMargin(TextBox &box, bool on)
{
    // 14 pixels at 96 DPI, scaled: 144 DPI gives 21. A width of 0 hides the margin.
    box.setMarginWidth(kFoldMargin, on ? qRound(14 * box.logicalDpiX() / 96.0) : 0);
}

bool hasFoldMargin(const TextBox &box)
{
    return box.marginWidth(kFoldMargin) > 0;
}

QList<Selection> selections(const TextBox &box)
{
    QList<Selection> all;
    const long count = send(box, QsciScintillaBase::SCI_GETSELECTIONS);
    for (long n = 0; n < count; ++n) {
        // Kept in Scintilla's selection order, each anchor and caret turned from bytes into text
        // indexes.
        all << Selection{box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNANCHOR, n)),
                         box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNCARET, n))};
    }
    return all;
}

int mainSelection(const TextBox &box)
{
    return int(send(box, QsciScintillaBase::SCI_GETMAINSELECTION));
}

void setSelections(TextBox &box, const QList<Selection> &selections, int main)
{
    for (qsizetype n = 0; n < selections.size(); ++n) {
        // The first selection replaces all existing ones and the rest are added; SCI_SETSELECTION
        // and SCI_ADDSELECTION take the caret first. An empty list changes nothing.
        box.SendScintilla(n == 0 ? QsciScintillaBase::SCI_SETSELECTION : QsciScintillaBase::SCI_ADDSELECTION,
                          box.bytePosition(selections[n].caret), box.bytePosition(selections[n].anchor));
    }
    // An out-of-range main leaves the main selection as Scintilla set it.
    if (main >= 0 && main < selections.size())
        box.SendScintilla(QsciScintillaBase::SCI_SETMAINSELECTION, main);
}

bool hasSeveralSelections(const TextBox &box)
{
    return send(box, QsciScintillaBase::SCI_GETSELECTIONS) > 1;
}

QString selectionsText(const TextBox &box)
{
    QList<std::pair<long, long>> ranges;
    const long count = send(box, QsciScintillaBase::SCI_GETSELECTIONS);
    for (long n = 0; n < count; ++n) {
        ranges << std::pair{send(box, QsciScintillaBase::SCI_GETSELECTIONNSTART, n),
                            send(box, QsciScintillaBase::SCI_GETSELECTIONNEND, n)};
    }
    // Sorted by start, so the text follows the document rather than the order the carets were
    // added.
    std::sort(ranges.begin(), ranges.end());
    static const char *const lineEnds[] = {"\r\n", "\r", "\n"}; // by Scintilla's SC_EOL_ value
    // The line-end mode is clamped to 0–2 to index the table: "a" and "b" selected in mode 0 give
    // "a\r\nb".
    const QString lineEnd = QLatin1String(lineEnds[std::clamp(int(send(box, QsciScintillaBase::SCI_GETEOLMODE)), 0, 2)]);
    QStringList texts;
    for (const auto &[from, to] : std::as_const(ranges))
        texts << box.textMid(box.textIndex(from), box.textIndex(to) - box.textIndex(from));
    return texts.join(lineEnd);
}

void replaceEachSelection(TextBox &box, const QString &text)
{
    // The begin and end undo actions make every selection's change a single undo step.
    box.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    // Scintilla moves the other selections along with each change.
    const long count = send(box, QsciScintillaBase::SCI_GETSELECTIONS);
    for (long n = 0; n < count; ++n) {
        // Start and end are read anew on each pass because earlier replacements moved them. The
        // selection then collapses to a caret after the new text: start 10 with "abc" puts it at
        // 13.
        const int start = box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNSTART, n));
        box.replaceRange(start, box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNEND, n)), text);
        const long caret = box.bytePosition(start + int(text.size()));
        box.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHOR, n, caret);
        box.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARET, n, caret);
    }
    box.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void deleteInEachSelection(TextBox &box)
{
    box.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    const long count = send(box, QsciScintillaBase::SCI_GETSELECTIONS);
    for (long n = 0; n < count; ++n) {
        const int start = box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNSTART, n));
        const int length = box.textIndex(send(box, QsciScintillaBase::SCI_GETSELECTIONNEND, n)) - start;
        // At least two characters are read, so a bare caret still gives deleteRange the text right
        // after it; the range returned is relative to start.
        const std::optional<TextRange> range = deleteRange(box.textMid(start, std::max(length, 2)), 0, length);
        // No range means nothing to delete at this caret, and its selection stays as it was.
        if (!range)
            continue;
        box.replaceRange(start + range->start, start + range->start + range->length, QString());
        const long from = box.bytePosition(start + range->start);
        // The selection collapses to where the deleted range began.
        box.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHOR, n, from);
        box.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARET, n, from);
    }
    box.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

/*
 * Marks a text box's problems with one Scintilla indicator (the squiggle) and one margin marker
 * per severity, both drawn in that severity's colour. `of` finds or makes the box's single
 * ProblemMarks child. `setProblems` redefines the looks, clears every earlier mark and stores the
 * list. It then fills one indicator range per problem, whose value is the problem's index plus
 * one. When the mouse rests on the text, `showTip` reads those values back through `messagesAt`
 * and shows the stored messages.
 */
#include "textbox/ProblemMarks.h"

#include "textbox/TextBox.h"

#include <QToolTip>

namespace {

// Indicators 8 and below belong to the text box; markers below 20 to folds
// and Scintilla.
constexpr int kIndicators[] = {9, 10, 11}; // by Problem::Severity
// Margin markers in the same severity order as `kIndicators`; each marker number is also the bit
// it takes in the margin mask.
constexpr int kMarkers[] = {20, 21, 22};
constexpr int kSymbolMargin = 1;
constexpr int kDwellMilliseconds = 400;

// Indexed by severity like the two arrays above, and used for both the squiggle and the margin
// symbol.
const QColor kColours[] = {QColor(0xd0, 0x20, 0x20), QColor(0xe0, 0x80, 0x00), QColor(0x30, 0x60, 0xc0)};

} // namespace

ProblemMarks &ProblemMarks::of(TextBox &box)
{
    // Only direct children are searched, and the new one is parented to the box, so each box has
    // one instance that is deleted along with it.
    auto *marks = box.findChild<ProblemMarks *>(QString(), Qt::FindDirectChildrenOnly);
    return marks ? *marks : *new ProblemMarks(&box);
}

ProblemMarks::ProblemMarks(TextBox *box)
    : QObject(box)
    , m_box(box)
{
    // Scintilla sends SCN_DWELLSTART once the mouse has rested this long, and SCN_DWELLEND when it
    // moves again.
    box->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, kDwellMilliseconds);
    connect(box, &QsciScintillaBase::SCN_DWELLSTART, this, &ProblemMarks::showTip);
    connect(box, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

void ProblemMarks::defineLooks()
{
    int mask = 0;
    for (int severity = 0; severity < 3; ++severity) {
        const int indicator = kIndicators[severity];
        m_box->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator,
                             severity == Problem::Info ? QsciScintillaBase::INDIC_DOTS : QsciScintillaBase::INDIC_SQUIGGLE);
        m_box->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, kColours[severity]);
        m_box->SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, kMarkers[severity], QsciScintillaBase::SC_MARK_CIRCLE);
        m_box->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, kMarkers[severity], kColours[severity]);
        m_box->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, kMarkers[severity], kColours[severity]);
        // Markers 20, 21 and 22 give bits 0x100000, 0x200000 and 0x400000, a mask of 0x700000;
        // only these markers show in the symbol margin.
        mask |= 1 << kMarkers[severity];
    }
    m_box->SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kSymbolMargin, QsciScintillaBase::SC_MARGIN_SYMBOL);
    m_box->SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kSymbolMargin, mask);
}

void ProblemMarks::setProblems(const QList<Problem> &problems)
{
    defineLooks();
    const long length = m_box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (const int indicator : kIndicators) {
        m_box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        // The whole document is cleared for each severity's indicator, so no squiggle from an
        // earlier list stays.
        m_box->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L, length);
    }
    for (const int marker : kMarkers)
        m_box->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, marker);
    m_problems = problems;
    // The margin is hidden when there is nothing to mark.
    m_box->setMarginWidth(kSymbolMargin, problems.isEmpty() ? 0 : 14);

    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem &problem = problems[i];
        const int line = qBound(0, problem.line - 1, qMax(0, m_box->lines() - 1));
        const QString text = m_box->text(line);
        qsizetype lineLength = text.size();
        // The line end is left out, so no squiggle lands on CR or LF.
        while (lineLength > 0 && (text[lineLength - 1] == u'\n' || text[lineLength - 1] == u'\r'))
            --lineLength;
        // The squiggle runs from the place to the next blank or past the
        // next '>': the tag or word the problem is about. A place at the
        // line's end marks its last character.
        qsizetype from = qMin<qsizetype>(problem.column - 1, qMax<qsizetype>(0, lineLength - 1));
        // Take `<img src=x>` at column 1: `from` is 0, `to` stops on the '>' at 10 and is moved to
        // 11, so the whole tag is marked. At a blank, `to` stays at `from`, and the next steps
        // widen the range to one character.
        qsizetype to = from;
        while (to < lineLength && !text[to].isSpace() && text[to] != u'>')
            ++to;
        if (to < lineLength && text[to] == u'>')
            ++to;
        to = qMax(to, from + 1);
        // The columns are UTF-16, but indicators take byte positions, so both ends are converted
        // through the line's UTF-16 start.
        const int lineStart = m_box->textIndex(m_box->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        const long begin = m_box->bytePosition(lineStart + int(from));
        const long end = m_box->bytePosition(lineStart + int(to));
        m_box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicators[problem.severity]);
        // The value names the problem, so the tool tip finds it wherever edits move the mark.
        m_box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, int(i) + 1);
        m_box->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, begin, qMax(1L, end - begin));
        // Several problems on one line add several markers to that line.
        m_box->SendScintilla(QsciScintillaBase::SCI_MARKERADD, line, kMarkers[problem.severity]);
    }
}

QString ProblemMarks::messagesAt(int index) const
{
    const long position = m_box->bytePosition(index);
    QStringList messages;
    for (const int indicator : kIndicators) {
        // A value of 0 means this severity has no mark here; values outside the list are skipped.
        // At most one message is added for each severity.
        const long value = m_box->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position);
        if (value > 0 && value <= m_problems.size())
            messages << m_problems[value - 1].message;
    }
    return messages.join(u'\n');
}

void ProblemMarks::showTip(int position, int x, int y)
{
    // Scintilla gives -1 when the mouse rests on no text.
    if (position < 0)
        return;
    // The byte position is converted to a UTF-16 index, which `messagesAt` converts back to bytes.
    const QString messages = messagesAt(m_box->textIndex(position));
    if (!messages.isEmpty())
        QToolTip::showText(m_box->viewport()->mapToGlobal(QPoint(x, y)), messages, m_box->viewport());
}

/*
 * Expands abbreviations in a text box, either on Tab through an event filter on the box or by
 * direct calls for the caret, the selection or a wrap around the selection. Each path reads at
 * most kWindow characters near the caret. It passes the abbreviation to expandAbbreviation with
 * options taken from the box, then writes the result over the range with a single replaceRange. A
 * failed expansion changes nothing and returns its error as the reason.
 */
#include "textbox/AbbreviationKeys.h"

#include "core/editing/Abbreviation.h"
#include "textbox/TextBox.h"

#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What is read around the caret for one key: never the whole document.
constexpr int kWindow = 4096;

int lineStartOf(const TextBox &box, int index)
{
    // Scintilla works in byte positions and callers in text indexes, so the index goes in as bytes
    // and the line start comes back as an index.
    const long line = box.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, box.bytePosition(index));
    return box.textIndex(box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
}

qsizetype leadingSpace(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && (text[n] == u' ' || text[n] == u'\t'))
        ++n;
    return n;
}

// The box's indentation unit and line end, and the indentation of the line
// holding `at`.
AbbreviationOptions optionsAt(const TextBox &box, int at)
{
    AbbreviationOptions options;
    // A zero indentation width falls back to the tab width, and max with 1 keeps a space indent
    // from being empty.
    const int width = box.indentationWidth() > 0 ? box.indentationWidth() : box.tabWidth();
    options.indent = box.indentationsUseTabs() ? QStringLiteral("\t") : QString(std::max(width, 1), u' ');
    switch (box.eolMode()) {
    case QsciScintilla::EolWindows: options.newline = QStringLiteral("\r\n"); break;
    case QsciScintilla::EolMac: options.newline = QStringLiteral("\r"); break;
    default: options.newline = QStringLiteral("\n"); break;
    }
    const int lineStart = lineStartOf(box, at);
    const QString head = box.textMid(lineStart, std::min(at - lineStart, kWindow));
    options.lineIndent = head.left(leadingSpace(head));
    return options;
}

AbbreviationOutcome replaceWithExpansion(TextBox &box, int start, int end, const QString &abbreviation,
                                         const AbbreviationOptions &options)
{
    const AbbreviationExpansion expansion = expandAbbreviation(abbreviation, options);
    if (!expansion.ok())
        return {false, expansion.error};
    box.replaceRange(start, end, expansion.text);
    // The caret goes to the expansion's marked place when it has one (caret >= 0), else after the
    // whole text: start 10 and a 15-character text with no marked place gives caret 25.
    box.setSelStart(start + int(expansion.caret >= 0 ? expansion.caret : expansion.text.size()));
    return {true, {}};
}

} // namespace

AbbreviationKeys::AbbreviationKeys(TextBox &box)
    : QObject(&box)
    , m_box(box)
{
    setObjectName(QStringLiteral("abbreviationKeys"));
    box.installEventFilter(this);
}

AbbreviationKeys *AbbreviationKeys::of(const TextBox &box)
{
    return box.findChild<AbbreviationKeys *>(QStringLiteral("abbreviationKeys"), Qt::FindDirectChildrenOnly);
}

bool AbbreviationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != &m_box || !m_tabExpands)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored, so a keypad Tab counts, while Shift+Tab, Ctrl+Tab and the like
    // pass through.
    if (key->key() != Qt::Key_Tab || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (m_box.language() != DocumentLanguage::Html || m_box.isListActive()
        || m_box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) != 1)
        return false;
    const AbbreviationOutcome outcome = expandAbbreviationAtCaret(m_box, true);
    if (outcome.done)
        return true;
    if (outcome.reason.isEmpty())
        return false; // no abbreviation: Tab indents as usual
    // A refused abbreviation still consumes the Tab, so the text stays as it was and only the
    // signal reports it.
    emit refused(outcome.reason);
    return true;
}

AbbreviationOutcome expandAbbreviationAtCaret(TextBox &box, bool tab)
{
    const int selStart = box.SelStart();
    const int selLength = box.SelLength();
    if (selLength > 0) {
        // With Tab, a selection yields an empty outcome, so the filter lets the box indent it.
        if (tab)
            return {};
        const QString selected = box.SelText();
        if (selected.contains(u'\n') || selected.contains(u'\r'))
            return {false, QStringLiteral("An abbreviation is one line: select less.")};
        return replaceWithExpansion(box, selStart, selStart + selLength, selected, optionsAt(box, selStart));
    }
    const int windowStart = std::max(0, selStart - kWindow);
    const QString before = box.textMid(windowStart, selStart - windowStart);
    const qsizetype found = abbreviationStart(before, tab);
    if (found < 0)
        return {};
    // found is relative to the window. With the caret at 5000, the window starts at 904; found
    // 4090 gives start 4994 and a six-character abbreviation.
    const int start = windowStart + int(found);
    return replaceWithExpansion(box, start, selStart, before.mid(found), optionsAt(box, start));
}

AbbreviationOutcome wrapWithAbbreviation(TextBox &box, const QString &abbreviation)
{
    int start = box.SelStart();
    int end = start + box.SelLength();
    if (end == start)
        return {false, QStringLiteral("Select the text to wrap first.")};
    QString selected = box.SelText();
    // Whole lines keep their last line end after the wrapping.
    const qsizetype lineEnd = selected.endsWith(QStringLiteral("\r\n")) ? 2
                              : selected.endsWith(u'\n') || selected.endsWith(u'\r') ? 1
                                                                                       : 0;
    // A selection "a\r\n" gives lineEnd 2: the text becomes "a" and end moves back 2, so the line
    // end lies outside the replaced range.
    selected.chop(lineEnd);
    end -= int(lineEnd);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = selected.split(lineBreak);
    // A selection from the line's start begins after its indentation.
    const int lineStart = lineStartOf(box, start);
    // Only spaces or tabs before the selection on its line: the first line's own leading
    // indentation is dropped too, and start moves past it so that indentation stays in the text.
    if (leadingSpace(box.textMid(lineStart, start - lineStart)) == start - lineStart) {
        const qsizetype space = leadingSpace(lines.first());
        lines.first().remove(0, space);
        start += int(space);
    }
    qsizetype common = -1;
    // The smallest indentation among the later non-blank lines; it stays -1 when there are none.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            common = common < 0 ? leadingSpace(lines[i]) : std::min(common, leadingSpace(lines[i]));
    }
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i].remove(0, std::min(std::max<qsizetype>(common, 0), leadingSpace(lines[i])));
    AbbreviationOptions options = optionsAt(box, start);
    options.wrapped = lines.join(u'\n');
    return replaceWithExpansion(box, start, end, abbreviation, options);
}

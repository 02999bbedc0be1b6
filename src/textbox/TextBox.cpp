#include "textbox/TextBox.h"

#include "core/editing/TagMatch.h"
#include "core/files/TextEncoding.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/MarkupTyping.h"
#include "textbox/SyntaxColouring.h"
#include "textbox/TextCompletion.h"
#include "textbox/TextBoxAccessible.h"
#include "textbox/TextBoxIndentation.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Scintilla announces every insertion and deletion, typed, set, undone or
// redone, with a "before" event, and these are the only ones asked for.
// For the "inserted" and "deleted" events that follow, QScintilla's
// accessibility hook converts the position by counting the characters from
// the document's start (about 35 ms a key at the end of 10 MB), whether an
// assistive technology listens or not; our own accessible interface and its
// events (TextBoxAccessible) work from the "before" events.
constexpr int kChangeEvents = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

// The indicator that marks a tag's partner.
constexpr int kTagIndicator = 8;
// How far from the caret a tag's partner is looked for, in characters each way.
constexpr int kTagSearchReach = 32 * 1024;

} // namespace

// Holds the change report back until the outermost edit or event is done,
// so `changed` comes once, after the text has changed.
class TextBox::ChangeScope
{
public:
    explicit ChangeScope(TextBox *box)
        : m_box(box)
    {
        ++box->m_changeScopes;
    }
    ~ChangeScope()
    {
        if (m_box && --m_box->m_changeScopes == 0)
            m_box->reportChange();
    }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

private:
    QPointer<TextBox> m_box; // an event may delete the box
};

TextBox::TextBox(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolWindows); // Enter in a new document inserts CR LF
    setWrapMode(WrapNone);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    setMarginLineNumbers(0, true);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0L);
    // The scroll bar reaches the end of the longest line seen, as on a minified page.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf2, 0xf5, 0xfa));
    SendScintilla(SCI_INDICSETSTYLE, kTagIndicator, INDIC_ROUNDBOX);
    SendScintilla(SCI_INDICSETFORE, kTagIndicator, QColor(0x30, 0x60, 0xc0));
    SendScintilla(SCI_INDICSETALPHA, kTagIndicator, 60L);
    // Positions are UTF-16 indexes; the line index converts them in O(log n).
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);

    // These keys belong to the editor's menu commands, not to Scintilla.
    QsciCommandSet *commands = standardCommands();
    for (const int key : {(Qt::CTRL | Qt::Key_X).toCombined(), (Qt::CTRL | Qt::Key_C).toCombined(),
                          (Qt::CTRL | Qt::Key_V).toCombined(), int(Qt::Key_Delete),
                          (Qt::CTRL | Qt::Key_Z).toCombined(), (Qt::CTRL | Qt::Key_Y).toCombined(),
                          (Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined(), (Qt::CTRL | Qt::Key_A).toCombined()}) {
        while (QsciCommand *command = commands->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }

    // Code reads best in a fixed-pitch face; the Font menu offers the others.
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(m_font);

    // Assistive technologies see our accessible interface, not QScintilla's.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TextBoxAccessible::create);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    SendScintilla(SCI_SETMODEVENTMASK, kChangeEvents);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length) { noteModification(position, type, length); });
    connect(this, &QsciScintilla::cursorPositionChanged, this, &TextBox::caretMoved);
    // After each change and caret move, once Scintilla has settled; the
    // last change is reported before anything reads the caret.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (!(updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)))
            return;
        settleModification();
        updateViewMarks();
    });
    new TextBoxAccessibleEvents(this);
    new MarkupTyping(this);
    new CaretsAndFolds(this);
    new TextCompletion(this);
    new TextBoxIndentation(this);
    updateLineNumberWidth();
}

char TextBox::byteAt(long position) const
{
    if (position < 0 || position >= SendScintilla(SCI_GETLENGTH))
        return 0;
    return char(SendScintilla(SCI_GETCHARAT, position));
}

const LineEndCounts &TextBox::lineEnds()
{
    settleModification();
    return m_lineEnds;
}

void TextBox::settleModification()
{
    if (!m_pending)
        return;
    const Modification change = *std::exchange(m_pending, std::nullopt);
    const long at = change.position;
    if (change.inserted > 0)
        m_lineEnds.insert(byteAt(at - 1), rangeBytes(at, change.inserted), byteAt(at + change.inserted));
    else
        m_lineEnds.remove(byteAt(at - 1), change.removed, byteAt(at));
    emit modified(change);
}

void TextBox::noteModification(int position, int type, int length)
{
    if (!(type & kChangeEvents))
        return;
    settleModification();
    // An insertion's bytes are read once they are in; a deletion's while
    // they are still there.
    if (type & SC_MOD_BEFOREINSERT)
        m_pending = Modification{position, length, {}};
    else
        m_pending = Modification{position, 0, rangeBytes(position, length).toByteArray()};
    m_changePending = true;
    // A change made from outside our edits and events (a direct Scintilla
    // call) is reported as soon as control is back in the event loop.
    if (m_changeScopes == 0)
        QMetaObject::invokeMethod(this, &TextBox::reportChange, Qt::QueuedConnection);
}

LineEnd TextBox::enterLineEnd()
{
    return lineEnds().enterLineEnd(m_defaultLineEnd);
}

void TextBox::setDefaultLineEnd(LineEnd lineEnd)
{
    m_defaultLineEnd = lineEnd;
    updateEnterLineEnd();
}

void TextBox::updateEnterLineEnd()
{
    switch (m_lineEnds.enterLineEnd(m_defaultLineEnd)) {
    case LineEnd::CrLf: setEolMode(EolWindows); break;
    case LineEnd::Lf: setEolMode(EolUnix); break;
    case LineEnd::Cr: setEolMode(EolMac); break;
    }
}

void TextBox::reportChange()
{
    if (!m_changePending)
        return;
    m_changePending = false;
    settleModification();
    updateLineNumberWidth();
    updateEnterLineEnd();
    if (std::exchange(m_loading, false))
        emit loaded();
    else
        emit changed();
}

bool TextBox::event(QEvent *event)
{
    ChangeScope scope(this);
    return QsciScintilla::event(event);
}

bool TextBox::viewportEvent(QEvent *event)
{
    // Mouse, drop and context-menu edits arrive through the viewport.
    ChangeScope scope(this);
    return QsciScintilla::viewportEvent(event);
}

QString TextBox::Text() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto *data = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return decodeUtf8Exactly(QByteArrayView(data, length));
}

void TextBox::replaceBytes(long from, long to, const QByteArray &utf8)
{
    SendScintilla(SCI_SETTARGETRANGE, from, to);
    // The length is passed, so NUL characters are kept.
    SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
}

void TextBox::setText(const QString &text)
{
    ChangeScope scope(this);
    replaceBytes(0, SendScintilla(SCI_GETLENGTH), text.toUtf8());
    SendScintilla(SCI_SETEMPTYSELECTION, 0L);
}

void TextBox::loadText(const QString &text)
{
    ChangeScope scope(this);
    m_loading = true;
    // Nothing is copied into the undo history, and the UTF-16 line index is
    // built once at the end instead of being kept up to date while the
    // lines are inserted (which also checks the whole text as UTF-8).
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    replaceBytes(0, SendScintilla(SCI_GETLENGTH), text.toUtf8());
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETEMPTYSELECTION, 0L);
}

void TextBox::recolor(int start, int end)
{
    if (end < 0) {
        const long lastShown = SendScintilla(SCI_GETFIRSTVISIBLELINE) + SendScintilla(SCI_LINESONSCREEN);
        end = int(SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_DOCLINEFROMVISIBLE, lastShown)));
    }
    QsciScintilla::recolor(start, end);
}

int TextBox::textLength() const
{
    // The line index holds the end of the last line too, so no line is
    // counted through: a minified page is one line of megabytes.
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, lines, SC_LINECHARACTERINDEX_UTF16));
}

int TextBox::textIndex(long bytePosition) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, bytePosition);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16)
               + SendScintilla(SCI_COUNTCODEUNITS, lineStart, bytePosition));
}

long TextBox::bytePosition(int index) const
{
    index = std::clamp(index, 0, textLength());
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, index, SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long offset = index - SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    if (offset == 0)
        return lineStart;
    return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, lineStart, offset);
}

int TextBox::SelStart() const
{
    return textIndex(SendScintilla(SCI_GETSELECTIONSTART));
}

void TextBox::setSelStart(int start)
{
    const long pos = bytePosition(start);
    SendScintilla(SCI_SETSEL, pos, pos);
}

int TextBox::SelLength() const
{
    return textIndex(SendScintilla(SCI_GETSELECTIONEND)) - SelStart();
}

void TextBox::setSelLength(int length)
{
    const int start = SelStart();
    const long anchor = bytePosition(start);
    const long caret = bytePosition(start + std::max(length, 0));
    SendScintilla(SCI_SETSEL, anchor, caret);
}

QByteArrayView TextBox::rangeBytes(long position, long length) const
{
    return QByteArrayView(reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, position, length)),
                          length);
}

QString TextBox::bytesBetween(long from, long to) const
{
    return decodeUtf8Exactly(rangeBytes(from, to - from));
}

QString TextBox::SelText() const
{
    return bytesBetween(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
}

QString TextBox::textMid(int start, int length) const
{
    const long from = bytePosition(start);
    return bytesBetween(from, bytePosition(start + std::max(length, 0)));
}

void TextBox::setSelText(const QString &text)
{
    ChangeScope scope(this);
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    const long to = SendScintilla(SCI_GETSELECTIONEND);
    const QByteArray utf8 = text.toUtf8();
    replaceBytes(from, to, utf8);
    const long caret = from + utf8.size();
    SendScintilla(SCI_SETSEL, caret, caret);
}

void TextBox::replaceRange(int start, int end, const QString &text)
{
    ChangeScope scope(this);
    const long from = bytePosition(start);
    const long to = bytePosition(end);
    SendScintilla(SCI_BEGINUNDOACTION);
    replaceBytes(from, to, text.toUtf8());
    SendScintilla(SCI_ENDUNDOACTION);
}

QString TextBox::FontName() const
{
    return m_font.family();
}

void TextBox::setFontName(const QString &family)
{
    m_font.setFamily(family);
    setFont(m_font);
    if (QsciLexer *current = lexer())
        current->setFont(m_font);
    m_lineNumberDigits = 0;
    updateLineNumberWidth();
}

int TextBox::fontSize() const
{
    return m_font.pointSize();
}

void TextBox::setFontSize(int points)
{
    m_font.setPointSize(points);
    setFontName(m_font.family());
}

void TextBox::setLanguage(DocumentLanguage language)
{
    m_language = language;
    setColouring(m_colouring);
}

void TextBox::setColouring(bool on)
{
    m_colouring = on;
    QsciLexer *previous = lexer();
    QsciLexer *next = on ? makeLexer(m_language, m_font, this) : nullptr;
    setLexer(next);
    delete previous;
    if (!next)
        setFont(m_font);
    SendScintilla(SCI_INDICSETSTYLE, kTagIndicator, INDIC_ROUNDBOX);
    // Lexers bring their own styles; the brace marks keep ours.
    setMatchedBraceBackgroundColor(QColor(0xc8, 0xe6, 0xc9));
    setUnmatchedBraceBackgroundColor(QColor(0xff, 0xcd, 0xd2));
    updateViewMarks();
}

void TextBox::setLineNumbers(bool on)
{
    m_lineNumbers = on;
    // No width is "known" yet, so hiding the numbers is applied too.
    m_lineNumberDigits = -1;
    updateLineNumberWidth();
}

void TextBox::updateLineNumberWidth()
{
    // Only when the number of digits changes: a key costs nothing here.
    const int digits = m_lineNumbers ? std::max(2, int(QString::number(lines()).size())) : 0;
    if (digits == m_lineNumberDigits)
        return;
    m_lineNumberDigits = digits;
    if (digits > 0)
        setMarginWidth(0, QString(digits + 1, u'9'));
    else
        setMarginWidth(0, 0);
}

int TextBox::caretLine() const
{
    return int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS))) + 1;
}

int TextBox::caretColumn() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, caret));
    return int(SendScintilla(SCI_COUNTCHARACTERS, lineStart, caret)) + 1;
}

void TextBox::updateViewMarks()
{
    updateBraceMark();
    SendScintilla(SCI_SETINDICATORCURRENT, kTagIndicator);
    if (m_tagMarked) {
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
        m_tagMarked = false;
    }
    if (m_language != DocumentLanguage::Html && m_language != DocumentLanguage::Xml)
        return;
    // The partner of the tag at the caret, within reach of it; most keys
    // are typed outside tags, and a small window tells.
    const bool xml = m_language == DocumentLanguage::Xml;
    const int caret = textIndex(SendScintilla(SCI_GETCURRENTPOS));
    const int near = std::max(0, caret - 512);
    if (!atPairableTag(textMid(near, 1024), caret - near, xml))
        return;
    const int from = std::max(0, caret - kTagSearchReach);
    const std::optional<TagPair> pair = matchingTag(textMid(from, 2 * kTagSearchReach), caret - from, xml);
    if (!pair)
        return;
    m_tagMarked = true;
    for (const auto &[start, length] : {std::pair{pair->openStart, pair->openLength},
                                        std::pair{pair->closeStart, pair->closeLength}}) {
        const long begin = bytePosition(from + int(start));
        SendScintilla(SCI_INDICATORFILLRANGE, begin, bytePosition(from + int(start + length)) - begin);
    }
}

// QScintilla's own brace matching costs milliseconds a key in a large
// document; this asks Scintilla only when the caret touches a brace.
void TextBox::updateBraceMark()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long brace = -1;
    for (const long at : {caret, caret - 1}) {
        if (brace < 0 && std::strchr("()[]{}", byteAt(at)) && byteAt(at) != 0)
            brace = at;
    }
    if (brace >= 0) {
        const long partner = SendScintilla(SCI_BRACEMATCH, brace, 0L);
        if (partner >= 0)
            SendScintilla(SCI_BRACEHIGHLIGHT, brace, partner);
        else
            SendScintilla(SCI_BRACEBADLIGHT, brace);
        m_braceMarked = true;
    } else if (m_braceMarked) {
        SendScintilla(SCI_BRACEHIGHLIGHT, -1L, -1L);
        m_braceMarked = false;
    }
}

void TextBox::undo()
{
    ChangeScope scope(this);
    QsciScintilla::undo();
}

void TextBox::redo()
{
    ChangeScope scope(this);
    QsciScintilla::redo();
}

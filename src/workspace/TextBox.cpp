#include "workspace/TextBox.h"

#include "ui/DesignFont.h"

#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QPointer>

#include <algorithm>

namespace {

// Scintilla announces every insertion and deletion, typed, set, undone or
// redone, with a "before" event, and these are what the text box listens
// to. For the "inserted" and "deleted" events that follow, QScintilla's
// accessibility support converts the position by counting the characters
// from the document's start (about 35 ms a key at the end of 10 MB, and a
// copy of the whole text when a document is set), so those are asked for
// only while an assistive technology listens.
constexpr int kChangeEvents = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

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
    setEolMode(EolWindows); // Enter inserts CR LF
    setWrapMode(WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0L);
    // Positions are UTF-16 indexes; the line index converts them in O(log n).
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);

    // These keys belong to the editor's menu commands, not to Scintilla.
    QsciCommandSet *commands = standardCommands();
    for (const int key : {(Qt::CTRL | Qt::Key_X).toCombined(), (Qt::CTRL | Qt::Key_C).toCombined(),
                          (Qt::CTRL | Qt::Key_V).toCombined(), int(Qt::Key_Delete)}) {
        while (QsciCommand *command = commands->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }

    m_font = designFont(true);
    setFont(m_font);

    // QScintilla installs its accessibility factory in its own constructor;
    // Qt asks the factory installed last first, so this one sees every text
    // box's interface being built (see dropIdleAccessibleInterface).
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TextBox::noteAccessibleInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    updateModEventMask();
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) { noteModification(type); });
}

void TextBox::updateModEventMask()
{
    const int mask = QAccessible::isActive() ? int(SC_MODEVENTMASKALL) : kChangeEvents;
    if (mask == m_modEventMask)
        return;
    m_modEventMask = mask;
    SendScintilla(SCI_SETMODEVENTMASK, mask);
}

void TextBox::noteModification(int type)
{
    if (!(type & kChangeEvents))
        return;
    m_changePending = true;
    // A change made from outside our edits and events (a direct Scintilla
    // call) is reported as soon as control is back in the event loop.
    if (m_changeScopes == 0)
        QMetaObject::invokeMethod(this, &TextBox::reportChange, Qt::QueuedConnection);
}

void TextBox::reportChange()
{
    if (!m_changePending)
        return;
    m_changePending = false;
    emit changed();
}

bool TextBox::event(QEvent *event)
{
    // An assistive technology may have started or stopped listening.
    updateModEventMask();
    dropIdleAccessibleInterface();
    ChangeScope scope(this);
    return QsciScintilla::event(event);
}

bool TextBox::viewportEvent(QEvent *event)
{
    dropIdleAccessibleInterface();
    // Mouse, drop and context-menu edits arrive through the viewport.
    ChangeScope scope(this);
    return QsciScintilla::viewportEvent(event);
}

QAccessibleInterface *TextBox::noteAccessibleInterface(const QString &, QObject *object)
{
    // Only notes the interface; QScintilla's factory, asked next, builds it.
    if (auto *box = qobject_cast<TextBox *>(object))
        box->m_hasAccessibleInterface = true;
    return nullptr;
}

void TextBox::dropIdleAccessibleInterface()
{
    // Qt builds a widget's accessible interface when the widget is first
    // shown or named, even when no assistive technology listens, and
    // QScintilla's interface counts every character before the caret on each
    // repaint (about 35 ms at the end of 10 MB). While nobody listens it is
    // dropped; Qt builds a new one as soon as an assistive technology asks.
    if (!m_hasAccessibleInterface || QAccessible::isActive())
        return;
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
    m_hasAccessibleInterface = false;
}

QString TextBox::Text() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto *data = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data, length);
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

int TextBox::textLength() const
{
    return textIndex(SendScintilla(SCI_GETLENGTH));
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

QString TextBox::bytesBetween(long from, long to) const
{
    const auto *data = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data + from, to - from);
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

QString TextBox::FontName() const
{
    return m_font.family();
}

void TextBox::setFontName(const QString &family)
{
    m_font.setFamily(family);
    setFont(m_font);
}

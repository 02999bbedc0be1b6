#include "workspace/TextBox.h"

#include <Qsci/qscicommandset.h>

#include <algorithm>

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

    m_font = QFont(QStringLiteral("MS Sans Serif"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPointSizeF(8.25);
    m_font.setBold(true);
    setFont(m_font);

    connect(this, &QsciScintilla::textChanged, this, &TextBox::changed);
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
    replaceBytes(0, SendScintilla(SCI_GETLENGTH), text.toUtf8());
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

QString TextBox::SelText() const
{
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    const long to = SendScintilla(SCI_GETSELECTIONEND);
    const auto *data = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data + from, to - from);
}

void TextBox::setSelText(const QString &text)
{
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

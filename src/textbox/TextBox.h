#pragma once

#include "core/files/DocumentLanguage.h"
#include "core/files/LineEndCounts.h"

#include <Qsci/qsciscintilla.h>

#include <optional>

// The editor's text box. Its text is the document exactly: CR LF, lone LF
// and lone CR are kept. Positions are 0-based UTF-16 indexes of that text,
// so CR LF counts 2. `changed` is emitted on every change, typed or set.
class TextBox : public QsciScintilla
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &text) override;
    // Replaces the text of a document just opened and forgets the undo
    // history: quicker than setText for large files. Reported as `loaded`,
    // not as an edit.
    void loadText(const QString &text);
    int textLength() const;

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    // The text from `start`, at most `length` units: a part of a large
    // document without copying the whole of it.
    QString textMid(int start, int length) const;
    // Replaces the selection and leaves the caret behind the inserted text.
    void setSelText(const QString &text);
    // Replaces text[start, end) by `text` as one undo step; the selection
    // keeps to the text around it.
    void replaceRange(int start, int end, const QString &text);

    QString FontName() const;
    void setFontName(const QString &family);
    // In points; kept when the face or the colouring changes.
    int fontSize() const;
    void setFontSize(int points);

    // Colouring by QScintilla's lexer for the language, when switched on.
    // Colouring never changes the text.
    void setLanguage(DocumentLanguage language);
    DocumentLanguage language() const { return m_language; }
    void setColouring(bool on);
    // A margin with line numbers, as wide as the line count needs.
    void setLineNumbers(bool on);

    // The caret's line and column, 1-based; columns count characters.
    int caretLine() const;
    int caretColumn() const;
    // The kinds of line end the text holds, kept up to date with each edit.
    const LineEndCounts &lineEnds();
    // The line end Enter inserts, and the one it inserts in a text without
    // line ends or with mixed ones (CR LF unless set).
    LineEnd enterLineEnd();
    void setDefaultLineEnd(LineEnd lineEnd);

    // Undo and redo report their change like any other edit.
    void undo() override;
    void redo() override;

    // A new lexer clears the document's styles and asks for all of it to
    // be coloured at once: seconds on a 50 MB page. Scintilla colours the
    // rest lazily as it paints, so what is shown is enough.
    void recolor(int start = 0, int end = -1) override;

    // UTF-16 index <-> Scintilla byte position.
    long bytePosition(int index) const;
    int textIndex(long bytePosition) const;

    // The UTF-8 bytes of a range, valid until the next change. Scintilla
    // moves its gap only when it lies inside the range: the whole text's
    // pointer would move it to the end, copying all that follows the caret.
    QByteArrayView rangeBytes(long position, long length) const;

    // One change Scintilla made to the text, reported once it is made: at
    // byte `position`, `inserted` bytes now stand, or `removed` stood.
    struct Modification
    {
        long position = 0;
        long inserted = 0;
        QByteArray removed;
    };

signals:
    // After each single change Scintilla makes, before the edit as a whole
    // is reported: what the line-end counts and the accessible events follow.
    void modified(const TextBox::Modification &modification);
    // After the text has changed: once per edit, key or other event.
    void changed();
    // After loadText has put a document's text in, in place of `changed`.
    void loaded();
    // The caret or the selection moved.
    void caretMoved();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class ChangeScope;
    void replaceBytes(long from, long to, const QByteArray &utf8);
    QString bytesBetween(long from, long to) const;
    void noteModification(int position, int type, int length);
    // Reports the change Scintilla announced last, now that it is made.
    void settleModification();
    void reportChange();
    char byteAt(long position) const;
    void updateLineNumberWidth();
    // Enter inserts the line end the text uses throughout.
    void updateEnterLineEnd();
    void updateViewMarks();
    void updateBraceMark();

    QFont m_font;
    DocumentLanguage m_language = DocumentLanguage::PlainText;
    bool m_colouring = true;
    bool m_lineNumbers = true;
    int m_lineNumberDigits = 0;
    bool m_tagMarked = false;
    bool m_braceMarked = false;
    LineEndCounts m_lineEnds;
    LineEnd m_defaultLineEnd = LineEnd::CrLf;
    // Scintilla announces each change before making it.
    std::optional<Modification> m_pending;
    int m_changeScopes = 0;
    bool m_changePending = false;
    bool m_loading = false;
};

#pragma once

#include <Qsci/qsciscintilla.h>

class QAccessibleInterface;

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
    // history: quicker than setText for large files.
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

    QString FontName() const;
    void setFontName(const QString &family);

    // UTF-16 index <-> Scintilla byte position.
    long bytePosition(int index) const;
    int textIndex(long bytePosition) const;

signals:
    // After the text has changed: once per edit, key or other event.
    void changed();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class ChangeScope;
    static QAccessibleInterface *noteAccessibleInterface(const QString &key, QObject *object);
    void dropIdleAccessibleInterface();
    void replaceBytes(long from, long to, const QByteArray &utf8);
    QString bytesBetween(long from, long to) const;
    void noteModification(int type);
    void reportChange();
    void updateModEventMask();

    QFont m_font;
    int m_changeScopes = 0;
    bool m_changePending = false;
    int m_modEventMask = 0;
    bool m_hasAccessibleInterface = false;
};

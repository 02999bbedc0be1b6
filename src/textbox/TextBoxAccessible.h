#pragma once

#include "textbox/TextBox.h"

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

#include <QObject>

#include <functional>
#include <utility>

// What assistive technologies see of a text box: its text, caret and
// selection in UTF-16 offsets, the same positions the text box uses.
// Every call converts through Scintilla's UTF-16 line index, so none costs
// time in proportion to the document's size. It takes the place of
// QScintilla's own interface, which counts the characters from the
// document's start on each call.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(TextBox *box);

    // For QAccessible::installFactory: builds the interface of every TextBox.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TextBox *box() const;
    // The piece of text of the given kind around `offset`, as [start, end).
    std::pair<int, int> span(int offset, QAccessible::TextBoundaryType boundaryType) const;
    std::pair<int, int> lineSpan(int offset) const;
    QString spanText(std::pair<int, int> span, int *startOffset, int *endOffset) const;
    // -1 names the end of the text; false for an offset outside it, with
    // no span given back.
    static bool takeOffset(int &offset, int length, int *startOffset, int *endOffset);
};

// Tells assistive technologies what happens in a text box: the text
// inserted and removed, the caret's moves and the selection, in the text
// box's UTF-16 offsets. Events are built only while one listens
// (QAccessible::isActive), and go to QAccessible::updateAccessibility, or
// to `sink` when one is given, which always listens.
class TextBoxAccessibleEvents : public QObject
{
public:
    using Sink = std::function<void(QAccessibleEvent *)>;
    explicit TextBoxAccessibleEvents(TextBox *box, Sink sink = {});

private:
    bool listening() const;
    void deliver(QAccessibleEvent *event) const;
    void reportChange(const TextBox::Modification &change);
    void reportCaret();
    int offsetOf(long position) const;
    QString bytesAt(long position, long length) const;

    TextBox *m_box;
    Sink m_sink;
    int m_caret = -1;
    std::pair<int, int> m_selection;
};

/*
 * Tests the accessibility interface of TextBox. It checks that the interface is the program's own
 * editable multi-line class and that text, boundary, caret and selection queries use UTF-16
 * offsets over mixed line ends, umlauts and a surrogate pair. It also checks that edits through
 * the editable-text interface reach the box, and that typing, setting, loading and selecting tell
 * a listener the right events in the right order. Events are captured through
 * TextBoxAccessibleEvents and copied into Told values so whole lists can be compared. Listened
 * waits out the shown widget's first caret event before any test looks at events.
 */
#include "support/TestMain.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxAccessible.h"

#include <QAccessible>
#include <QSignalSpy>

namespace {

// Mixed line ends, umlauts (two UTF-8 bytes, one UTF-16 unit) and a
// character beyond the BMP (four bytes, two units), so offsets, bytes and
// characters all differ.
const QString kText = QStringLiteral("one tw\u00f6\r\nGr\u00fc\u00dfe \U0001F600 x\rlast line.\nend");

// Returns null when Qt offers no accessible interface, so callers must check before use.
QAccessibleTextInterface *textOf(TextBox &box)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    return accessible ? accessible->textInterface() : nullptr;
}

// What an assistive technology is told, copied out of the event.
struct Told
{
    // The only field every event fills; the other fields keep their defaults for event types they
    // do not apply to.
    QAccessible::Event type;
    int position = -1; // where the text changed, or the selection's start
    QString text;      // inserted or removed
    // For insertions this is just after the inserted text; for removals it is the change position.
    int cursor = -1;
    // Set only for selection events.
    int selectionEnd = -1;

    // The defaulted equality compares every field, so QCOMPARE on lists of Told checks type,
    // positions, text and cursor together.
    bool operator==(const Told &) const = default;
};

// Each case reads the fields of its event subclass. Other event types keep only their type, so two
// of them compare equal whatever they carried.
Told told(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        return {e->type(), e->changePosition(), e->textInserted(), e->cursorPosition()};
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        return {e->type(), e->changePosition(), e->textRemoved(), e->cursorPosition()};
    }
    case QAccessible::TextSelectionChanged: {
        auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        return {e->type(), e->selectionStart(), {}, e->cursorPosition(), e->selectionEnd()};
    }
    // Caret events carry no change position, so position stays -1.
    case QAccessible::TextCaretMoved:
        return {event->type(), -1, {}, static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition()};
    default:
        return {event->type()};
    }
}

// The cursor lands after the insertion. For example, inserted(17, "x") expects cursor 18, and an
// inserted surrogate pair moves it by 2.
Told inserted(int at, const QString &text) { return {QAccessible::TextInserted, at, text, at + int(text.size())}; }
// A removal leaves the cursor at the change position.
Told removed(int at, const QString &text) { return {QAccessible::TextRemoved, at, text, at}; }
Told caretAt(int at) { return {QAccessible::TextCaretMoved, -1, {}, at}; }
// The arguments are start, end, cursor, mapped onto the field order position, text, cursor,
// selectionEnd.
Told selected(int start, int end, int cursor) { return {QAccessible::TextSelectionChanged, start, {}, cursor, end}; }

// A text box on screen with a listener of its own.
struct Listened
{
    TextBox box;
    QList<Told> events;
    // Declared after box and events, so both are constructed before the listener captures them.
    TextBoxAccessibleEvents listener{&box, [this](QAccessibleEvent *event) { events.append(told(event)); }};

    explicit Listened(const QString &text)
    {
        box.setText(text);
        box.show();
        // Later waits depend on the box being painted, so the test program stops if it never
        // appears.
        if (!QTest::qWaitForWindowExposed(&box))
            qFatal("the text box was never shown");
        // Scintilla settles the caret at its next repaint.
        QTRY_VERIFY(events.contains(caretAt(0)));
        // Each test starts with an empty list, past the setup's own events.
        events.clear();
    }
};

} // namespace

// Lets the boundary enum be a QTest data column.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class tst_TextBoxAccessible : public QObject
{
    Q_OBJECT

private slots:
    void interfaceIsOurs();
    void textAtOffsets_data();
    void textAtOffsets();
    void boundaries_data();
    void boundaries();
    void caretAndSelection();
    void editsThroughTheInterface();
    void eventsOnTyping_data();
    void eventsOnTyping();
    void eventsOnSetAndLoad();
    void selectionEvents();
};

void tst_TextBoxAccessible::interfaceIsOurs()
{
    TextBox box;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    // Checks that the interface Qt hands out for a TextBox is a TextBoxAccessible.
    QVERIFY(dynamic_cast<TextBoxAccessible *>(accessible));
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->editableTextInterface());
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->state().editable);
}

void tst_TextBoxAccessible::textAtOffsets_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // kText is 34 units long: "one twö" is 0–6, CR LF 7–8, "Grüße " 9–14, the pair 15–16, " x"
    // 17–18, CR 19, "last line." 20–29, LF 30, "end" 31–33.
    QTest::newRow("all") << 0 << int(kText.size());
    QTest::newRow("to the end, as -1") << 3 << -1;
    QTest::newRow("across CR LF") << 6 << 10;
    QTest::newRow("after the umlauts") << 11 << 15;
    QTest::newRow("the pair beyond the BMP") << 15 << 17;
    QTest::newRow("after the pair, across lone CR") << 17 << 22;
    QTest::newRow("the last line") << int(kText.size()) - 3 << int(kText.size());
    QTest::newRow("empty") << 5 << 5;
    // Both ends lie past the text. The expected text is kText.mid(30, 4), which is "\nend".
    QTest::newRow("past the end, clamped") << 30 << 500;
}

void tst_TextBoxAccessible::textAtOffsets()
{
    QFETCH(int, start);
    QFETCH(int, end);
    TextBox box;
    box.setText(kText);
    QAccessibleTextInterface *text = textOf(box);
    QVERIFY(text);
    QCOMPARE(text->characterCount(), kText.size());
    // Mirrors the clamp expected of the interface: -1 means the text length, and any other end is
    // cut to it, so 500 becomes 34.
    const int to = end == -1 ? int(kText.size()) : std::min(end, int(kText.size()));
    QCOMPARE(text->text(start, end), kText.mid(start, to - start));
}

void tst_TextBoxAccessible::boundaries_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");

    // Lines keep their line ends, whichever they are.
    QTest::newRow("line: first") << 2 << QAccessible::LineBoundary << QString() << QStringLiteral("one tw\u00f6\r\n")
                                 << QStringLiteral("Gr\u00fc\u00dfe \U0001F600 x\r");
    // Offset 12 is ß, inside the line that ends with a lone CR.
    QTest::newRow("line: ended by CR") << 12 << QAccessible::LineBoundary << QStringLiteral("one tw\u00f6\r\n")
                                       << QStringLiteral("Gr\u00fc\u00dfe \U0001F600 x\r")
                                       << QStringLiteral("last line.\n");
    QTest::newRow("line: last") << int(kText.size()) << QAccessible::LineBoundary << QStringLiteral("last line.\n")
                                << QStringLiteral("end") << QString();
    QTest::newRow("paragraph is the line") << 25 << QAccessible::ParagraphBoundary
                                           << QStringLiteral("Gr\u00fc\u00dfe \U0001F600 x\r")
                                           << QStringLiteral("last line.\n") << QStringLiteral("end");
    // Offset 11 is ü, between r and ß.
    QTest::newRow("char: umlaut") << 11 << QAccessible::CharBoundary << QStringLiteral("r") << QStringLiteral("\u00fc")
                                  << QStringLiteral("\u00df");
    // Offset 16 is the pair's second unit. The whole pair is returned, and its neighbours are the
    // spaces at 14 and 17.
    QTest::newRow("char: the pair is one") << 16 << QAccessible::CharBoundary << QStringLiteral(" ")
                                           << QStringLiteral("\U0001F600") << QStringLiteral(" ");
    QTest::newRow("word: inside") << 5 << QAccessible::WordBoundary << QStringLiteral(" ") << QStringLiteral("tw\u00f6")
                                  << QStringLiteral("\r\n");
    // The piece after a word can be the run of non-word characters up to the next word.
    QTest::newRow("word: with umlauts") << 12 << QAccessible::WordBoundary << QStringLiteral("\r\n")
                                        << QStringLiteral("Gr\u00fc\u00dfe") << QStringLiteral(" \U0001F600 ");
    QTest::newRow("sentence") << 28 << QAccessible::SentenceBoundary << QStringLiteral("Gr\u00fc\u00dfe \U0001F600 x\r")
                              << QStringLiteral("last line.\n") << QStringLiteral("end");
    // NoBoundary returns the whole text wherever the offset lies.
    QTest::newRow("no boundary") << 7 << QAccessible::NoBoundary << QString() << kText << QString();
}

void tst_TextBoxAccessible::boundaries()
{
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);
    TextBox box;
    box.setText(kText);
    QAccessibleTextInterface *text = textOf(box);
    QVERIFY(text);
    int start = 0;
    int end = 0;
    // Each piece's offsets point at its text.
    const auto check = [&](const QString &got, const QString &expected) {
        QCOMPARE(got, expected);
        if (expected.isEmpty())
            return;
        QCOMPARE(kText.mid(start, end - start), expected);
    };
    check(text->textAtOffset(offset, boundary, &start, &end), at);
    // The returned piece must contain the offset, except at the end of the text and for
    // NoBoundary.
    QVERIFY(start <= offset && (offset < end || offset == kText.size() || boundary == QAccessible::NoBoundary));
    check(text->textBeforeOffset(offset, boundary, &start, &end), before);
    check(text->textAfterOffset(offset, boundary, &start, &end), after);
    // A negative offset returns an empty piece, with start set to -1.
    QCOMPARE(text->textAtOffset(-5, boundary, &start, &end), QString());
    QCOMPARE(start, -1);
}

void tst_TextBoxAccessible::caretAndSelection()
{
    TextBox box;
    box.setText(kText);
    QAccessibleTextInterface *text = textOf(box);
    QVERIFY(text);
    box.setSelStart(17); // behind the pair beyond the BMP
    QCOMPARE(text->cursorPosition(), 17);
    QCOMPARE(text->selectionCount(), 0);

    text->setCursorPosition(11);
    QCOMPARE(box.SelStart(), 11);
    QCOMPARE(box.SelLength(), 0);

    // Selection 0 spans 9 to 14, which is "Grüße".
    text->setSelection(0, 9, 14);
    QCOMPARE(box.SelText(), QStringLiteral("Gr\u00fc\u00dfe"));
    QCOMPARE(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(9, 14));
    // After setSelection the caret sits at the selection's end.
    QCOMPARE(text->cursorPosition(), 14);

    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    // Removing the selection keeps the caret where it was.
    QCOMPARE(text->cursorPosition(), 14);

    // The caret at the very end, after a line end of each kind.
    for (const QString &ending : {QStringLiteral("a\r\n"), QStringLiteral("a\r"), QStringLiteral("a\n")}) {
        // At the very end, after any kind of line end, the current line is empty, and the line
        // before it is the whole text including its line end.
        box.setText(ending);
        box.setSelStart(int(ending.size()));
        QCOMPARE(text->cursorPosition(), ending.size());
        QCOMPARE(text->textAtOffset(int(ending.size()), QAccessible::LineBoundary, &start, &end), QString());
        QCOMPARE(text->textBeforeOffset(int(ending.size()), QAccessible::LineBoundary, &start, &end), ending);
    }
}

void tst_TextBoxAccessible::editsThroughTheInterface()
{
    TextBox box;
    box.setText(kText);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    QSignalSpy changed(&box, &TextBox::changed);

    QString expected = kText;
    // é is inserted at 17, just after the pair. The expected string is edited with the same
    // offsets, so the interface must use UTF-16 units.
    editable->insertText(17, QStringLiteral("\u00e9"));
    expected.insert(17, QStringLiteral("\u00e9"));
    QCOMPARE(box.Text(), expected);
    // Deletes "one ", offsets 0 to 4.
    editable->deleteText(0, 4);
    expected.remove(0, 4);
    QCOMPARE(box.Text(), expected);
    // replaceText takes start and end offsets; QString::replace takes start and length, hence 2.
    editable->replaceText(5, 7, QStringLiteral("\n"));
    expected.replace(5, 2, QStringLiteral("\n"));
    QCOMPARE(box.Text(), expected);
    // Each of the three edits produced exactly one change report.
    QCOMPARE(changed.count(), 3);
}

void tst_TextBoxAccessible::eventsOnTyping_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<Told>>("expected");

    QTest::newRow("character after the pair") << 17 << int(Qt::Key_X)
                                              << QList<Told>{inserted(17, QStringLiteral("x")), caretAt(18)};
    QTest::newRow("Enter inserts CR LF") << 11 << int(Qt::Key_Return)
                                         << QList<Told>{inserted(11, QStringLiteral("\r\n")), caretAt(13)};
    // Backspace after the pair removes both units as one event at 15.
    QTest::newRow("Backspace over the pair") << 17 << int(Qt::Key_Backspace)
                                             << QList<Told>{removed(15, QStringLiteral("\U0001F600")), caretAt(15)};
    // Backspace at 9 removes the CR LF at 7–8 in one step.
    QTest::newRow("Backspace over CR LF") << 9 << int(Qt::Key_Backspace)
                                          << QList<Told>{removed(7, QStringLiteral("\r\n")), caretAt(7)};
    QTest::newRow("at the start") << 0 << int(Qt::Key_X) << QList<Told>{inserted(0, QStringLiteral("x")), caretAt(1)};
    QTest::newRow("at the end") << int(kText.size()) << int(Qt::Key_X)
                                << QList<Told>{inserted(int(kText.size()), QStringLiteral("x")),
                                               caretAt(int(kText.size()) + 1)};
}

void tst_TextBoxAccessible::eventsOnTyping()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QList<Told>, expected);
    Listened t(kText);
    t.box.setSelStart(caret);
    // The caret already sits at 0 after setup, so moving it there raises no event to wait for.
    if (caret != 0)
        QTRY_COMPARE(t.events, QList<Told>{caretAt(caret)});
    t.events.clear();

    QTest::keyClick(&t.box, Qt::Key(key));
    // Events arrive after the key is handled, so the comparison retries until they match.
    QTRY_COMPARE(t.events, expected);
    // The events arrive once the text has changed: what is told is what a
    // reader asking back finds.
    QAccessibleTextInterface *text = textOf(t.box);
    QCOMPARE(text->characterCount(), t.box.Text().size());
    QCOMPARE(text->cursorPosition(), expected.last().cursor);

    t.events.clear();
    t.box.undo();
    // Undo gives two events: the opposite text event, then the caret event.
    QTRY_COMPARE(t.events.size(), 2);
    // An insertion is undone as a removal, and a removal as an insertion, of the same text at the
    // same position.
    QCOMPARE(t.events.first().type, expected.first().type == QAccessible::TextInserted ? QAccessible::TextRemoved
                                                                                       : QAccessible::TextInserted);
    QCOMPARE(t.events.first().text, expected.first().text);
    QCOMPARE(t.events.first().position, expected.first().position);
}

void tst_TextBoxAccessible::eventsOnSetAndLoad()
{
    // "old ä" is five units, so 5 is its end.
    Listened t(QStringLiteral("old \u00e4"));
    t.box.setSelStart(5);
    QTRY_COMPARE(t.events, QList<Told>{caretAt(5)});
    t.events.clear();

    // Replacing the selection: the removal, then the insertion.
    t.box.setSelStart(4);
    t.box.setSelLength(1);
    t.events.clear();
    // Replacing the selection gives the removal, then the insertion. Only these two events are
    // compared; anything after them is left unchecked.
    t.box.setSelText(QStringLiteral("\U0001F600!"));
    QCOMPARE(t.events.mid(0, 2), (QList<Told>{removed(4, QStringLiteral("\u00e4")), inserted(4, QStringLiteral("\U0001F600!"))}));
    t.events.clear();

    t.box.setText(QStringLiteral("new"));
    // setText reports the whole old text removed and the new text inserted, both at 0. They are
    // compared without waiting.
    QCOMPARE(t.events, (QList<Told>{removed(0, QStringLiteral("old \U0001F600!")), inserted(0, QStringLiteral("new"))}));
    t.events.clear();

    t.box.loadText(QStringLiteral("loaded\r\n"));
    QCOMPARE(t.events, (QList<Told>{removed(0, QStringLiteral("new")), inserted(0, QStringLiteral("loaded\r\n"))}));
    t.events.clear();
    // 8 is the end of "loaded\r\n".
    t.box.setSelStart(8);
    QTRY_COMPARE(t.events, QList<Told>{caretAt(8)});
}

void tst_TextBoxAccessible::selectionEvents()
{
    Listened t(kText);
    t.box.setSelStart(11);
    QTRY_COMPARE(t.events, QList<Told>{caretAt(11)});
    t.events.clear();

    // Shift+Right from 11 selects ü. The selection event comes before the caret event.
    QTest::keyClick(&t.box, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(t.events, (QList<Told>{selected(11, 12, 12), caretAt(12)}));
    t.events.clear();
    // Leftwards the caret is the selection's start.
    t.box.setSelStart(17);
    // Shift+Left from 17 selects the whole pair, 15 to 17. Other events may accompany this one, so
    // only its presence is required.
    QTest::keyClick(&t.box, Qt::Key_Left, Qt::ShiftModifier);
    QTRY_VERIFY(t.events.contains(selected(15, 17, 15)));
    t.events.clear();
    // End drops the selection and moves to 19, the end of the line before its CR, giving an empty
    // selection at 19.
    QTest::keyClick(&t.box, Qt::Key_End);
    QTRY_COMPARE(t.events, (QList<Told>{selected(19, 19, 19), caretAt(19)}));
}

QUILLET_GUI_TEST_MAIN(tst_TextBoxAccessible)
#include "tst_textboxaccessible.moc"

/*
 * Tests the TextBox editor. The tests check that text set into the box reads back unchanged under
 * every language's colouring, and that positions and lengths count UTF-16 units. They cover
 * setting, reading and replacing the selection, Enter inserting the line end the rows expect for
 * each document, and each edit producing exactly one report after the text is updated. They also
 * check that loading drops undo, that the kept line-end counts agree with a full recount, that
 * lexer colours are readable, and that the caret's line and column are reported. Each data-driven
 * test has a _data function that builds rows and a body that fetches them.
 */
#include "core/files/CodePage.h"
#include "support/TestMain.h"
#include "textbox/SyntaxColouring.h"
#include "textbox/TextBox.h"

#include <Qsci/qscilexer.h>

#include <QRandomGenerator>

#include <QSignalSpy>

class tst_TextBox : public QObject
{
    Q_OBJECT

private slots:
    void keepsTextExactly_data();
    void keepsTextExactly();
    void positionsAreUtf16Units_data();
    void positionsAreUtf16Units();
    void selectionSetAndRead();
    void selTextReplacesSelectionAndMovesCaret();
    void changeNotifiedWhenSetAndTyped();
    void enterInsertsTheDocumentsLineEnd_data();
    void enterInsertsTheDocumentsLineEnd();
    void clipboardKeysAreNotScintillas();
    void changeReportedOnceAfterEachEdit_data();
    void changeReportedOnceAfterEachEdit();
    void directScintillaEditIsReported();
    void loadTextKeepsPositionsAndForgetsUndo();
    void lineEndsFollowEveryEdit();
    void coloursAreReadable();
    void caretLineAndColumn();
};

void tst_TextBox::keepsTextExactly_data()
{
    QTest::addColumn<QString>("text");

    // All 256 byte values, decoded two ways, so every character of both code pages goes through
    // the box, including NUL and the control characters.
    QByteArray allBytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        allBytes[i] = char(i);

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("lone LF") << QStringLiteral("a\nb\n");
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r");
    QTest::newRow("mixed line ends") << QStringLiteral("\r\n\n\r\r\n\n\nx\r");
    QTest::newRow("every Windows-1252 character") << decodeWindows1252(allBytes);
    QTest::newRow("every Latin-1 character") << QString::fromLatin1(allBytes);
    // A surrogate pair followed by a CR LF and the euro sign, which lies outside Latin-1.
    QTest::newRow("beyond the BMP") << QStringLiteral("a\U0001F600b\r\n\u20AC");
}

void tst_TextBox::keepsTextExactly()
{
    QFETCH(QString, text);
    // Colouring never changes the text, whatever the lexer.
    for (const DocumentLanguage language : {DocumentLanguage::PlainText, DocumentLanguage::Html,
                                            DocumentLanguage::Xml, DocumentLanguage::Css,
                                            DocumentLanguage::JavaScript}) {
        // A fresh box for each language, so no earlier lexer or text affects the next check.
        TextBox box;
        box.setLanguage(language);
        box.setText(text);
        QCOMPARE(box.Text(), text);
        // textLength is compared with QString::size, so it must count UTF-16 units, not bytes or
        // characters.
        QCOMPARE(box.textLength(), text.size());
    }
}

void tst_TextBox::positionsAreUtf16Units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");

    // In "ab\r\ncd", a and b are 0 and 1, CR and LF are 2 and 3, so "cd" starts at 4.
    QTest::newRow("CR LF counts two") << QStringLiteral("ab\r\ncd") << 4 << 2 << QStringLiteral("cd");
    QTest::newRow("selection over CR LF") << QStringLiteral("ab\r\ncd") << 1 << 4 << QStringLiteral("b\r\nc");
    QTest::newRow("after umlauts") << QStringLiteral("\u00e4\u00f6\u00fcx") << 3 << 1 << QStringLiteral("x");
    // The emoji occupies offsets 0 and 1, so "x" is at 2.
    QTest::newRow("surrogate pair counts two") << QStringLiteral("\U0001F600xy") << 2 << 2 << QStringLiteral("xy");
    // Offsets: "1" 0, CR LF 1–2, "22" 3–4, LF 5, "333" 6–8, CR 9, so "4444" starts at 10.
    QTest::newRow("on a later line") << QStringLiteral("1\r\n22\n333\r4444") << 10 << 4 << QStringLiteral("4444");
    // A length of 10 from offset 1 in "abc" is cut to 2. This is why SelLength is compared with
    // selected.size() rather than with length.
    QTest::newRow("length beyond the end is cut") << QStringLiteral("abc") << 1 << 10 << QStringLiteral("bc");
}

void tst_TextBox::positionsAreUtf16Units()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    TextBox box;
    box.setText(text);
    box.setSelStart(start);
    QCOMPARE(box.SelStart(), start);
    QCOMPARE(box.SelLength(), 0);
    box.setSelLength(length);
    QCOMPARE(box.SelStart(), start);
    QCOMPARE(box.SelLength(), selected.size());
    QCOMPARE(box.SelText(), selected);
}

void tst_TextBox::selectionSetAndRead()
{
    TextBox box;
    box.setText(QStringLiteral("hello world"));
    QCOMPARE(box.SelStart(), 0);
    // A start past the end is clamped to the text length, 11 for "hello world".
    box.setSelStart(100);
    QCOMPARE(box.SelStart(), 11);
    box.setSelStart(6);
    box.setSelLength(5);
    QCOMPARE(box.SelText(), QStringLiteral("world"));
}

void tst_TextBox::selTextReplacesSelectionAndMovesCaret()
{
    TextBox box;
    box.setText(QStringLiteral("one two three"));
    box.setSelStart(4);
    box.setSelLength(3);
    // fromUtf16 is given an explicit length so the embedded NUL survives. The five units
    // "2\r\n\0x" replace "two".
    box.setSelText(QString::fromUtf16(u"2\r\n\0x", 5));
    QCOMPARE(box.Text(), QString::fromUtf16(u"one 2\r\n\0x three", 15));
    // After the replacement the caret sits behind it with no selection: 4 + 5 = 9.
    QCOMPARE(box.SelStart(), 9);
    QCOMPARE(box.SelLength(), 0);
    // Six units from 9 are " three". Replacing them with nothing leaves the nine units before.
    box.setSelLength(6);
    box.setSelText(QString());
    QCOMPARE(box.Text(), QString::fromUtf16(u"one 2\r\n\0x", 9));
}

void tst_TextBox::changeNotifiedWhenSetAndTyped()
{
    TextBox box;
    QSignalSpy spy(&box, &TextBox::changed);
    box.setText(QStringLiteral("abc"));
    // Only "at least one" report is required here; the exact count is checked in
    // changeReportedOnceAfterEachEdit.
    QVERIFY(spy.count() >= 1);
    spy.clear();
    box.setSelStart(3);
    QTest::keyClicks(&box, QStringLiteral("d"));
    QVERIFY(spy.count() >= 1);
    QCOMPARE(box.Text(), QStringLiteral("abcd"));
    spy.clear();
    box.setSelText(QStringLiteral("e"));
    QVERIFY(spy.count() >= 1);
}

void tst_TextBox::enterInsertsTheDocumentsLineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // Enter after the first character
    // A document with no line ends gets CR LF.
    QTest::newRow("new document") << QStringLiteral("ab") << QStringLiteral("a\r\nb");
    QTest::newRow("LF throughout") << QStringLiteral("a\nb\n") << QStringLiteral("a\n\nb\n");
    QTest::newRow("CR throughout") << QStringLiteral("a\rb") << QStringLiteral("a\r\rb");
    QTest::newRow("CR LF throughout") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\n\r\nb");
    // One LF and one CR LF: the row expects Enter to insert CR LF.
    QTest::newRow("mixed") << QStringLiteral("a\nb\r\n") << QStringLiteral("a\r\n\nb\r\n");
}

void tst_TextBox::enterInsertsTheDocumentsLineEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    TextBox box;
    box.setText(text);
    box.setSelStart(1);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), typed);
}

void tst_TextBox::clipboardKeysAreNotScintillas()
{
    // Ctrl+X, Ctrl+C, Ctrl+V and Del must reach the menu commands: the text
    // box itself does nothing with them.
    TextBox box;
    box.setText(QStringLiteral("abc"));
    box.setSelStart(0);
    box.setSelLength(1);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    // The text is unchanged: cut, delete and paste all did nothing, because the box has no menu to
    // run them.
    QCOMPARE(box.Text(), QStringLiteral("abc"));
}

using Edit = std::function<void(TextBox &)>;

// Each row edits "abc" with the caret at 2 and gives the one report the edit must produce.
void tst_TextBox::changeReportedOnceAfterEachEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return Edit([k, m](TextBox &box) { QTest::keyClick(&box, k, m); });
    };
    // With the caret at 2, z goes between b and c.
    QTest::newRow("typed character") << key(Qt::Key_Z) << QStringLiteral("abzc");
    // Backspace at 2 removes b.
    QTest::newRow("Backspace") << key(Qt::Key_Backspace) << QStringLiteral("ac");
    QTest::newRow("Enter") << key(Qt::Key_Return) << QStringLiteral("ab\r\nc");
    QTest::newRow("setText") << Edit([](TextBox &box) { box.setText(QStringLiteral("new")); })
                             << QStringLiteral("new");
    QTest::newRow("setSelText") << Edit([](TextBox &box) { box.setSelText(QStringLiteral("XY")); })
                                << QStringLiteral("abXYc");
    // loadText is reported through loaded, and the "loaded: " prefix tells it apart from a changed
    // report.
    QTest::newRow("loadText") << Edit([](TextBox &box) { box.loadText(QStringLiteral("loaded")); })
                              << QStringLiteral("loaded: loaded");
}

void tst_TextBox::changeReportedOnceAfterEachEdit()
{
    QFETCH(Edit, edit);
    QFETCH(QString, expected);
    TextBox box;
    box.setText(QStringLiteral("abc"));
    box.setSelStart(2);
    QStringList seen;
    // The lambda reads Text when the signal arrives, so seen shows the text as it was at report
    // time.
    connect(&box, &TextBox::changed, &box, [&] { seen << box.Text(); });
    // A document loaded is reported as that, not as an edit.
    connect(&box, &TextBox::loaded, &box, [&] { seen << QStringLiteral("loaded: ") + box.Text(); });
    edit(box);
    // Lets any queued report arrive before the count is compared.
    QCoreApplication::processEvents();
    // Once, and the text is already the new one when the report comes.
    QCOMPARE(seen, QStringList{expected});
}

void tst_TextBox::directScintillaEditIsReported()
{
    TextBox box;
    QSignalSpy spy(&box, &TextBox::changed);
    // Inserts through Scintilla directly, bypassing TextBox's own setters, so the report must come
    // from Scintilla's notification.
    box.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "direct");
    // The report may come at once or through the event loop. spy.wait covers the second case.
    QVERIFY(spy.count() == 1 || spy.wait());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Text(), QStringLiteral("direct"));

    // Undo through Scintilla's own key (Ctrl+Z belongs to the Edit menu) is
    // an edit like any other.
    spy.clear();
    // The Alt+Backspace undo takes back the direct insertion, leaving the text empty.
    QTest::keyClick(&box, Qt::Key_Backspace, Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box.Text(), QString());
}

void tst_TextBox::loadTextKeepsPositionsAndForgetsUndo()
{
    TextBox box;
    box.setText(QStringLiteral("before"));
    // Offsets: ä 0, ö 1, CR LF 2–3, emoji 4–5, x 6, CR 7, y 8, LF 9, z 10, so 8 with length 3 is
    // "y\nz".
    const QString text = QStringLiteral("\u00e4\u00f6\r\n\U0001F600x\ry\nzz");
    box.loadText(text);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.textLength(), text.size());
    box.setSelStart(8);
    box.setSelLength(3);
    QCOMPARE(box.SelText(), QStringLiteral("y\nz"));
    // Nothing can be undone, not even the setText that came before the load.
    QVERIFY(!box.isUndoAvailable());
}

void tst_TextBox::lineEndsFollowEveryEdit()
{
    // Random edits made mostly of CR and LF, so pairs meet and part at the
    // edges of every edit; the kept counts must equal a full recount.
    TextBox box;
    box.setText(QStringLiteral("a\r\nb\rc\n"));
    // The fixed seed replays the same 400 edits on every run.
    QRandomGenerator random(12345);
    const QStringList pieces = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("x")};
    for (int step = 0; step < 400; ++step) {
        const int length = box.textLength();
        // bounded(length + 1) lets the start equal the length, so edits at the very end are
        // covered.
        const int start = int(random.bounded(length + 1));
        box.setSelStart(start);
        // About half the steps delete 1 to 3 units, cut at the end of the text; the rest insert
        // one piece.
        if (random.bounded(2) == 0 && length > 0) {
            box.setSelLength(1 + int(random.bounded(3)));
            box.setSelText(QString());
        } else {
            box.setSelText(pieces[int(random.bounded(qsizetype(pieces.size())))]);
        }
        // A full recount from the UTF-8 bytes, compared separately for CR LF, LF and CR.
        LineEndCounts recount;
        recount.reset(box.Text().toUtf8());
        QCOMPARE(box.lineEnds().crlf, recount.crlf);
        QCOMPARE(box.lineEnds().lf, recount.lf);
        QCOMPARE(box.lineEnds().cr, recount.cr);
    }
    box.loadText(QStringLiteral("1\n2\n"));
    // A document with only LF line ends is named "LF".
    QCOMPARE(box.lineEnds().name(), QStringLiteral("LF"));
}

void tst_TextBox::coloursAreReadable()
{
    // PlainText is left out; only these four languages get a lexer here.
    for (const DocumentLanguage language : {DocumentLanguage::Html, DocumentLanguage::Xml, DocumentLanguage::Css,
                                            DocumentLanguage::JavaScript}) {
        std::unique_ptr<QsciLexer> lexer(makeLexer(language, QFont(), nullptr));
        for (const int style : lexerStyles(*lexer)) {
            // 4.5:1 is the WCAG minimum contrast for normal text. The failure message names the
            // lexer's language and the style number.
            QVERIFY2(contrastRatio(lexer->color(style), lexer->paper(style)) >= 4.5,
                     qPrintable(QStringLiteral("%1 style %2").arg(QLatin1String(lexer->language())).arg(style)));
        }
    }
}

void tst_TextBox::caretLineAndColumn()
{
    TextBox box;
    // Offsets: a 0, b 1, CR LF 2–3, emoji 4–5, c 6, d 7, LF 8.
    box.setText(QStringLiteral("ab\r\n\U0001F600cd\n"));
    box.setSelStart(7); // after the emoji and "c"
    // Lines count from 1. The caret is on the second line after two characters, so the column is 3
    // and columns count from 1 too.
    QCOMPARE(box.caretLine(), 2);
    QCOMPARE(box.caretColumn(), 3); // the emoji is one character
}

QUILLET_GUI_TEST_MAIN(tst_TextBox)
#include "tst_textbox.moc"

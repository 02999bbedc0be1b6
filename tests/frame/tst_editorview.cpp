/*
 * Tests of the editing view, each driven through a fresh TestProgram: a test loads a file or sets
 * text, triggers menu actions or toolbar buttons looked up by object name, and checks the text
 * box, its Scintilla styling, the status bar labels or what the test UI recorded. Dialogs are
 * answered ahead of time by queuing values in p.ui (fileAnswers, msgBoxAnswers, inputAnswers), so
 * each answer must be queued before the action that asks for it. init deletes the settings file
 * before every test function, and m_dir holds every file the tests write.
 */
#include "commands/files/FileCommands.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

// What the editing view adds: colouring, line numbers, the status bar, the
// keys and commands of every desktop editor.
class tst_EditorView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void languageFollowsTheFileName_data();
    void languageFollowsTheFileName();
    void colouringSwitchIsRemembered();
    void openingColoursOnlyWhatIsShown();
    void statusBarTellsAboutTheActiveEditor();
    void goToLine();
    void undoAfterOpeningHasNothingToUndo();
    void viewInBrowser_data();
    void viewInBrowser();
    void untitledViewedThroughATemporaryCopy();
    void toolbarButtonsLeaveTheFocusInTheText_data();
    void toolbarButtonsLeaveTheFocusInTheText();

private:
    // One directory for the whole test object, so files written by one test function or data row
    // are still there in the next; each test uses its own file names.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_EditorView::init()
{
    // Without this, a remembered choice such as colouring switched off would carry into later test
    // functions.
    QFile::remove(SettingsStore().fileName());
}

void tst_EditorView::languageFollowsTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("lexer"); // empty: plain text
    // The expected value is the lexer's language() string, so a PHP file is expected to get the
    // HTML lexer.
    QTest::newRow("PHP") << QStringLiteral("a.php") << QByteArray("<?php echo 1; ?>") << QStringLiteral("HTML");
    QTest::newRow("XML by name") << QStringLiteral("a.svg") << QByteArray("<svg/>") << QStringLiteral("XML");
    // The same .txt name as the plain-text row, but content opening with an XML declaration, so
    // this row shows the content is looked at and not only the name.
    QTest::newRow("XML by its start") << QStringLiteral("a.txt") << QByteArray("<?xml version='1.0'?><r/>")
                                      << QStringLiteral("XML");
    QTest::newRow("CSS") << QStringLiteral("a.css") << QByteArray("p{}") << QStringLiteral("CSS");
    QTest::newRow("JSON") << QStringLiteral("a.json") << QByteArray("{}") << QStringLiteral("JavaScript");
    QTest::newRow("plain text") << QStringLiteral("a.txt") << QByteArray("x") << QString();
}

void tst_EditorView::languageFollowsTheFileName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, lexer);
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, writeFile(path(name), content)));
    QsciLexer *current = editor->Text1->lexer();
    // A missing lexer becomes an empty string so the plain-text row compares equal.
    QCOMPARE(current ? QString::fromLatin1(current->language()) : QString(), lexer);
    // Save As under another name takes that name's language.
    p.ui.fileAnswers << path(QStringLiteral("saved.css"));
    // The Save As dialog takes the queued saved.css path.
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QCOMPARE(QString::fromLatin1(editor->Text1->lexer()->language()), QStringLiteral("CSS"));
}

void tst_EditorView::colouringSwitchIsRemembered()
{
    const QString file = writeFile(path(QStringLiteral("p.html")), "<p>");
    {
        TestProgram p;
        frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
        QVERIFY(editor->Text1->lexer());
        // Emitted as a real opening of the View menu would be, before the item is triggered.
        emit menuOf(*editor, QStringLiteral("mnuView"))->aboutToShow();
        menuItem(*editor, "mnuViewColouring")->trigger(); // off
        QVERIFY(!editor->Text1->lexer());
        QCOMPARE(editor->Text1->Text(), QStringLiteral("<p>"));
    }
    // A second program in the same test function reads the settings the first one left, since init
    // runs only before each test function.
    TestProgram again;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(again.frame, file));
    QVERIFY(!editor->Text1->lexer());
    emit menuOf(*editor, QStringLiteral("mnuView"))->aboutToShow();
    QVERIFY(!menuItem(*editor, "mnuViewColouring")->isChecked());
    // Only colouring was switched off; line numbers keep their default.
    QVERIFY(menuItem(*editor, "mnuViewLineNumbers")->isChecked());

    // Line numbers go and come back while the editor is open.
    QVERIFY(editor->Text1->marginWidth(0) > 0);
    menuItem(*editor, "mnuViewLineNumbers")->trigger(); // off
    // Margin 0 is the line-number margin; a width of 0 hides it.
    QCOMPARE(editor->Text1->marginWidth(0), 0);
    emit menuOf(*editor, QStringLiteral("mnuView"))->aboutToShow();
    menuItem(*editor, "mnuViewLineNumbers")->trigger(); // on
    QVERIFY(editor->Text1->marginWidth(0) > 0);
}

void tst_EditorView::openingColoursOnlyWhatIsShown()
{
    // A lexer set on a loaded text colours all of it (seconds for a large
    // page); set before, Scintilla colours only what it paints.
    QByteArray page;
    // Each row is 31 bytes, so the page is 62,000 bytes and the bound below is 31,000.
    for (int row = 0; row < 2000; ++row)
        page += "<tr><td class=\"a\">x</td></tr>\r\n";
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, writeFile(path(QStringLiteral("big.html")), page)));
    TextBox *box = editor->Text1;
    QVERIFY(box->lexer());
    // SCI_GETENDSTYLED is the position up to which the text has been styled; staying under half
    // shows loading did not colour the whole page.
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) < page.size() / 2);
    // Nor does a save under a name of the same language.
    p.ui.fileAnswers << path(QStringLiteral("big.php"));
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    // The save writes the loaded bytes back unchanged.
    QCOMPARE(fileBytes(path(QStringLiteral("big.php"))), page);
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) < page.size() / 2);
    // Painted, the top is coloured: a tag's name is not in the default style.
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    // Styling starts only once the frame is painted, so the check is retried until it happens.
    QTRY_VERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) > 0);
    // Position 1 is the t of the first tr tag.
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 1) != 0);
    // Even painted, only the shown top is styled, not the whole page.
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) < page.size() / 2);

    // Colouring switched off and on, and a save under another language's
    // name, colour what is shown too, and it is coloured anew.
    const auto colouring = [&] {
        // The menu is shown again before each use, as it is before each trigger in the other
        // tests.
        emit menuOf(*editor, QStringLiteral("mnuView"))->aboutToShow();
        return menuItem(*editor, "mnuViewColouring");
    };
    colouring()->trigger();
    QVERIFY(!box->lexer());
    colouring()->trigger();
    QVERIFY(box->lexer());
    // Switching colouring back on styles nothing at first; the next line waits for painting to
    // colour the top.
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) < page.size() / 2);
    QTRY_VERIFY(box->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 1) != 0);
    p.ui.fileAnswers << path(QStringLiteral("big.xml"));
    // Saving as .xml changes the language, and the new lexer must again not style the whole text
    // at once.
    menuItem(*editor, "mnuFileSaveAs")->trigger();
    QVERIFY(box->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) < page.size() / 2);
}

void tst_EditorView::statusBarTellsAboutTheActiveEditor()
{
    // An LF file with a non-ASCII letter, so encoding, line ends and position are all read from a
    // real file.
    const QString file = writeFile(path(QStringLiteral("s.html")), "<p>\n\xc3\xa4x</p>\n");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    editor->Text1->setSelStart(6);
    const auto field = [&p](const char *name) { return p.frame.findChild<QLabel *>(QLatin1String(name)); };
    QTRY_COMPARE(field("lblPosition")->accessibleName(), QStringLiteral("Position: line 2, column 3"));
    QCOMPARE(field("lblEncoding")->accessibleName(), QStringLiteral("Encoding: UTF-8"));
    QCOMPARE(field("lblLineEnds")->accessibleName(), QStringLiteral("Line ends: LF"));
    QCOMPARE(field("lblModified")->accessibleName(), QStringLiteral("Modified: no"));
    // The shown text and the accessible name are the same string.
    QCOMPARE(field("lblModified")->text(), field("lblModified")->accessibleName());

    // Inserting CR LF into an LF file makes the ends Mixed and the document modified, and the
    // caret ends up at the start of a new third line.
    editor->Text1->setSelText(QStringLiteral("\r\n"));
    QTRY_COMPARE(field("lblLineEnds")->accessibleName(), QStringLiteral("Line ends: Mixed"));
    QCOMPARE(field("lblModified")->accessibleName(), QStringLiteral("Modified: yes"));
    QCOMPARE(field("lblPosition")->accessibleName(), QStringLiteral("Position: line 3, column 1"));

    // Another editor, another status: a new document's.
    p.frame.OpenNewEditor();
    // The new editor becomes the active one and the labels follow it; a new document is expected
    // to use CR LF.
    QTRY_COMPARE(field("lblLineEnds")->accessibleName(), QStringLiteral("Line ends: CR LF"));
    QCOMPARE(field("lblEncoding")->accessibleName(), QStringLiteral("Encoding: UTF-8"));
    QCOMPARE(field("lblModified")->accessibleName(), QStringLiteral("Modified: no"));
}

void tst_EditorView::goToLine()
{
    TestProgram p;
    frmNotePad *editor = p.editor();
    editor->Text1->setText(QStringLiteral("1\r\n2\r\n3\r\n"));
    p.ui.inputAnswers << QStringLiteral(" 3 ") << QStringLiteral("9") << std::nullopt;
    QAction *goTo = menuItem(*editor, "mnuSearchGoToLine");
    goTo->trigger();
    QCOMPARE(editor->Text1->caretLine(), 3);
    QCOMPARE(editor->Text1->SelStart(), 6);
    goTo->trigger();
    QCOMPARE(p.ui.messages.size(), 1);
    // The trailing CR LF opens an empty fourth line, so 9 is refused with the range 1 to 4.
    QVERIFY(p.ui.messages[0].prompt.contains(QStringLiteral("lines 1 to 4")));
    // A refused number leaves the caret where it was.
    QCOMPARE(editor->Text1->caretLine(), 3);
    goTo->trigger(); // cancelled
    QCOMPARE(p.ui.messages.size(), 1);
    // Cancelling shows no message, yet all three prompts were asked.
    QCOMPARE(p.ui.inputPrompts.size(), 3);
}

void tst_EditorView::undoAfterOpeningHasNothingToUndo()
{
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, writeFile(path(QStringLiteral("u.txt")), "kept")));
    // Undo right after loading must not remove the loaded text or mark the document modified.
    menuItem(*editor, "mnuEditUndo")->trigger();
    QCOMPARE(editor->Text1->Text(), QStringLiteral("kept"));
    QVERIFY(!p.frame.isModified(*editor));
    // Inserted at the caret, which is at the start, giving "more kept".
    editor->Text1->setSelText(QStringLiteral("more "));
    menuItem(*editor, "mnuEditUndo")->trigger();
    QCOMPARE(editor->Text1->Text(), QStringLiteral("kept"));
    menuItem(*editor, "mnuEditRedo")->trigger();
    QCOMPARE(editor->Text1->Text(), QStringLiteral("more kept"));
}

void tst_EditorView::viewInBrowser_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<bool>("opened");
    // The answer is stored as an int so it can be queued in msgBoxAnswers; Yes saves before
    // opening, No opens the file as it is on disk, Cancel does neither.
    QTest::newRow("Yes saves first") << int(MsgBoxResult::Yes) << QByteArray("new old") << true;
    QTest::newRow("No shows the file as it is") << int(MsgBoxResult::No) << QByteArray("old") << true;
    QTest::newRow("Cancel does nothing") << int(MsgBoxResult::Cancel) << QByteArray("old") << false;
}

void tst_EditorView::viewInBrowser()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, opened);
    const QString file = writeFile(path(QStringLiteral("v.html")), "old");
    TestProgram p;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
    editor->Text1->setSelText(QStringLiteral("new "));
    p.ui.msgBoxAnswers << answer;
    menuItem(*editor, "mnuFileBrowser")->trigger();
    QCOMPARE(fileBytes(file), onDisk);
    // On opening, exactly one URL, the file's own, reaches the browser.
    QCOMPARE(p.ui.openedUrls, opened ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>());
}

void tst_EditorView::untitledViewedThroughATemporaryCopy()
{
    QString copy;
    {
        TestProgram p;
        // An untitled document has no file, so the browser is given a temporary copy.
        p.editor()->Text1->setText(QStringLiteral("<meta charset=utf-8><p>\u00e4</p>"));
        menuItem(*p.editor(), "mnuFileBrowser")->trigger();
        QCOMPARE(p.ui.openedUrls.size(), 1);
        copy = p.ui.openedUrls[0].toLocalFile();
        // The copy is written as UTF-8, the a-umlaut taking two bytes, and opening it asks
        // nothing.
        QCOMPARE(fileBytes(copy), QByteArray("<meta charset=utf-8><p>\xc3\xa4</p>"));
        QVERIFY(p.ui.messages.isEmpty());
    }
    // Gone with the program.
    QVERIFY(!QFile::exists(copy));
}

void tst_EditorView::toolbarButtonsLeaveTheFocusInTheText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window"); // shown by the button, if any
    // The Convert button shows no window; the other two show the named window.
    QTest::newRow("Convert!") << QStringLiteral("frmConvertButton") << QString();
    QTest::newRow("Settings") << QStringLiteral("Command1") << QStringLiteral("frmConvSet");
    QTest::newRow("XML Differ") << QStringLiteral("Command2") << QStringLiteral("frmXMLDiffer");
}

void tst_EditorView::toolbarButtonsLeaveTheFocusInTheText()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    // CTest runs this under Xvfb as well (tst_editorview_x11).
    if (!window.isEmpty() && QGuiApplication::platformName() == u"offscreen")
        QSKIP("the offscreen platform activates every window it shows");
    TestProgram p;
    p.frame.show();
    p.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frame));
    TextBox *box = p.editor()->Text1;
    box->setFocus();
    box->setText(QStringLiteral("<p></p>"));
    box->setSelection(0, 3, 0, 3);

    // The toolbar lookup takes a C string, hence the Latin-1 conversion.
    QTest::mouseClick(p.toolbar<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
    if (!window.isEmpty()) {
        auto *shown = p.frame.findChild<QWidget *>(window);
        QVERIFY(shown && shown->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }
    // Whatever the window system does with the new window, typing goes on in the text.
    QTest::qWait(300);
    QCOMPARE(QApplication::activeWindow(), &p.frame);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    // On failure the message shows the text the box actually holds.
    QVERIFY2(box->Text().contains(QStringLiteral("ab")), qPrintable(box->Text()));
}

QUILLET_GUI_TEST_MAIN(tst_EditorView)
#include "tst_editorview.moc"

/*
 * Tests of View › Folding, Zoom and the display switches, and of the font size menu, on a TextBox
 * driven through its menu items and keys. Folding is checked on kPage, an HTML page with nested
 * elements, a comment, a script and a PHP block, by asking Scintilla whether each line is visible.
 * Settings are removed before each test, so switchesAreRemembered can show what a second
 * TestProgram reads from the first. Key tests show and activate the frame first so key presses
 * reach shortcuts.
 */
#include "core/files/SettingsStore.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/CaretsAndFolds.h"
#include "textbox/TextBox.h"

#include <Qsci/qscilexer.h>

#include <QWheelEvent>

namespace {

// Thin wrapper over SendScintilla for the casts of its arguments.
long send(const TextBox *box, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return box->SendScintilla(message, wParam, lParam);
}

// Zero from SCI_GETLINEVISIBLE means the line is hidden inside a fold.
bool shown(const TextBox *box, int line)
{
    return send(box, QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0;
}

const QString kPage = QStringLiteral("<html>\n"      // 0
                                     "<body>\n"      // 1
                                     "<div>\n"       // 2
                                     "<p>x</p>\n"    // 3
                                     "</div>\n"      // 4
                                     "<!-- a\n"      // 5
                                     "b -->\n"       // 6
                                     "<script>\n"    // 7
                                     "if (a) {\n"    // 8
                                     "b();\n"        // 9
                                     "}\n"           // 10
                                     "</script>\n"   // 11
                                     "</body>\n"     // 12
                                     "</html>\n"     // 13
                                     "<?php\n"       // 14
                                     "if ($a) {\n"   // 15
                                     "echo 1;\n"     // 16
                                     "}\n"           // 17
                                     "?>\n");        // 18

} // namespace

// View › Folding, Zoom and the display switches, Options › Font Size.
class tst_DisplayCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void foldAllAndUnfoldAll();
    void foldsFollowEdits();
    void foldKeys();
    void zoomKeys_data();
    void zoomKeys();
    void switchesAreRemembered();
    void fontSizeSurvivesFaceAndColouring();

private:
    // Sets HTML as the language, then loads kPage, and returns the current editor's box.
    static TextBox *htmlBox(TestProgram &p)
    {
        TextBox *box = p.editor()->Text1;
        box->setLanguage(DocumentLanguage::Html);
        box->setText(kPage);
        return box;
    }
    // Triggers a menu item of the current editor by its object name.
    static void trigger(TestProgram &p, const char *name) { menuItem(*p.editor(), QLatin1String(name))->trigger(); }
};

void tst_DisplayCommands::init()
{
    QFile::remove(SettingsStore().fileName());
}

void tst_DisplayCommands::foldAllAndUnfoldAll()
{
    TestProgram p;
    TextBox *box = htmlBox(p);
    box->setSelStart(int(kPage.indexOf(u"b();")));
    trigger(p, "mnuViewFoldAll");
    QVERIFY(shown(box, 0));
    for (int line = 1; line < 14; ++line)
        QVERIFY2(!shown(box, line), qPrintable(QString::number(line)));
    QVERIFY(shown(box, 14));
    // The caret leaves the hidden lines for the one shown.
    QCOMPARE(box->caretLine(), 1);
    // Nested folds are folded too: opening the page shows its body folded.
    box->SendScintilla(QsciScintillaBase::SCI_FOLDLINE, 0UL, long(QsciScintillaBase::SC_FOLDACTION_EXPAND));
    QVERIFY(shown(box, 1));
    QVERIFY(!shown(box, 2));
    trigger(p, "mnuViewUnfoldAll");
    for (int line = 0; line < 19; ++line)
        QVERIFY(shown(box, line));

    // Elements, comments, script and PHP blocks each fold at the caret.
    for (const auto &[inside, header, last] :
         {std::tuple{3, 2, 4}, std::tuple{6, 5, 6}, std::tuple{9, 8, 10}, std::tuple{16, 15, 17}}) {
        box->setCursorPosition(inside, 0);
        trigger(p, "mnuViewFold");
        QVERIFY2(!shown(box, inside), qPrintable(QString::number(inside)));
        QVERIFY(!shown(box, last));
        QVERIFY(shown(box, last + 1));
        QCOMPARE(box->caretLine(), header + 1);
        trigger(p, "mnuViewUnfold");
        QVERIFY(shown(box, inside));
    }
    box->setCursorPosition(3, 0);
    trigger(p, "mnuViewToggleFold");
    QVERIFY(!shown(box, 3));
    QCOMPARE(box->caretLine(), 3);
    trigger(p, "mnuViewToggleFold");
    QVERIFY(shown(box, 3));

    // A style sheet's rules and comments.
    box->setLanguage(DocumentLanguage::Css);
    box->setText(QStringLiteral("/* a\r\nb */\r\np {\r\n  color: red;\r\n}\r\n"));
    trigger(p, "mnuViewFoldAll");
    QCOMPARE(QList<bool>({shown(box, 0), shown(box, 1), shown(box, 2), shown(box, 3), shown(box, 4)}),
             QList<bool>({true, false, true, false, false}));
}

void tst_DisplayCommands::foldsFollowEdits()
{
    TestProgram p;
    TextBox *box = htmlBox(p);
    box->setCursorPosition(3, 0);
    trigger(p, "mnuViewFold"); // the div
    QCOMPARE(box->caretLine(), 3);
    // Typing on the folded line and after the fold leaves it folded.
    QTest::keyClicks(box, QStringLiteral(" id"));
    box->setCursorPosition(12, 0);
    QTest::keyClicks(box, QStringLiteral("<p>more</p>"));
    QTest::keyClick(box, Qt::Key_Return);
    // Recolouring the whole text refreshes fold levels before the checks.
    box->recolor(0, box->textLength());
    QVERIFY(!shown(box, 3));
    QVERIFY(!shown(box, 4));
    // An edit in the hidden lines (an undo, a replace) shows them.
    box->replaceRange(int(kPage.indexOf(u"x</p>")) + 3, int(kPage.indexOf(u"x</p>")) + 4, QStringLiteral("y"));
    QVERIFY(box->Text().contains(QStringLiteral("<p>y</p>")));
    QVERIFY(shown(box, 3));
}

void tst_DisplayCommands::foldKeys()
{
    TestProgram p;
    TextBox *box = htmlBox(p);
    p.frame.show();
    p.frame.activateWindow();
    // Shortcuts reach the box only once the frame is active.
    QVERIFY(QTest::qWaitForWindowActive(&p.frame));
    box->setFocus();
    box->setCursorPosition(3, 0);
    // Scintilla's own binding of Ctrl+Shift+[ (extend by a paragraph) is gone.
    QTest::keyClick(box, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!shown(box, 3));
    QTest::keyClick(box, Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(shown(box, 3));
    // A two-step chord, Ctrl+K then Ctrl+L, also folds the fold at the caret.
    QTest::keySequence(box, QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_L));
    QVERIFY(!shown(box, 3));
    QTest::keyClick(box, Qt::Key_BracketRight, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(shown(box, 3));
    QTest::keyClick(box, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!shown(box, 1));
    // No selection may result, which the old paragraph-extend binding would have made.
    QCOMPARE(box->SelLength(), 0);
}

void tst_DisplayCommands::zoomKeys_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("zoom");
    // Zoom counts steps from 0; one step in gives 1.
    QTest::newRow("Ctrl+=") << QList{Qt::CTRL | Qt::Key_Equal} << 1;
    QTest::newRow("Ctrl++") << QList{Qt::CTRL | Qt::Key_Plus} << 1;
    // The keypad keys carry KeypadModifier and must zoom like the main keys.
    QTest::newRow("keypad +") << QList{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)} << 1;
    QTest::newRow("Ctrl+-") << QList{Qt::CTRL | Qt::Key_Minus} << -1;
    QTest::newRow("keypad -") << QList{QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)} << -1;
    // Two steps in reach 2, and Ctrl+0 brings it back to 0.
    QTest::newRow("in twice, Ctrl+0 resets")
        << QList{Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_0} << 0;
}

void tst_DisplayCommands::zoomKeys()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, zoom);
    TestProgram p;
    p.frame.show();
    p.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frame));
    TextBox *box = p.editor()->Text1;
    box->setFocus();
    for (const QKeyCombination key : keys)
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
    QCOMPARE(box->SendScintilla(QsciScintillaBase::SCI_GETZOOM), zoom);
}

void tst_DisplayCommands::switchesAreRemembered()
{
    // The order of the list matches the order of `items`, so each trigger flips one entry.
    const auto state = [](TextBox *box) {
        return QList<bool>{box->wrapMode() != QsciScintilla::WrapNone,
                           box->whitespaceVisibility() != QsciScintilla::WsInvisible, box->eolVisibility(),
                           box->indentationGuides(), hasFoldMargin(*box)};
    };
    const char *const items[] = {"mnuViewWordWrap", "mnuViewWhitespace", "mnuViewLineEnds", "mnuViewIndentationGuides",
                                 "mnuViewFoldMargin"};
    {
        TestProgram p;
        // Today's look, with a fold margin.
        QCOMPARE(state(p.editor()->Text1), (QList<bool>{false, false, false, false, true}));
        // The menu is announced as opened before its items are triggered, as a user would see it.
        emit menuOf(*p.editor(), QStringLiteral("mnuView"))->aboutToShow();
        for (const char *item : items)
            trigger(p, item);
        QCOMPARE(state(p.editor()->Text1), (QList<bool>{true, true, true, true, false}));
    }
    TestProgram again;
    // A new program reads the saved switches: all on, fold margin off.
    QCOMPARE(state(again.editor()->Text1), (QList<bool>{true, true, true, true, false}));
    emit menuOf(*again.editor(), QStringLiteral("mnuView"))->aboutToShow();
    QVERIFY(menuItem(*again.editor(), "mnuViewWordWrap")->isChecked());
    QVERIFY(!menuItem(*again.editor(), "mnuViewFoldMargin")->isChecked());
    // A new editor takes them too; a switch reaches every open editor.
    again.frame.OpenNewEditor();
    QCOMPARE(state(again.editor()->Text1), (QList<bool>{true, true, true, true, false}));
    // Turns the fold margin back on, and every open editor must get it.
    trigger(again, "mnuViewFoldMargin");
    for (Editor *editor : again.frame.openEditors())
        QVERIFY(hasFoldMargin(*editor->Text1));
}

void tst_DisplayCommands::fontSizeSurvivesFaceAndColouring()
{
    // The program is given two font families; the face menu below lists them in this order.
    TestProgram p({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans")});
    TextBox *box = htmlBox(p);
    // Width of the line-number margin before the change; a larger font must widen it.
    const int numbersWidth = box->marginWidth(0);
    QMenu *sizes = menuOf(*p.editor(), QStringLiteral("mnuFontSizes"));
    QVERIFY(sizes);
    emit sizes->aboutToShow();
    QAction *twenty = nullptr;
    for (QAction *item : sizes->actions()) {
        if (item->text() == u"20")
            twenty = item;
    }
    QVERIFY(twenty);
    twenty->trigger();
    QCOMPARE(box->fontSize(), 20);
    QVERIFY(box->marginWidth(0) > numbersWidth);
    emit sizes->aboutToShow();
    QVERIFY(twenty->isChecked());

    QMenu *faces = menuOf(*p.editor(), QStringLiteral("mnuFont"));
    emit faces->aboutToShow();
    // Item 1 is the second family given to the program.
    faces->actions().at(1)->trigger();
    QCOMPARE(box->FontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(box->fontSize(), 20);
    // The lexer's default style must carry the size as well, not only the box.
    QCOMPARE(box->lexer()->font(0).pointSize(), 20);
    // Colouring off and on again makes a new lexer in the same font.
    emit menuOf(*p.editor(), QStringLiteral("mnuView"))->aboutToShow();
    trigger(p, "mnuViewColouring");
    // Turning colouring off and on again makes a new lexer, which must still use the chosen face
    // and size.
    trigger(p, "mnuViewColouring");
    QCOMPARE(box->lexer()->font(0).pointSize(), 20);
    QCOMPARE(box->lexer()->font(0).family(), QStringLiteral("DejaVu Sans"));
}

QUILLET_GUI_TEST_MAIN(tst_DisplayCommands)
#include "tst_displaycommands.moc"

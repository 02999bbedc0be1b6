#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QTabBar>

// Ctrl+Tab and Ctrl+Shift+Tab by use, Ctrl+PgDn and Ctrl+PgUp by place,
// pressed in the text box, which must leave them to the menu commands.
class tst_DocumentKeys : public QObject
{
    Q_OBJECT

private slots:
    void ctrlTabGoesByUse();
    void ctrlPageGoesByPlace();

private:
    // Slots 1 to 4 open, slot 4 in front.
    static QList<Editor *> openFour(TestProgram &p)
    {
        // Shortcuts go to the active window only.
        p.frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&p.frame))
            return {};
        QList<Editor *> editors{p.editor()};
        for (int i = 0; i < 3; ++i)
            editors << p.frame.OpenNewEditor();
        return editors;
    }
    // A key pressed and released with the modifiers held before and after,
    // as a hand holding Ctrl does (QTest's clicks press and release Ctrl each time).
    static int key(TestProgram &p, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::simulateEvent(p.editor()->Text1, true, key, modifiers, QString(), false);
        QTest::simulateEvent(p.editor()->Text1, false, key, modifiers, QString(), false);
        return p.editor()->slot();
    }
    static void releaseCtrl(TestProgram &p)
    {
        QTest::simulateEvent(p.editor()->Text1, false, Qt::Key_Control, Qt::NoModifier, QString(), false);
    }
};

void tst_DocumentKeys::ctrlTabGoesByUse()
{
    TestProgram p;
    const QList<Editor *> editors = openFour(p);
    QCOMPARE(editors.size(), 4);
    p.frame.activateEditor(editors[1]);
    QCOMPARE(p.frame.usageOrder().order(), (QList<int>{2, 4, 3, 1}));

    // Pressed once, it goes to the document used before, and back.
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 4);
    releaseCtrl(p);
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 2);
    releaseCtrl(p);

    // Held, each press goes one further back; Shift steps back.
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 4);
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 3);
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 1);
    QCOMPARE(key(p, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), 3);
    releaseCtrl(p);
    QCOMPARE(p.frame.usageOrder().order(), (QList<int>{3, 2, 4, 1}));

    // A closed document leaves the order.
    p.ui.msgBoxAnswers << MsgBoxResult::No;
    windowOf(editors[1])->unload();
    QCOMPARE(key(p, Qt::Key_Tab, Qt::ControlModifier), 4);
    releaseCtrl(p);
    QCOMPARE(p.frame.usageOrder().order(), (QList<int>{4, 3, 1}));

    // The text box took none of the keys.
    for (Editor *editor : p.frame.openEditors())
        QCOMPARE(editor->Text1->Text(), QString());
}

void tst_DocumentKeys::ctrlPageGoesByPlace()
{
    TestProgram p;
    const QList<Editor *> editors = openFour(p);
    QCOMPARE(editors.size(), 4);
    p.frame.activateEditor(editors[1]);
    QCOMPARE(key(p, Qt::Key_PageDown, Qt::ControlModifier), 3);
    QCOMPARE(key(p, Qt::Key_PageDown, Qt::ControlModifier), 4);
    QCOMPARE(key(p, Qt::Key_PageDown, Qt::ControlModifier), 1);
    QCOMPARE(key(p, Qt::Key_PageUp, Qt::ControlModifier), 4);

    // In tabs, the place is the tab's, moves included.
    p.frame.setTabbedView(true);
    p.area()->findChild<QTabBar *>()->moveTab(3, 0);
    QCOMPARE(key(p, Qt::Key_PageDown, Qt::ControlModifier), 1);
    QCOMPARE(key(p, Qt::Key_PageUp, Qt::ControlModifier), 4);
    QCOMPARE(key(p, Qt::Key_PageUp, Qt::ControlModifier), 3);
    QCOMPARE(p.editor()->Text1->caretLine(), 1);
}

QUILLET_GUI_TEST_MAIN(tst_DocumentKeys)
#include "tst_documentkeys.moc"

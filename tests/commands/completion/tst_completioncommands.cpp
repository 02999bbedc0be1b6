/*
 * Checks Edit › Complete and Options › Complete as You Type from the user's side. Each test loads
 * a file into a real editor window and acts through shortcuts and menu items. It then reads the
 * result from TextCompletion, which is attached to the editor's TextBox. init deletes the settings
 * file before every test, so each one starts from the stored defaults.
 */
#include "commands/files/FileCommands.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "textbox/TextCompletion.h"

#include <QListWidget>
#include <QTemporaryDir>

// Edit › Complete and Options › Complete as You Type in an editor window.
class tst_CompletionCommands : public QObject
{
    Q_OBJECT

private slots:
    // Removing the settings file matters for asYouTypeIsRememberedForEveryEditor: a choice
    // remembered by an earlier test would otherwise change the starting check mark.
    void init() { QFile::remove(SettingsStore().fileName()); }
    void completeAsksAnywhere();
    void asYouTypeIsRememberedForEveryEditor();

private:
    // One temporary directory for the whole test object, so every test writes its files into the
    // same folder through path().
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_CompletionCommands::completeAsksAnywhere()
{
    TestProgram p;
    frmNotePad *editor = windowOf(
        LoadFileIntoNewEditor(p.frame, writeFile(path(QStringLiteral("a.css")), "p { background: none; }\np { ba")));
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    TextBox *box = editor->Text1;
    // Puts the caret at the end of the text, right after "ba", so completion acts on that prefix.
    box->setSelStart(box->textLength());
    QCOMPARE(menuItem(*editor, "mnuEditComplete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
    TextCompletion *completion = TextCompletion::of(*box);
    QVERIFY(completion->isShown());
    // The first suggestion is "backdrop-filter" and not the "background" already in the text;
    // "backd" sorts before "backg".
    QCOMPARE(completion->list()->item(0)->text(), QStringLiteral("backdrop-filter"));
}

void tst_CompletionCommands::asYouTypeIsRememberedForEveryEditor()
{
    // Both editors open the same empty file. It is created outside the inner block so that the
    // second TestProgram can reopen it.
    const QString file = writeFile(path(QStringLiteral("a.html")), "");
    {
        TestProgram p;
        frmNotePad *editor = windowOf(LoadFileIntoNewEditor(p.frame, file));
        frmNotePad *other = windowOf(LoadFileIntoNewEditor(p.frame, file));
        // The check mark is read only after aboutToShow is emitted, as when the user opens the
        // menu, so the item reflects the current setting.
        const auto item = [&] {
            emit menuOf(*editor, QStringLiteral("mnuOptions"))->aboutToShow();
            return menuItem(*editor, "mnuOptionsCompleteAsYouType");
        };
        // With the settings file removed in init, completing as you type starts switched on.
        QVERIFY(item()->isChecked());
        QVERIFY(TextCompletion::of(*other->Text1)->asYouType());
        // Turning it off in one editor's menu must also reach the other editor, so the setting is
        // shared rather than kept per window.
        item()->trigger(); // off
        QVERIFY(!TextCompletion::of(*editor->Text1)->asYouType());
        QVERIFY(!TextCompletion::of(*other->Text1)->asYouType());
        QVERIFY(!item()->isChecked());
    }
    // The first TestProgram is gone by this point, so the off state can only come from what was
    // stored, not from anything still in memory.
    TestProgram again;
    frmNotePad *editor = windowOf(LoadFileIntoNewEditor(again.frame, file));
    QVERIFY(!TextCompletion::of(*editor->Text1)->asYouType());
    emit menuOf(*editor, QStringLiteral("mnuOptions"))->aboutToShow();
    QVERIFY(!menuItem(*editor, "mnuOptionsCompleteAsYouType")->isChecked());
}

QUILLET_GUI_TEST_MAIN(tst_CompletionCommands)
#include "tst_completioncommands.moc"

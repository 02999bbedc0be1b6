/*
 * Tests Options › New Documents: the encoding and line end picked there decide the bytes a new
 * document is saved with. A first TestProgram triggers the chosen items, and a second one started
 * afterwards must show them checked and apply them, so the choices have to pass through
 * SettingsStore between runs. Each data row gives the items, the text typed and the exact bytes
 * expected. A file opened from disk keeps its own encoding and line ends whatever is chosen.
 */
#include "commands/files/FileCommands.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QTemporaryDir>

// Options › New Documents: the encoding and line ends of a new document.
class tst_NewDocuments : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentSavesAsChosen_data();
    void newDocumentSavesAsChosen();
    void openedFileKeepsWhatItIs();

private:
    // Saved files are named by editor slot so the two saves of one row don't overwrite each other.
    QTemporaryDir m_dir;
};

void tst_NewDocuments::newDocumentSavesAsChosen_data()
{
    QTest::addColumn<QStringList>("chosen"); // items of Options › New Documents
    QTest::addColumn<QString>("text");       // typed, then Enter and "x"
    QTest::addColumn<QByteArray>("saved");
    // The "é" gives different bytes in UTF-8 (C3 A9) and in Windows-1252 (E9), so the saved bytes
    // show which encoding was used.
    const QString cafe = QStringLiteral("<p>caf\u00e9</p>");
    // With nothing chosen the program's starting choices apply: UTF-8 and CR LF.
    QTest::newRow("as the program starts") << QStringList() << cafe << QByteArray("<p>caf\xc3\xa9</p>\r\nx");
    QTest::newRow("UTF-8, LF") << QStringList{"mnuNewDocUtf8", "mnuNewDocLf"} << cafe
                               << QByteArray("<p>caf\xc3\xa9</p>\nx");
    QTest::newRow("Windows-1252, CR LF") << QStringList{"mnuNewDocWindows1252", "mnuNewDocCrLf"} << cafe
                                         << QByteArray("<p>caf\xe9</p>\r\nx");
    QTest::newRow("Windows-1252, LF") << QStringList{"mnuNewDocWindows1252", "mnuNewDocLf"} << cafe
                                      << QByteArray("<p>caf\xe9</p>\nx");
    // UTF-8 is chosen yet "é" is saved as the single byte E9, so the charset declared in the text
    // takes precedence over the choice; the line end still follows it.
    QTest::newRow("a declared charset wins") << QStringList{"mnuNewDocUtf8", "mnuNewDocCrLf"}
                                             << QStringLiteral("<meta charset=\"iso-8859-1\">\u00e9")
                                             << QByteArray("<meta charset=\"iso-8859-1\">\xe9\r\nx");
}

void tst_NewDocuments::newDocumentSavesAsChosen()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    // Each run starts from the program's own choices.
    QFile::remove(SettingsStore().fileName());
    {
        // The inner block destroys the first program before the second starts, so the second can
        // only learn the choices from what was stored.
        TestProgram p;
        for (const QString &item : std::as_const(chosen))
            menuItem(p.frame, item)->trigger();
    }
    // Remembered: a new run shows them and its first document has them.
    TestProgram p;
    QMenu *menu = menuOf(*p.editor(), QStringLiteral("mnuNewDocuments"));
    // The menu's check marks are expected to be set when it is about to show, so the signal is
    // emitted before reading them.
    emit menu->aboutToShow();
    QStringList checked;
    for (QAction *item : menu->actions()) {
        if (item->isChecked())
            checked << item->objectName();
    }
    // One encoding item and one line-end item are checked, the starting ones when the row chooses
    // none.
    QCOMPARE(checked.size(), 2);
    for (const QString &item : std::as_const(chosen))
        QVERIFY2(checked.contains(item), qPrintable(checked.join(u' ')));

    // Both the editor present at start and one opened afterwards must use the choices; windowOf
    // gives the window of the new Editor.
    for (frmNotePad *editor : {p.editor(), windowOf(p.frame.OpenNewEditor())}) {
        editor->Text1->setText(text);
        // With the caret at the end, Return and "x" are appended, giving the "\r\nx" or "\nx" tail
        // in the expected bytes.
        editor->Text1->setSelStart(editor->Text1->textLength());
        QTest::keyClick(editor->Text1, Qt::Key_Return);
        QTest::keyClicks(editor->Text1, QStringLiteral("x"));
        const QString file = m_dir.filePath(QStringLiteral("new%1.html").arg(editor->slot()));
        p.ui.fileAnswers << file;
        menuItem(*editor, "mnuFileSaveAs")->trigger();
        QCOMPARE(fileBytes(file), saved);
    }
}

void tst_NewDocuments::openedFileKeepsWhatItIs()
{
    TestProgram p;
    // The choices are the opposite of the file's own UTF-8 and CR LF.
    menuItem(p.frame, "mnuNewDocWindows1252")->trigger();
    menuItem(p.frame, "mnuNewDocLf")->trigger();
    const QString file = writeFile(m_dir.filePath(QStringLiteral("open.txt")), "caf\xc3\xa9\r\n");
    Editor *editor = LoadFileIntoNewEditor(p.frame, file);
    editor->Text1->setSelStart(editor->Text1->textLength());
    QTest::keyClick(editor->Text1, Qt::Key_Return);
    menuItem(*windowOf(editor), "mnuFileSave")->trigger();
    // The added Return is CR LF and "é" stays two UTF-8 bytes, as in the file read.
    QCOMPARE(fileBytes(file), QByteArray("caf\xc3\xa9\r\n\r\n"));
}

QUILLET_GUI_TEST_MAIN(tst_NewDocuments)
#include "tst_newdocuments.moc"

/*
 * Tests the Replace and Find in Files dialogs by driving the running program: each test builds a
 * Program, sets the editor's text and selection, triggers menu items or keys, fills dialog fields
 * and clicks buttons. It then checks the editor text, the selection, the status bar, the message
 * boxes recorded in ui.messages and the bytes on disk. Answers to message boxes and folder pickers
 * are queued in ui before the action that asks. Find in Files searches off the window's thread, so
 * tests wait for the run's runFinished signal before reading the results dock. The dock's
 * FindResultsModel is read back as one '|'-joined string per row.
 */
#include "commands/editing/FindInFilesCommands.h"
#include "commands/editing/FindInFilesRun.h"
#include "commands/editing/FindResultsDock.h"
#include "commands/editing/FindResultsModel.h"
#include "commands/editing/frmFindInFiles.h"
#include "commands/editing/frmReplace.h"
#include "commands/files/FileCommands.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTreeView>

#include <functional>

namespace {

// Test program with helpers that find the dialogs and the results dock among the frame's children,
// so each test reaches them as a user would, through menus.
struct Program : TestProgram
{
    TextBox *box() { return editor()->Text1; }

    // Sets the text first, because the selection positions index into the new text; a selLength of
    // 0 leaves only a caret at selStart.
    void prepare(const QString &text, int selStart, int selLength = 0)
    {
        box()->setText(text);
        box()->setSelStart(selStart);
        box()->setSelLength(selLength);
    }

    // Returns null if the menu made no dialog. Later calls find the same instance again, which
    // textsLastForTheRun relies on after a close.
    frmReplace *openReplace()
    {
        menuItem(*editor(), QStringLiteral("mnuSearchReplace"))->trigger();
        return frame.findChild<frmReplace *>();
    }

    // Opens Search > Find in Files, lets `fill` fill in the dialog and
    // press its buttons, and waits until the results are in.
    FindResultsDock *findInFiles(std::function<void(frmFindInFiles &)> fill)
    {
        menuItem(*editor(), QStringLiteral("mnuSearchFindInFiles"))->trigger();
        auto *dialog = frame.findChild<frmFindInFiles *>();
        // Without a dialog, `fill` is never called and null is returned, so callers check the dock
        // with QVERIFY before using it.
        if (!dialog)
            return nullptr;
        fill(*dialog);
        waitForFindInFiles();
        return frame.findChild<FindResultsDock *>();
    }

    // Does nothing when there is no dock, no run, or the run has already finished. Otherwise it
    // waits up to 10 seconds for runFinished. The wait's result is not checked, so a timeout shows
    // up later as a failed comparison.
    void waitForFindInFiles()
    {
        auto *dock = frame.findChild<FindResultsDock *>();
        if (auto *run = dock ? dock->findChild<FindInFilesRun *>() : nullptr; run && run->isRunning()) {
            QSignalSpy finished(run, &FindInFilesRun::runFinished);
            finished.wait(10000);
        }
    }

    // The frame's status bar is where Replace All reports its count, e.g. "4 replacements".
    QString statusMessage() { return frame.statusBar()->currentMessage(); }
};

// (a+)+b on the second line backtracks through 2^30 ways.
const QByteArray kRunawayText = "aab\n" + QByteArray(30, 'a') + "!\nab\n";
const QString kRunawayMessage =
    QStringLiteral("The regular expression is too complex to search line 2; the search stopped there.");

// Gives (start, length) as one pair, so a failed QCOMPARE against qMakePair prints both numbers.
#define SELECTION(program) QPair<int, int>((program).box()->SelStart(), (program).box()->SelLength())

// Each row becomes its columns' display texts joined with '|'. Empty cells give adjacent bars, as
// in "runaway.html|||message", where a note row has no line or column.
QStringList rowsOf(const FindResultsModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class tst_ReplaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void replaceAllIsOneUndoStep();
    void replaceAllInSelection();
    void replaceThenFindNext();
    void regularExpressionGroups();
    void invalidExpressionReplacesNothing();
    void runawayExpressionIsReported();
    void presets_data();
    void presets();
    void textsLastForTheRun();
    void ctrlHTypedInEditor();
    void findInFilesListsAndOpens();
    void resultToolTipsShowPathsLiterally();
    void findInFilesReportsARunawayExpression();
    void findInFilesFolderIsBrowsedFor();
    void findInFilesStaysOpenAndKeepsItsFolder();
    void replaceInFilesLeavesModifiedEditors();
    void replaceInFilesAskedNo();
};

void tst_ReplaceDialog::replaceAllIsOneUndoStep()
{
    // With Match case unchecked, "abc" matches four times: abc, ABC and the two in abcabc. One
    // undo restoring the original text shows that Replace All was a single undo step.
    Program program;
    program.prepare(QStringLiteral("abc x\r\nABC abcabc"), 0);
    frmReplace *dialog = program.openReplace();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(program.ui.modalDialogs.isEmpty()); // modeless
    dialog->txtFind->setText(QStringLiteral("abc"));
    dialog->txtReplace->setText(QStringLiteral("xyz"));
    dialog->cmdReplaceAll->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("xyz x\r\nxyz xyzxyz"));
    QCOMPARE(program.statusMessage(), QStringLiteral("4 replacements"));
    QVERIFY(program.frame.isModified(*program.editor()));
    menuItem(*program.editor(), QStringLiteral("mnuEditUndo"))->trigger();
    QCOMPARE(program.box()->Text(), QStringLiteral("abc x\r\nABC abcabc"));

    // A search that finds nothing still reports its count, "0 replacements", rather than a message
    // box.
    dialog->txtFind->setText(QStringLiteral("none"));
    dialog->cmdReplaceAll->click();
    QCOMPARE(program.statusMessage(), QStringLiteral("0 replacements"));
}

void tst_ReplaceDialog::replaceAllInSelection()
{
    Program program;
    // The selection spans a line break, so the dialog opens with In selection checked (see
    // presets). Only the three a's inside it may change.
    program.prepare(QStringLiteral("a a\na a\na a"), 2, 5); // "a\na a"
    frmReplace *dialog = program.openReplace();
    QVERIFY(dialog->chkInSelection->isChecked());
    dialog->txtFind->setText(QStringLiteral("a"));
    dialog->txtReplace->setText(QStringLiteral("bb"));
    dialog->cmdReplaceAll->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("a bb\nbb bb\na a"));
    // Each of the three replacements adds one character, so the selection grows from 5 to 8 while
    // its start stays at 2.
    QCOMPARE(SELECTION(program), qMakePair(2, 8));
    QCOMPARE(program.statusMessage(), QStringLiteral("3 replacements"));
}

void tst_ReplaceDialog::replaceThenFindNext()
{
    // Trace: the first Replace only selects the match at 0. The second replaces it, giving "ox dog
    // cat cat", and selects the next match at 7. Find Next moves to 11 without replacing, and
    // Replace there gives "ox dog cat ox".
    Program program;
    program.prepare(QStringLiteral("cat dog cat cat"), 0);
    frmReplace *dialog = program.openReplace();
    dialog->txtFind->setText(QStringLiteral("cat"));
    dialog->txtReplace->setText(QStringLiteral("ox"));
    dialog->chkCase->setChecked(true);
    // The selection is no match yet: Replace only finds the first one.
    dialog->cmdReplace->click();
    QCOMPARE(SELECTION(program), qMakePair(0, 3));
    QCOMPARE(program.box()->Text(), QStringLiteral("cat dog cat cat"));
    dialog->cmdReplace->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("ox dog cat cat"));
    QCOMPARE(SELECTION(program), qMakePair(7, 3));
    dialog->cmdFindNext->click();
    QCOMPARE(SELECTION(program), qMakePair(11, 3));
    dialog->cmdReplace->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("ox dog cat ox"));
    // The search after the last replacement reports one "Cannot find" although "cat" remains at 7.
    // Looking onward from the end, nothing is found.
    QCOMPARE(program.ui.messages.size(), 1);
    QCOMPARE(program.ui.messages[0].prompt, QStringLiteral("Cannot find \"cat\""));
}

void tst_ReplaceDialog::regularExpressionGroups()
{
    Program program;
    program.prepare(QStringLiteral("<B>x</B>\r\n<b>y</b>"), 0);
    frmReplace *dialog = program.openReplace();
    // Match case is unchecked, so <B> matches too. \1 brings back the captured "/" or nothing,
    // turning <B> into <strong> and </B> into </strong>.
    dialog->chkRegex->setChecked(true);
    dialog->txtFind->setText(QStringLiteral("<(/?)b>"));
    dialog->txtReplace->setText(QStringLiteral("<\\1strong>"));
    dialog->cmdReplaceAll->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("<strong>x</strong>\r\n<strong>y</strong>"));
}

void tst_ReplaceDialog::invalidExpressionReplacesNothing()
{
    Program program;
    program.prepare(QStringLiteral("a(b"), 0);
    // Clears the flag that setting the text may have raised, so the final check proves no button
    // edited the document.
    program.frame.setModified(*program.editor(), false);
    frmReplace *dialog = program.openReplace();
    dialog->chkRegex->setChecked(true);
    dialog->txtFind->setText(QStringLiteral("a(b"));
    // Each of the three buttons reports the invalid expression once, giving three messages. The
    // first is checked for its wording and its Exclamation style.
    for (QPushButton *button : {dialog->cmdReplaceAll, dialog->cmdReplace, dialog->cmdFindNext})
        button->click();
    QCOMPARE(program.box()->Text(), QStringLiteral("a(b"));
    QCOMPARE(program.ui.messages.size(), 3);
    QCOMPARE(program.ui.messages[0].prompt,
             QStringLiteral("The regular expression \"a(b\" is not valid: missing closing parenthesis at offset 3."));
    QCOMPARE(program.ui.messages[0].style, int(MsgBoxStyle::Exclamation));
    QVERIFY(!program.frame.isModified(*program.editor()));
}

// The engine giving up is said, naming the line; it is not "Cannot find",
// nor a Replace All of the matches before that line.
void tst_ReplaceDialog::runawayExpressionIsReported()
{
    Program program;
    const QString text = QString::fromLatin1(kRunawayText);
    program.prepare(text, 0);
    program.frame.setModified(*program.editor(), false);
    frmReplace *dialog = program.openReplace();
    dialog->chkRegex->setChecked(true);
    dialog->txtFind->setText(QStringLiteral("(a+)+b"));
    dialog->txtReplace->setText(QStringLiteral("X"));
    dialog->cmdReplaceAll->click();
    QCOMPARE(program.box()->Text(), text);
    QVERIFY(!program.frame.isModified(*program.editor()));
    program.box()->setSelStart(4);
    dialog->cmdFindNext->click();
    QCOMPARE(SELECTION(program), qMakePair(4, 0));
    QCOMPARE(program.ui.messages.size(), 2);
    for (const auto &message : program.ui.messages) {
        QCOMPARE(message.prompt, kRunawayMessage);
        QCOMPARE(message.style, int(MsgBoxStyle::Exclamation));
    }
}

// Each row gives a selection in "the quick\r\nbrown fox" and what the dialog should preset. Offset
// 4, length 5 is "quick". Offset 0, length 12 is "the quick\r\nb", which crosses the line break,
// so it only sets In selection. With no selection, Find's remembered text is taken.
void tst_ReplaceDialog::presets_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("findState");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<bool>("inSelection");

    QTest::newRow("a selected word") << 4 << 5 << "" << "quick" << false;
    QTest::newRow("selected lines: where, not what") << 0 << 12 << "" << "" << true;
    QTest::newRow("nothing selected: Find's text") << 0 << 0 << "brown" << "brown" << false;
}

void tst_ReplaceDialog::presets()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, findState);
    QFETCH(QString, findText);
    QFETCH(bool, inSelection);

    Program program;
    program.prepare(QStringLiteral("the quick\r\nbrown fox"), selStart, selLength);
    // gSearchText is the text Find and F3 search for. Seeding it lets the third row show the
    // dialog taking it over when nothing is selected.
    program.frame.findState().gSearchText = findState;
    frmReplace *dialog = program.openReplace();
    QCOMPARE(dialog->txtFind->text(), findText);
    QCOMPARE(dialog->chkInSelection->isChecked(), inSelection);
    // Replace All is enabled only while there is a text to find, so the row with an empty find
    // text expects it disabled.
    QCOMPARE(dialog->cmdReplaceAll->isEnabled(), !findText.isEmpty());
    // Replace never changes what Find and F3 search for.
    dialog->txtFind->setText(QStringLiteral("fox"));
    dialog->cmdFindNext->click();
    QCOMPARE(program.frame.findState().gSearchText, findState);
}

void tst_ReplaceDialog::textsLastForTheRun()
{
    Program program;
    program.prepare(QStringLiteral("one two"), 0);
    frmReplace *dialog = program.openReplace();
    dialog->txtFind->setText(QStringLiteral("one"));
    dialog->txtReplace->setText(QStringLiteral("1"));
    dialog->chkWholeWord->setChecked(true);
    // Close only hides the dialog: reopening returns the same object with its find text,
    // replacement and Whole word option as left.
    dialog->cmdClose->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(program.openReplace(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->txtFind->text(), QStringLiteral("one"));
    QCOMPARE(dialog->txtReplace->text(), QStringLiteral("1"));
    QVERIFY(dialog->chkWholeWord->isChecked());
}

void tst_ReplaceDialog::ctrlHTypedInEditor()
{
    Program program;
    program.prepare(QStringLiteral("ab"), 0, 2);
    // The shortcut is only delivered to an active window, so the test waits for activation before
    // typing.
    program.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frame));
    program.box()->setFocus();
    QTest::keyClick(program.box(), Qt::Key_H, Qt::ControlModifier);
    auto *dialog = program.frame.findChild<frmReplace *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->txtFind->text(), QStringLiteral("ab"));
    // With both characters selected, an unchanged "ab" shows Ctrl+H opened Replace rather than
    // acting as an edit key on the selection.
    QCOMPARE(program.box()->Text(), QStringLiteral("ab"));
}

void tst_ReplaceDialog::findInFilesFolderIsBrowsedFor()
{
    QTemporaryDir site;
    Program program;
    QString chosen;
    QString cancelled;
    // The first Browse gets the temporary folder. The second gets nullopt, which acts as a
    // cancelled picker.
    program.ui.folderAnswers << std::optional<QString>(site.path()) << std::nullopt;
    program.findInFiles([&](frmFindInFiles &dialog) {
        dialog.txtFolder->setText(QStringLiteral("/start"));
        dialog.cmdBrowse->click();
        chosen = dialog.txtFolder->text();
        dialog.cmdBrowse->click();
        cancelled = dialog.txtFolder->text();
    });
    // folderStarts records the folder each picker opened at: the typed "/start", then the folder
    // chosen by the first Browse.
    QCOMPARE(program.ui.folderStarts, (QStringList{QStringLiteral("/start"), site.path()}));
    QCOMPARE(chosen, site.path());
    // Cancelled: the folder stays.
    QCOMPARE(cancelled, site.path());
}

void tst_ReplaceDialog::findInFilesStaysOpenAndKeepsItsFolder()
{
    QTemporaryDir site;
    QTemporaryDir elsewhere;
    const QString page = writeFile(site.filePath(QStringLiteral("a.html")), "old\n");
    const QString document = writeFile(elsewhere.filePath(QStringLiteral("doc.html")), "x");
    Program program;
    LoadFileIntoNewEditor(program.frame, document);
    menuItem(*program.editor(), QStringLiteral("mnuSearchFindInFiles"))->trigger();
    auto *dialog = program.frame.findChild<frmFindInFiles *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(program.ui.modalDialogs.isEmpty()); // modeless
    // Before any search: the document's folder.
    QCOMPARE(dialog->txtFolder->text(), elsewhere.path());

    dialog->txtFind->setText(QStringLiteral("old"));
    dialog->txtFolder->setText(site.path());
    dialog->cmdFindAll->click();
    program.waitForFindInFiles();
    QVERIFY(dialog->isVisible());
    QCOMPARE(program.frame.findChild<FindResultsDock *>()->model()->rowCount(), 1);

    // Replace All from the same dialog, without opening it again.
    dialog->txtReplace->setText(QStringLiteral("new"));
    // Replace All in files asks for confirmation; this queued Yes is taken when the question
    // appears.
    program.ui.msgBoxAnswers << MsgBoxResult::Yes;
    dialog->cmdReplaceAll->click();
    // The question, and so the writing, come once the search off the
    // window's thread is done: the run may not have started when the click
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(program.ui.msgBoxAnswers.isEmpty(), 10000);
    program.waitForFindInFiles();
    QCOMPARE(fileBytes(page), QByteArray("new\n"));
    QVERIFY(dialog->isVisible());

    // Closed and opened again from the document: the folder searched stays.
    dialog->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    QVERIFY(!dialog->isVisible());
    menuItem(*program.editor(), QStringLiteral("mnuSearchFindInFiles"))->trigger();
    QVERIFY(dialog->isVisible());
    // Reopening from the same document keeps the folder last searched instead of going back to the
    // document's folder.
    QCOMPARE(dialog->txtFolder->text(), site.path());
}

void tst_ReplaceDialog::findInFilesListsAndOpens()
{
    QTemporaryDir site;
    QDir(site.path()).mkpath(QStringLiteral("css"));
    // index.html holds two matches and about.htm one in upper case. css/old.css contains no match,
    // and logo.html has NUL bytes. The summary below counts 3 files searched and 1 binary skipped.
    writeFile(site.filePath(QStringLiteral("index.html")), "<link href=\"old.css\">\r\n<p>old.css</p>\r\n");
    writeFile(site.filePath(QStringLiteral("css/old.css")), "p {}\n");
    writeFile(site.filePath(QStringLiteral("about.htm")), "<p>Caf\xE9</p>\n<link href=\"OLD.CSS\">\n");
    writeFile(site.filePath(QStringLiteral("logo.html")), QByteArray("\x89PNG\0\0old.css", 13));

    Program program;
    FindResultsDock *dock = program.findInFiles([&site](frmFindInFiles &dialog) {
        dialog.txtFind->setText(QStringLiteral("old.css"));
        dialog.txtFolder->setText(site.path());
        dialog.cmdFindAll->click();
    });
    QVERIFY(dock);
    QVERIFY(dock->isVisible());
    // Rows are file|line|column|text, with 1-based columns. The link line's match follows the 12
    // characters of `<link href="`, giving column 13; "<p>" puts the other at column 4. about.htm
    // sorts before index.html.
    QCOMPARE(rowsOf(*dock->model()), (QStringList{
                                         QStringLiteral("about.htm|2|13|<link href=\"OLD.CSS\">"),
                                         QStringLiteral("index.html|1|13|<link href=\"old.css\">"),
                                         QStringLiteral("index.html|2|4|<p>old.css</p>"),
                                     }));
    QCOMPARE(dock->lblSummary->text(), QStringLiteral("3 matches in 2 files of 3; skipped 1 binary file"));

    // Activating a row opens the file, as an open does, with the match selected.
    emit dock->lstResults->activated(dock->model()->index(0, 0));
    frmNotePad *editor = program.editor();
    const QString about = site.filePath(QStringLiteral("about.htm"));
    QCOMPARE(editor->FilePath, about);
    QCOMPARE(editor->Caption(), about.toUpper());
    // about.htm holds a byte that is not valid UTF-8, so it opens as Windows-1252, as a plain open
    // of the file would.
    QCOMPARE(editor->Encoding.encoding, TextEncoding::Windows1252);
    QCOMPARE(editor->Text1->SelText(), QStringLiteral("OLD.CSS"));
    // The editor open from the start plus the one made for about.htm.
    QCOMPARE(program.editorCount(), 2);
    // A second activation goes to the editor that has the file.
    editor->Text1->setSelStart(0);
    emit dock->lstResults->activated(dock->model()->index(0, 0));
    QCOMPARE(program.editorCount(), 2);
    QCOMPARE(program.editor(), editor);
    QCOMPARE(editor->Text1->SelText(), QStringLiteral("OLD.CSS"));
}

void tst_ReplaceDialog::resultToolTipsShowPathsLiterally()
{
    // The path holds markup and a double space, both of which rich-text rendering would change, so
    // the tip must come out as the exact path either way.
    const QString path = QStringLiteral("/site/<b>drafts</b>/a  b.html");
    FindResultsModel model;
    model.addNote(path, QStringLiteral("note"));
    const QString tip = model.data(model.index(0, FindResultsModel::File), Qt::ToolTipRole).toString();
    // A tool tip is rich text when Qt guesses so, as a label without a format is.
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QCOMPARE(shown.toPlainText(), path);
}

void tst_ReplaceDialog::findInFilesReportsARunawayExpression()
{
    QTemporaryDir site;
    writeFile(site.filePath(QStringLiteral("plain.html")), "ab\n");
    // plain.html gives one ordinary match. runaway.html gives a note row carrying the runaway
    // message instead of matches.
    writeFile(site.filePath(QStringLiteral("runaway.html")), kRunawayText);
    Program program;
    FindResultsDock *dock = program.findInFiles([&site](frmFindInFiles &dialog) {
        dialog.txtFind->setText(QStringLiteral("(a+)+b"));
        dialog.chkRegex->setChecked(true);
        dialog.txtFolder->setText(site.path());
        dialog.cmdFindAll->click();
    });
    QVERIFY(dock);
    QCOMPARE(rowsOf(*dock->model()), (QStringList{QStringLiteral("plain.html|1|1|ab"),
                                                  QStringLiteral("runaway.html|||") + kRunawayMessage}));
    // "of 1" counts only the file searched to the end; the runaway file is counted separately as
    // not searched to the end.
    QCOMPARE(dock->lblSummary->text(), QStringLiteral("1 match in 1 file of 1; 1 file not searched to the end"));
}

void tst_ReplaceDialog::replaceInFilesLeavesModifiedEditors()
{
    QTemporaryDir site;
    const QString modified = writeFile(site.filePath(QStringLiteral("a.html")), "old footer\n");
    const QString clean = writeFile(site.filePath(QStringLiteral("b.html")), "old footer, old\n");
    const QString closed = writeFile(site.filePath(QStringLiteral("c.html")), "\xE9 old\n");

    Program program;
    // a.html is open with unsaved edits, b.html is open and clean, and c.html is not open. c.html
    // holds a byte that is not valid UTF-8.
    frmNotePad *modifiedEditor = windowOf(LoadFileIntoNewEditor(program.frame, modified));
    modifiedEditor->Text1->setText(QStringLiteral("my own old text"));
    frmNotePad *cleanEditor = windowOf(LoadFileIntoNewEditor(program.frame, clean));
    program.ui.msgBoxAnswers.enqueue(MsgBoxResult::Yes);
    FindResultsDock *dock = program.findInFiles([&site](frmFindInFiles &dialog) {
        dialog.txtFind->setText(QStringLiteral("old"));
        dialog.txtReplace->setText(QStringLiteral("new"));
        dialog.txtFolder->setText(site.path());
        // With Whole word, "old" matches once in a.html, twice in b.html and once in c.html: 4
        // matches in 3 files are asked about, and 3 in 2 files are replaced.
        dialog.chkWholeWord->setChecked(true);
        dialog.cmdReplaceAll->click();
    });
    QVERIFY(dock);
    // The question comes once the search, off the window's thread, is done.
    QTRY_COMPARE_WITH_TIMEOUT(program.ui.messages.size(), 1, 10000);
    // The question arriving does not mean the writing is done, so the test waits for the run to
    // finish before reading the files.
    if (auto *run = dock->findChild<FindInFilesRun *>(); run->isRunning()) {
        QSignalSpy finished(run, &FindInFilesRun::runFinished);
        QVERIFY(finished.wait(10000));
    }
    QCOMPARE(program.ui.messages[0].prompt,
             QStringLiteral("Replace 4 matches in 3 files below %1 with \"new\"?\r\n"
                            "1 file open with unsaved changes will be left as they are.")
                 .arg(site.path()));
    QCOMPARE(fileBytes(modified), QByteArray("old footer\n"));
    QCOMPARE(fileBytes(clean), QByteArray("new footer, new\n"));
    // The untouched byte before the match shows c.html was rewritten in the encoding it was read
    // with.
    QCOMPARE(fileBytes(closed), QByteArray("\xE9 new\n"));
    // The modified editor keeps its text; the clean one shows the new file.
    QCOMPARE(modifiedEditor->Text1->Text(), QStringLiteral("my own old text"));
    // The clean editor shows the rewritten file and is not modified. Its text is not marked as
    // edited, because it matches the disk.
    QCOMPARE(cleanEditor->Text1->Text(), QStringLiteral("new footer, new\n"));
    QVERIFY(!program.frame.isModified(*cleanEditor));
    // After replacing, rows list the new text. The second match in "new footer, new" follows 12
    // characters, giving column 13. The skipped editor appears as a note row.
    QCOMPARE(rowsOf(*dock->model()), (QStringList{
                                         QStringLiteral("a.html|||Not changed: its editor has unsaved changes."),
                                         QStringLiteral("b.html|1|1|new footer, new"),
                                         QStringLiteral("b.html|1|13|new footer, new"),
                                         QStringLiteral("c.html|1|3|é new"),
                                     }));
    QCOMPARE(dock->lblSummary->text(),
             QStringLiteral("3 replacements in 2 files; 1 file with unsaved changes left alone"));
    QCOMPARE(program.statusMessage(), QStringLiteral("3 replacements"));
}

void tst_ReplaceDialog::replaceInFilesAskedNo()
{
    QTemporaryDir site;
    const QString page = writeFile(site.filePath(QStringLiteral("a.html")), "old\n");
    Program program;
    // Answering No to the confirmation must leave the file as it was.
    program.ui.msgBoxAnswers.enqueue(MsgBoxResult::No);
    program.findInFiles([&site](frmFindInFiles &dialog) {
        dialog.txtFind->setText(QStringLiteral("old"));
        dialog.txtFolder->setText(site.path());
        dialog.cmdReplaceAll->click();
    });
    QTRY_COMPARE_WITH_TIMEOUT(program.ui.messages.size(), 1, 10000);
    QCOMPARE(fileBytes(page), QByteArray("old\n"));
}

// Builds main for a GUI test run of this class.
QUILLET_GUI_TEST_MAIN(tst_ReplaceDialog)
#include "tst_replacedialog.moc"

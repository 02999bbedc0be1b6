/*
 * Tests that closing the frame writes a session and that restoreSession in the next program brings
 * it back. The session holds open files with carets, folds, scroll places and encodings, window
 * geometry, tabbed mode, the site folder and the active document. Other tests cover files gone
 * since, session files that cannot be read, a session that cannot be written, and untitled texts
 * kept for the next start. Each scope with its own TestProgram stands for one run of the program.
 * init removes the session file, the kept texts' folder and the settings, so each test starts as a
 * first run.
 */
#include "commands/files/FileCommands.h"
#include "core/files/KeptUntitled.h"
#include "core/files/SessionRestore.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>

// The session: written when the frame closes, brought back by the next.
class tst_Session : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sessionComesBack_data();
    void sessionComesBack();
    void goneFilesAreToldInOneMessage();
    void refusedSessionRestoresNothing_data();
    void refusedSessionRestoresNothing();
    void failedWriteIsTold();
    void untitledTextsComeBackWhenKept_data();
    void untitledTextsComeBackWhenKept();
    void untitledThatCannotBeKeptIsAsked();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

namespace {

// Two nested blocks the HTML lexer folds, and enough lines to scroll.
QByteArray foldablePage()
{
    QByteArray page = "<html>\n<body>\n<div>\n<p>a</p>\n<p>b</p>\n</div>\n";
    for (int i = 0; i < 200; ++i)
        page += "<p>line " + QByteArray::number(i) + "</p>\n";
    return page + "</body>\n</html>\n";
}

// Names each open editor in order by its file path, or by its caption when it has none. Saved and
// untitled documents can then be compared in one list.
QStringList openPaths(const frmMDI &frame)
{
    QStringList paths;
    for (Editor *editor : frame.openEditors())
        paths << (editor->FilePath.isEmpty() ? editor->Caption() : editor->FilePath);
    return paths;
}

int firstDocumentLine(TextBox &box)
{
    return int(box.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, box.firstVisibleLine()));
}

} // namespace

void tst_Session::init()
{
    QFile::remove(defaultSessionPath());
    QDir(KeptUntitled::defaultFolder()).removeRecursively();
    QSettings(SettingsStore().fileName(), QSettings::IniFormat).clear();
}

void tst_Session::sessionComesBack_data()
{
    QTest::addColumn<bool>("tabbed");
    QTest::newRow("windows") << false;
    QTest::newRow("tabs") << true;
}

void tst_Session::sessionComesBack()
{
    QFETCH(bool, tabbed);
    const QString page = writeFile(path(QStringLiteral("index.html")), foldablePage());
    const QString style = writeFile(path(QStringLiteral("style.css")), "p { color: red }\n");
    // Valid UTF-8, reopened by the user as Windows-1252.
    const QString notes = writeFile(path(QStringLiteral("notes.txt")), "caf\xc3\xa9\n");
    // An empty name gives a path to the temporary folder itself, used as the site folder.
    const QString site = path(QString());
    const QRect styleWindow(12, 24, 320, 200);
    const QRect frameGeometry(40, 50, 900, 700);
    {
        TestProgram p;
        p.frame.setGeometry(frameGeometry);
        p.frame.setSiteFolder(site);
        frmNotePad *pageEditor = windowOf(LoadFileIntoNewEditor(p.frame, page));
        TextBox &box = *pageEditor->Text1;
        // Lexing the whole text sets the fold levels. Without them, FOLDLINE finds no fold to
        // contract.
        box.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        box.SendScintilla(QsciScintillaBase::SCI_FOLDLINE, 2L, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
        QCOMPARE(box.contractedFolds(), QList<int>{2});
        box.setSelStart(30);
        // Line 40 of the document shows below the three folded away.
        box.setFirstVisibleLine(int(box.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 40L)));
        QCOMPARE(box.firstVisibleLine(), 37);
        frmNotePad *styleEditor = windowOf(LoadFileIntoNewEditor(p.frame, style));
        styleEditor->subWindow()->setGeometry(styleWindow);
        styleEditor->Text1->setSelStart(5);
        frmNotePad *notesEditor = windowOf(LoadFileIntoNewEditor(p.frame, notes));
        ReopenWithEncoding(p.frame, *notesEditor, TextEncoding::Windows1252);
        // An untitled editor, which the session must leave out.
        p.frame.OpenNewEditor(); // never saved: not part of the session
        p.frame.setTabbedView(tabbed);
        // The style editor is made active, so it must be in front after the restore.
        p.frame.activateEditor(styleEditor);
        p.frame.close();
        QVERIFY(p.ui.messages.isEmpty());
    }
    {
        // Closed at once: folds and scroll places not yet applied are kept as they came.
        TestProgram p;
        p.frame.restoreSession();
        p.frame.close();
        const SessionReadResult read = readSessionFile(defaultSessionPath());
        QVERIFY(read.ok);
        QCOMPARE(read.session.documents.size(), 3);
        QCOMPARE(read.session.documents[0].foldedLines, QList<int>{2});
        QCOMPARE(read.session.documents[0].firstVisibleLine, 40);
        QCOMPARE(read.session.documents[0].caret, 30);
    }
    TestProgram p;
    p.frame.restoreSession();
    QCOMPARE(p.ui.messages.size(), 0);
    // The start's empty Untitled made way for the session.
    QCOMPARE(openPaths(p.frame), (QStringList{page, style, notes}));
    QCOMPARE(p.frame.isTabbedView(), tabbed);
    QCOMPARE(p.frame.siteFolder(), site);
    // The restored frame geometry is compared as normalGeometry.
    QCOMPARE(p.frame.normalGeometry(), frameGeometry);
    QCOMPARE(p.editor()->FilePath, style);

    const QList<Editor *> editors = p.frame.openEditors();
    QCOMPARE(editors[1]->Text1->SelStart(), 5);
    QCOMPARE(editors[2]->Encoding, (DocumentEncoding{TextEncoding::Windows1252, true}));
    // The UTF-8 bytes C3 A9, read as Windows-1252, give the two characters U+00C3 and U+00A9.
    QCOMPARE(editors[2]->Text1->Text(), QStringLiteral("caf\u00c3\u00a9\n"));
    // Subwindow geometry is only compared in window mode.
    if (!tabbed)
        QCOMPARE(windowOf(editors[1])->subWindow()->geometry(), styleWindow);
    // Folds and the first line come once the page shows.
    p.frame.activateEditor(editors[0]);
    TextBox &box = *editors[0]->Text1;
    QCOMPARE(box.SelStart(), 30);
    // Folds and the scroll place are applied after the editor shows, so both checks are retried.
    QTRY_COMPARE(box.contractedFolds(), QList<int>{2});
    QTRY_COMPARE(firstDocumentLine(box), 40);
}

// Only b.html is written. a.html, c.html and the site folder do not exist.
void tst_Session::goneFilesAreToldInOneMessage()
{
    Session session;
    session.folder = path(QStringLiteral("site"));
    for (const char *name : {"a.html", "b.html", "c.html"}) {
        SessionDocument document;
        document.path = path(QLatin1String(name));
        document.caret = 1000; // beyond the text, which is shorter now
        session.documents << document;
    }
    // The active document, a.html, is gone, so the one editor that remains is in front.
    session.activeDocument = 0;
    writeFile(path(QStringLiteral("b.html")), "kept");
    QVERIFY(writeSessionFile(defaultSessionPath(), session).ok);

    TestProgram p;
    p.frame.restoreSession();
    QCOMPARE(openPaths(p.frame), QStringList{path(QStringLiteral("b.html"))});
    // Caret 1000 is cut to the end of the four-letter text: 4.
    QCOMPARE(p.editor()->Text1->SelStart(), 4);
    // A site folder that no longer exists is not restored.
    QCOMPARE(p.frame.siteFolder(), QString());
    QCOMPARE(p.ui.messages.size(), 1);
    // One message names the folder first and then the missing files, in session order.
    QCOMPARE(p.ui.messages[0].prompt,
             goneFilesMessage({session.folder, path(QStringLiteral("a.html")), path(QStringLiteral("c.html"))}));
    QCOMPARE(p.ui.messages[0].style, MsgBoxStyle::Exclamation);
}

void tst_Session::refusedSessionRestoresNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"documents\": [") << "it is not valid JSON";
    QTest::newRow("newer version") << QByteArray("{\"version\": 7}") << "newer version";
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{[", 5) << "it is not valid JSON";
    // An empty row stands for a folder made where the session file goes. Its reason is empty, so
    // the contains check passes on any prompt.
    QTest::newRow("a folder in its place") << QByteArray() << "";
}

void tst_Session::refusedSessionRestoresNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString file = defaultSessionPath();
    // The session file's parent folder must exist before a file or folder is made there.
    QDir().mkpath(QFileInfo(file).path());
    if (bytes.isEmpty())
        QVERIFY(QDir().mkpath(file));
    else
        writeFile(file, bytes);
    // init removes only a file, so the folder made in its place must be removed here.
    const auto cleanUp = qScopeGuard([file] { QDir(file).removeRecursively(); });

    TestProgram p;
    p.frame.restoreSession();
    // A refused session opens nothing beyond the start's own Untitled.
    QCOMPARE(openPaths(p.frame), QStringList{"Untitled"});
    QCOMPARE(p.ui.messages.size(), 1);
    const QString prompt = p.ui.messages[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("The session file %1 was not read: ").arg(file)), qPrintable(prompt));
    QVERIFY2(prompt.contains(reason), qPrintable(prompt));
    QVERIFY2(prompt.endsWith(QStringLiteral("No documents of the last session were opened.")), qPrintable(prompt));
}

void tst_Session::failedWriteIsTold()
{
    // A state folder that is a file: nothing can be written below it.
    const QString stateFile = writeFile(path(QStringLiteral("state-file")), "");
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFile));
    const auto restore = qScopeGuard([stateHome] { qputenv("XDG_STATE_HOME", stateHome); });

    TestProgram p;
    LoadFileIntoNewEditor(p.frame, writeFile(path(QStringLiteral("page.html")), "<p>"));
    p.frame.close();
    QCOMPARE(p.ui.messages.size(), 1);
    const QString prompt = p.ui.messages[0].prompt;
    // The session path is the state home followed by Quillet/session.json. The state home is a
    // file, so that path cannot be made.
    QVERIFY2(prompt.startsWith(QStringLiteral("The session cannot be written to %1/Quillet/session.json: ")
                                   .arg(stateFile)),
             qPrintable(prompt));
    // The program still ends after the message, exactly once.
    QCOMPARE(p.ui.endProgramCalls, 1);
}

void tst_Session::untitledTextsComeBackWhenKept_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept: no question") << true;
    QTest::newRow("not kept: the exit question, answered No") << false;
}

void tst_Session::untitledTextsComeBackWhenKept()
{
    QFETCH(bool, keep);
    const QString page = writeFile(path(QStringLiteral("page.html")), "<p>");
    {
        TestProgram p;
        if (keep)
            menuItem(*p.editor(), "mnuOptionsKeepUntitled")->trigger();
        // CRLF and a non-ASCII letter check that the kept text comes back as typed.
        p.editor()->Text1->setSelText(QStringLiteral("typed \u00e4\r\n"));
        LoadFileIntoNewEditor(p.frame, page);
        // No answers the exit question about the unsaved Untitled. When the text is kept, no
        // question is asked and this answer goes unused.
        p.ui.msgBoxAnswers << MsgBoxResult::No;
        p.frame.close();
        QCOMPARE(p.ui.messages.size(), keep ? 0 : 1);
        QCOMPARE(p.ui.endProgramCalls, 1);
    }
    TestProgram p;
    p.frame.restoreSession();
    QVERIFY(p.ui.messages.isEmpty());
    const QList<Editor *> editors = p.frame.openEditors();
    // When not kept, the untitled text is lost after No, and only the page comes back.
    QCOMPARE(editors.size(), keep ? 2 : 1);
    QCOMPARE(editors[0]->FilePath, page);
    // The session's active document stays in front.
    QCOMPARE(p.editor()->FilePath, page);
    if (keep) {
        QVERIFY(editors[1]->FilePath.isEmpty());
        // The caption is rebuilt from the slot the restored editor gets.
        QCOMPARE(editors[1]->Caption(), QStringLiteral("Untitled:%1").arg(editors[1]->slot()));
        QCOMPARE(editors[1]->Text1->Text(), QStringLiteral("typed \u00e4\r\n"));
        QVERIFY(p.frame.isModified(*editors[1]));
    }
    // Brought back once: the next start finds none.
    TestProgram again;
    again.frame.restoreSession();
    // A third run opens only the page, since the kept text is removed once restored.
    QCOMPARE(openPaths(again.frame), QStringList{page});
}

void tst_Session::untitledThatCannotBeKeptIsAsked()
{
    // A file where the kept texts' folder goes.
    QDir().mkpath(QFileInfo(KeptUntitled::defaultFolder()).path());
    writeFile(KeptUntitled::defaultFolder(), "");
    const auto cleanUp = qScopeGuard([] { QFile::remove(KeptUntitled::defaultFolder()); });

    TestProgram p;
    menuItem(*p.editor(), "mnuOptionsKeepUntitled")->trigger();
    p.editor()->Text1->setSelText(QStringLiteral("typed"));
    // OK dismisses the warning that the text cannot be kept; Cancel answers the save question that
    // follows it.
    p.ui.msgBoxAnswers << MsgBoxResult::OK << MsgBoxResult::Cancel;
    p.frame.close();
    QCOMPARE(p.ui.messages.size(), 2);
    QVERIFY2(p.ui.messages[0].prompt.startsWith(QStringLiteral("The text in [Untitled] cannot be kept for the next "
                                                               "start: ")),
             qPrintable(p.ui.messages[0].prompt));
    QCOMPARE(p.ui.messages[1].prompt,
             QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?"));
    // Cancel calls the exit off: the text stays, and no session was written.
    QCOMPARE(p.ui.endProgramCalls, 0);
    QCOMPARE(p.editor()->Text1->Text(), QStringLiteral("typed"));
    // No session file is written when the exit is called off.
    QVERIFY(!QFile::exists(defaultSessionPath()));
}

QUILLET_GUI_TEST_MAIN(tst_Session)
#include "tst_session.moc"

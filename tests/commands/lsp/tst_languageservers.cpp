/*
 * Tests the frame's language servers against a scripted Python server. They check that the
 * server's copy of a document follows every kind of edit, including edits made across a crash and
 * restart. They check that a missing server or an oversize document is reported without stopping
 * editing. They also check that completion, signature help, definitions, references, rename,
 * formatting and symbols reach the editor. Each test writes the server settings before it builds
 * its TestProgram. init removes the settings file and makes a fresh temporary folder, so no test
 * sees another test's servers or pages. The helpers poll until a deadline and leave the verdict to
 * their caller.
 */
#include "commands/files/FileCommands.h"
#include "commands/lsp/LanguageServers.h"
#include "commands/navigation/FuzzyPopup.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "textbox/TextBoxIndentation.h"
#include "textbox/TextCompletion.h"

#include <QListWidget>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

// The frame's language servers against tests/data/lsp/fake-server.py, named
// in the settings file: documents follow the editors, missing servers are
// told once, the Help dialog shows each server.
class tst_LanguageServers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void editsReachTheServer();
    void restartedServerGetsTheDocumentsAgain();
    void missingServerIsToldOncePerLanguage();
    void largeDocumentIsNotSent();
    void completionMergesServerItems();
    void signatureHelpShowsCallTip();
    void definitionAndReferences();
    void serverSymbolsJoinGoToSymbol();
    void renameAcrossFiles_data();
    void renameAcrossFiles();
    void format_data();
    void format();

private:
    // Wraps the given server objects, already written as JSON, into the settings file's
    // {"servers": [...]} form.
    void writeSettings(const QByteArray &servers);
    void useFakeServer();
    // A.html opened with the fake server running for it (useFakeServer first).
    Editor *openWithServer(TestProgram &p, const QByteArray &bytes);
    QString page(const QString &name, const QByteArray &bytes);
    // The fake server's copy of the editor's document.
    static QString serverText(LanguageServers &servers, const Editor &editor);

    // Holds the pages a test opens; init replaces it, so the previous test's folder goes with the
    // old QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_LanguageServers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Without this, servers written by an earlier test would still be configured.
    QFile::remove(lspServerSettingsPath());
}

void tst_LanguageServers::writeSettings(const QByteArray &servers)
{
    // Creates the settings file's folder before the write, in case it does not exist yet.
    QDir().mkpath(QFileInfo(lspServerSettingsPath()).absolutePath());
    writeFile(lspServerSettingsPath(), "{\"servers\": [" + servers + "]}");
}

void tst_LanguageServers::useFakeServer()
{
    // The macro joins the two raw literals into one path, so python3 runs the script from the test
    // data, for html documents only.
    writeSettings(R"({"name": "html", "command": "python3", "args": [")" QUILLET_TEST_DATA
                  R"(/lsp/fake-server.py"], "languages": ["html"]})");
}

Editor *tst_LanguageServers::openWithServer(TestProgram &p, const QByteArray &bytes)
{
    Editor *editor = ShowFileEditor(p.frame, page(QStringLiteral("a.html"), bytes));
    QDeadlineTimer deadline(5000);
    // Polls every 5 ms for up to 5 s; the editor is returned even when no client came, so callers
    // verify clientFor themselves.
    while (!LanguageServers::of(p.frame).clientFor(*editor) && !deadline.hasExpired())
        QTest::qWait(5);
    return editor;
}

QString tst_LanguageServers::page(const QString &name, const QByteArray &bytes)
{
    // Returns the written file's path, ready for ShowFileEditor.
    return writeFile(m_dir->filePath(name), bytes);
}

QString tst_LanguageServers::serverText(LanguageServers &servers, const Editor &editor)
{
    // Called before the request, so the server's copy is compared after the editor's latest edits.
    servers.flush(editor);
    // Left in place if the 5 s deadline passes, so the caller's QCOMPARE fails with a readable
    // value.
    QString text = QStringLiteral("(no answer)");
    bool done = false;
    // A request only the fake server answers, naming the document by the same uri the frame uses
    // for it.
    servers.clientFor(editor)->request(QStringLiteral("test/text"),
                                       QJsonObject{{QStringLiteral("uri"), servers.uriOf(editor)}}, nullptr,
                                       [&](const QJsonValue &result, const QString &) {
                                           text = result.toString();
                                           done = true;
                                       });
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(5);
    return text;
}

void tst_LanguageServers::editsReachTheServer()
{
    useFakeServer();
    TestProgram p;
    // CR LF endings, so the later edits must keep positions right across two-character line
    // breaks.
    Editor *editor = ShowFileEditor(p.frame, page(QStringLiteral("a.html"), "<p>\r\none</p>\r\n<p>two</p>"));
    LanguageServers &servers = LanguageServers::of(p.frame);
    QTRY_VERIFY_WITH_TIMEOUT(servers.clientFor(*editor), 5000);
    TextBox &box = *editor->Text1;
    QCOMPARE(serverText(servers, *editor), box.Text());

    // Typed, replaced, removed across a CR LF, undone.
    box.setSelStart(3);
    // Caret 3 is just after "<p>"; the second character lies outside the BMP, so it takes two
    // UTF-16 units, and offsets after it differ from character counts.
    box.setSelText(QStringLiteral("\u00e9\U0001F600"));
    QCOMPARE(serverText(servers, *editor), box.Text());
    // Replaces a range that starts among the inserted characters with text holding a lone LF.
    box.replaceRange(4, 12, QStringLiteral("x\ny"));
    QCOMPARE(serverText(servers, *editor), box.Text());
    // The undo must reach the server like any other edit.
    box.undo();
    QCOMPARE(serverText(servers, *editor), box.Text());
    // A whole new text with a lone CR replaces everything at once.
    box.setText(QStringLiteral("whole\rnew"));
    QCOMPARE(serverText(servers, *editor), box.Text());
}

// The fake server publishes one diagnostic for each document it is sent.
void tst_LanguageServers::restartedServerGetsTheDocumentsAgain()
{
    useFakeServer();
    TestProgram p;
    Editor *editor = openWithServer(p, "<p>one</p>");
    LanguageServers &servers = LanguageServers::of(p.frame);
    LspClient *client = servers.clientFor(*editor);
    QVERIFY(client);
    const QString uri = servers.uriOf(*editor);
    // The one diagnostic shows the server holds the document before it is made to crash.
    QTRY_COMPARE(servers.diagnostics().value(uri).size(), 1);
    QSignalSpy ready(client, &LspClient::ready);
    // Typed while the server is down: kept, and sent whole once it is back.
    // Typed the moment it goes down, as the restart may follow at once.
    bool typed = false;
    QObject listening; // gone before `typed`, while the frame still stops its servers
    // Reacts to the first state other than Running, so the text changes while the server is down;
    // `typed` stops later state changes from typing again.
    connect(client, &LspClient::stateChanged, &listening, [&typed, editor](LspClient::State state) {
        if (typed || state == LspClient::State::Running)
            return;
        typed = true;
        // Caret 3 is after "<p>", which turns "<p>one</p>" into the text compared at the end.
        editor->Text1->setSelStart(3);
        editor->Text1->setSelText(QStringLiteral("typed "));
    });
    // Asks the fake server to crash; the callback does nothing.
    client->request(QStringLiteral("test/crash"), {}, nullptr, [](const QJsonValue &, const QString &) {});
    // One ready signal means the client came back exactly once.
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    QVERIFY(typed);
    QCOMPARE(serverText(servers, *editor), QStringLiteral("<p>typed one</p>"));
}

void tst_LanguageServers::missingServerIsToldOncePerLanguage()
{
    // A command that cannot be found, with an install hint the status message and Help dialog must
    // repeat.
    writeSettings(R"({"name": "html", "command": "quillet-missing-html", "languages": ["html"],
                      "install": "npm install -g missing-html"})");
    TestProgram p;
    ShowFileEditor(p.frame, page(QStringLiteral("a.html"), "<p>a</p>"));
    const QString told = p.frame.statusBar()->currentMessage();
    QVERIFY2(told.contains(u"\"quillet-missing-html\"") && told.contains(u"npm install -g missing-html"),
             qPrintable(told));
    p.frame.statusBar()->clearMessage();
    // A second html file must not bring the message back: it is told once per language.
    ShowFileEditor(p.frame, page(QStringLiteral("b.html"), "<p>b</p>"));
    QCOMPARE(p.frame.statusBar()->currentMessage(), QString());
    // Everything else works on: the editor has its text.
    QCOMPARE(p.editor()->Text1->Text(), QStringLiteral("<p>b</p>"));
    // Nothing was put to the user through p.ui either.
    QCOMPARE(p.ui.messages.size(), 0);

    menuItem(p.frame, QStringLiteral("mnuHelpLanguageServers"))->trigger();
    auto *list = p.frame.findChild<QTreeWidget *>(QStringLiteral("lstServers"));
    QVERIFY(list && list->isVisible());
    // One row per configured server; column 1 holds the state with the install hint and column 4
    // the command.
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(list->topLevelItem(0)->text(1).contains(u"not installed (install: npm install -g missing-html)"));
    QVERIFY(list->topLevelItem(0)->text(4).contains(u"quillet-missing-html"));
}

void tst_LanguageServers::largeDocumentIsNotSent()
{
    useFakeServer();
    TestProgram p;
    const QByteArray line = QByteArray(99, 'x') + '\n';
    // Each line is 100 bytes, and one more line than the limit divided by 100 always goes past it:
    // with a limit of 1000 that gives 11 lines, or 1100 bytes.
    ShowFileEditor(p.frame, page(QStringLiteral("big.html"), line.repeated(kLspMaxDocumentBytes / 100 + 1)));
    QTRY_VERIFY2(p.frame.statusBar()->currentMessage().contains(u"larger than 5 MB"),
             qPrintable(p.frame.statusBar()->currentMessage()));
    // No client was started at all for the oversize document.
    QVERIFY(LanguageServers::of(p.frame).clients().isEmpty());
}

// The fake server offers "fakeItem" (inserting "fakeItem()") and "other".
void tst_LanguageServers::completionMergesServerItems()
{
    useFakeServer();
    TestProgram p;
    Editor *editor = openWithServer(p, "<p>fa family</p>");
    QVERIFY(LanguageServers::of(p.frame).clientFor(*editor));
    TextBox &box = *editor->Text1;
    // Caret 5 follows "<p>fa", so "fa" is the prefix being completed.
    box.setSelStart(5);
    TextCompletion &completion = *TextCompletion::of(box);
    completion.complete();
    // The built-in list comes at once, the server's items join it.
    QVERIFY(completion.isShown());
    const auto shown = [&completion] {
        QStringList items;
        if (QListWidget *list = completion.list())
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
        return items;
    };
    // The server's "fakeItem" comes first and the document's word "family" second; "other" does
    // not appear.
    QTRY_COMPARE(shown(), (QStringList{"fakeItem", "family"}));
    // Return accepts the first item, replacing "fa" with the server's insert text, parentheses
    // included.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("<p>fakeItem() family</p>"));
}

// The fake server's signature is "f(first, second)", at its second parameter.
void tst_LanguageServers::signatureHelpShowsCallTip()
{
    useFakeServer();
    TestProgram p;
    Editor *editor = openWithServer(p, "<script>f</script>");
    QVERIFY(LanguageServers::of(p.frame).clientFor(*editor));
    TextBox &box = *editor->Text1;
    // "<script>" is eight characters, so caret 9 sits right after "f".
    box.setSelStart(9);
    // Typing "(" after the name asks for signature help, whose answer shows as a call tip.
    QTest::keyClick(&box, Qt::Key_ParenLeft);
    QTRY_VERIFY(box.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
    box.setSelStart(box.SelStart());
    QTest::keyClick(&box, Qt::Key_ParenRight);
    // Checked without waiting: ")" closes the tip at once.
    QVERIFY(!box.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
}

// The fake server puts the definition at the first three characters, and
// references there and at line 2's characters 1 to 4.
void tst_LanguageServers::definitionAndReferences()
{
    useFakeServer();
    TestProgram p;
    Editor *editor = openWithServer(p, "abc\r\n xyz\r\n");
    QVERIFY(LanguageServers::of(p.frame).clientFor(*editor));
    TextBox &box = *editor->Text1;
    // Offsets: "abc" 0–2, CR LF 3–4, a space at 5, "xyz" 6–8, so caret 9 follows "xyz".
    box.setSelStart(9);
    menuItem(*windowOf(editor), QStringLiteral("mnuSearchGoToDefinition"))->trigger();
    // The definition at the first three characters arrives as a selection of "abc".
    QTRY_COMPARE(box.SelText(), QStringLiteral("abc"));

    menuItem(*windowOf(editor), QStringLiteral("mnuSearchFindReferences"))->trigger();
    QTreeWidget *list = nullptr;
    // The assignment sits inside QTRY, so the dock lookup repeats until the list exists and has
    // both references.
    QTRY_VERIFY((list = p.frame.findChild<QTreeWidget *>(QStringLiteral("lstReferences"))) && list->topLevelItemCount() == 2);
    QVERIFY2(list->topLevelItem(1)->text(0).endsWith(u"a.html:2:2: xyz"), qPrintable(list->topLevelItem(1)->text(0)));
    emit list->itemActivated(list->topLevelItem(1), 0);
    QCOMPARE(box.SelStart(), 6);
    QCOMPARE(box.SelText(), QStringLiteral("xyz"));
}

void tst_LanguageServers::renameAcrossFiles_data()
{
    QTest::addColumn<bool>("typeMeanwhile");
    QTest::newRow("renamed") << false;
    QTest::newRow("typed into meanwhile: refused") << true;
}

// The fake server renames the first three characters of the first two
// lines, in the document and in other.html, which no editor holds.
void tst_LanguageServers::renameAcrossFiles()
{
    useFakeServer();
    QFETCH(bool, typeMeanwhile);
    TestProgram p;
    Editor *editor = openWithServer(p, "abc1\nabc2\n");
    QVERIFY(LanguageServers::of(p.frame).clientFor(*editor));
    // Windows-1252 with CR LF: kept as it is.
    const QString other = page(QStringLiteral("other.html"), "abc\xe9\r\nabc\r\n");
    TextBox &box = *editor->Text1;
    // The answer the rename prompt will take as the new name.
    p.ui.inputAnswers.enqueue(QStringLiteral("xy"));
    menuItem(*windowOf(editor), QStringLiteral("mnuEditRenameSymbol"))->trigger();
    if (typeMeanwhile)
        box.setSelText(QStringLiteral("!"));
    // Taken after any typing, so the refused case can check that the text stayed exactly as typed.
    const QString before = box.Text();
    if (typeMeanwhile) {
        QTRY_COMPARE(p.ui.messages.size(), 1);
        QVERIFY(p.ui.messages.at(0).prompt.contains(u"nothing was renamed"));
        QCOMPARE(box.Text(), before);
        QCOMPARE(fileBytes(other), QByteArray("abc\xe9\r\nabc\r\n"));
        return;
    }
    QTRY_COMPARE(box.Text(), QStringLiteral("xy1\nxy2\n"));
    // other.html is changed on disk, keeping its encoding and CR LF.
    QCOMPARE(fileBytes(other), QByteArray("xy\xe9\r\nxy\r\n"));
    QCOMPARE(p.ui.messages.size(), 0);
    // One undo step brings back the whole document.
    box.undo();
    QCOMPARE(box.Text(), QStringLiteral("abc1\nabc2\n"));
}

void tst_LanguageServers::format_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("typeMeanwhile");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("result");

    // "a\rb\r" uses lone CRs; the server's one level shows as two spaces or a tab, depending on
    // the editor's indent style.
    QTest::newRow("document, 2 spaces") << 0 << 0 << false << false << "  a\rb\r";
    QTest::newRow("document, tabs") << 0 << 0 << false << true << "\ta\rb\r";
    QTest::newRow("selection from line 2") << 2 << 1 << false << false << "a\r  b\r";
    // Caret 4 is the end of the text; the "!" stays and no indent is added.
    QTest::newRow("typed into meanwhile: refused") << 0 << 0 << true << false << "a\rb\r!";
}

// The fake server indents the first line formatted by one level, as the
// request's options give it.
void tst_LanguageServers::format()
{
    useFakeServer();
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(bool, typeMeanwhile);
    QFETCH(bool, tabs);
    QFETCH(QString, result);

    TestProgram p;
    Editor *editor = openWithServer(p, "a\rb\r");
    QVERIFY(LanguageServers::of(p.frame).clientFor(*editor));
    TextBox &box = *editor->Text1;
    // Tabs use width 8, spaces width 2; these reach the server as the request's options.
    setIndentStyle(box, IndentStyle{tabs, tabs ? 8 : 2});
    box.setSelStart(selStart);
    box.setSelLength(selLength);
    menuItem(*windowOf(editor), QStringLiteral("mnuEditFormatDocument"))->trigger();
    if (typeMeanwhile) {
        // Typed after the request went out, so the formatting answer is about an older text.
        box.setSelStart(4);
        box.setSelText(QStringLiteral("!"));
        QTRY_VERIFY(p.frame.statusBar()->currentMessage().contains(u"nothing was changed"));
    }
    QTRY_COMPARE(box.Text(), result);
}

// The fake server lists class Cart and its method add on line 2, and a
// variable Go to Symbol leaves out.
void tst_LanguageServers::serverSymbolsJoinGoToSymbol()
{
    useFakeServer();
    TestProgram p;
    Editor *editor = openWithServer(p, "<h1>Hi</h1>\nCart add\n");
    LanguageServers &servers = LanguageServers::of(p.frame);
    // Waits until the server's symbols are in, so the popup opens with them.
    QTRY_COMPARE(servers.symbolsOf(*editor).size(), 2);
    menuItem(*windowOf(editor), QStringLiteral("mnuSearchGoToSymbol"))->trigger();
    auto *popup = p.frame.findChild<FuzzyPopup *>(QStringLiteral("fuzzyPopup"));
    QVERIFY(popup && popup->isVisible());
    QStringList rows;
    for (int row = 0; row < popup->list()->count(); ++row)
        rows << popup->list()->item(row)->text();
    // "Hi" comes from the heading; the server's method shows under its class as "Cart.add".
    QCOMPARE(rows, (QStringList{"Hi    line 1", "Cart    line 2", "Cart.add    line 2"}));
}

QUILLET_GUI_TEST_MAIN(tst_LanguageServers)
#include "tst_languageservers.moc"

#include "commands/files/FileCommands.h"
#include "commands/lsp/LanguageServers.h"
#include "commands/problems/ProblemList.h"
#include "commands/problems/ProblemsDock.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/ProblemMarks.h"
#include "textbox/TextBox.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTreeView>

// A server's diagnostics in the Problems dock and in the text, through
// tests/data/lsp/fake-server.py serving CSS, which has no built-in check of
// its own: the dock's rows are the server's alone. The fake server publishes
// one warning, "opened", for each document it is sent.
class tst_LspDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listedAndMarkedAtTheirPlace_data();
    void listedAndMarkedAtTheirPlace();
    void publishReplacesAndClosingClears();
    void stoppedServerTakesItsProblems();
    void realCssServer();

private:
    // a.css opened with the fake server, once its first diagnostic is in.
    Editor *openWithServer(TestProgram &p, const QByteArray &bytes);
    // Has the fake server publish `diagnostics` for the editor's document,
    // about its `version` when one is given.
    static void publish(TestProgram &p, const Editor &editor, const QJsonArray &diagnostics, int version = -1);
    static QJsonObject diagnostic(int line, int character, int severity, const QString &message);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

ProblemsDock *dockOf(const TestProgram &p)
{
    return p.frame.findChild<ProblemsDock *>(QStringLiteral("problemsDock"));
}

// "file:line:column severity message", each row as the dock shows it.
QStringList rows(const TestProgram &p)
{
    QStringList texts;
    const ProblemsDock *dock = dockOf(p);
    if (!dock)
        return texts;
    const QAbstractItemModel *model = dock->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        texts << QStringLiteral("%1:%2:%3 %4 %5")
                     .arg(cell(ProblemList::FileColumn), cell(ProblemList::LineColumn), cell(ProblemList::ColumnColumn),
                          cell(ProblemList::SeverityColumn), cell(ProblemList::MessageColumn));
    }
    return texts;
}

} // namespace

void tst_LspDiagnostics::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir().mkpath(QFileInfo(lspServerSettingsPath()).absolutePath());
    writeFile(lspServerSettingsPath(), R"({"servers": [{"name": "fake", "command": "python3", "args": [")" QUILLET_TEST_DATA
                                       R"(/lsp/fake-server.py"], "languages": ["css"]}]})");
}

Editor *tst_LspDiagnostics::openWithServer(TestProgram &p, const QByteArray &bytes)
{
    Editor *editor = ShowFileEditor(p.frame, writeFile(m_dir->filePath(QStringLiteral("a.css")), bytes));
    [&] { QTRY_COMPARE_WITH_TIMEOUT(rows(p).size(), 1, 5000); }();
    return editor;
}

void tst_LspDiagnostics::publish(TestProgram &p, const Editor &editor, const QJsonArray &diagnostics, int version)
{
    LanguageServers &servers = LanguageServers::of(p.frame);
    QJsonObject params{{QStringLiteral("uri"), servers.uriOf(editor)}, {QStringLiteral("diagnostics"), diagnostics}};
    if (version >= 0)
        params.insert(QStringLiteral("version"), version);
    bool answered = false;
    servers.clientFor(editor)->request(QStringLiteral("test/publish"), params, nullptr,
                                       [&](const QJsonValue &, const QString &) { answered = true; });
    // The notification comes before the answer.
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
}

QJsonObject tst_LspDiagnostics::diagnostic(int line, int character, int severity, const QString &message)
{
    const QJsonObject start{{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
    const QJsonObject end{{QStringLiteral("line"), line}, {QStringLiteral("character"), character + 1}};
    return {{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}}},
            {QStringLiteral("severity"), severity},
            {QStringLiteral("message"), message}};
}

void tst_LspDiagnostics::listedAndMarkedAtTheirPlace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");      // as the protocol counts: from 0, UTF-16 units
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("row");
    // Where the squiggle starts, in the box's UTF-16 text.
    QTest::addColumn<int>("index");

    QTest::newRow("first line") << QByteArray("a { x: 1 }\n") << 0 << 4 << "a.css:1:5 error bad" << 4;
    // é is one unit, 😀 two: the column counts units, not characters or bytes.
    QTest::newRow("non-ASCII before") << QByteArray("a::before { content: \"\xc3\xa9\xf0\x9f\x98\x80\"; x: 1 }\n") << 0
                                      << 27 << "a.css:1:28 error bad" << 27;
    QTest::newRow("after a CR LF") << QByteArray("a {}\r\n\xc3\xa9 { x: 1 }\r\n") << 1 << 4 << "a.css:2:5 error bad" << 10;
}

void tst_LspDiagnostics::listedAndMarkedAtTheirPlace()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(QString, row);
    QFETCH(int, index);
    TestProgram p;
    Editor *editor = openWithServer(p, text);
    // Found with the dock never opened: it is there, hidden, and the text is marked.
    QVERIFY(!dockOf(p)->isVisible());
    QCOMPARE(rows(p), QStringList{QStringLiteral("a.css:1:2 warning opened")});

    publish(p, *editor, {diagnostic(line, character, 1, QStringLiteral("bad"))});
    QTRY_COMPARE(rows(p), QStringList{row});
    const ProblemMarks &marks = ProblemMarks::of(*editor->Text1);
    QCOMPARE(marks.messagesAt(index), QStringLiteral("bad"));
    QCOMPARE(marks.messagesAt(index - 1), QString());
    QCOMPARE(marks.problems().value(0).source, QStringLiteral("CSS"));
}

void tst_LspDiagnostics::publishReplacesAndClosingClears()
{
    TestProgram p;
    Editor *editor = openWithServer(p, "a { x: 1 }\nb { y: 2 }\n");
    publish(p, *editor,
            {diagnostic(0, 4, 2, QStringLiteral("first")), diagnostic(1, 4, 3, QStringLiteral("second"))});
    QTRY_COMPARE(rows(p), (QStringList{QStringLiteral("a.css:1:5 warning first"),
                                       QStringLiteral("a.css:2:5 info second")}));

    publish(p, *editor, {diagnostic(1, 0, 1, QStringLiteral("third"))});
    QTRY_COMPARE(rows(p), QStringList{QStringLiteral("a.css:2:1 error third")});
    QCOMPARE(ProblemMarks::of(*editor->Text1).problems().size(), 1);

    // About a text older than the one the server was last sent: dropped.
    const int version = LanguageServers::of(p.frame).versionOf(*editor);
    publish(p, *editor, {diagnostic(0, 0, 1, QStringLiteral("stale"))}, version - 1);
    // The answer comes after the notification, which has been taken then.
    QCOMPARE(rows(p), QStringList{QStringLiteral("a.css:2:1 error third")});
    publish(p, *editor, {diagnostic(0, 1, 1, QStringLiteral("current"))}, version);
    QTRY_COMPARE(rows(p), QStringList{QStringLiteral("a.css:1:2 error current")});

    publish(p, *editor, {});
    QTRY_COMPARE(rows(p), QStringList());
    QCOMPARE(ProblemMarks::of(*editor->Text1).problems().size(), 0);

    publish(p, *editor, {diagnostic(0, 0, 1, QStringLiteral("again"))});
    QTRY_COMPARE(rows(p).size(), 1);
    editor->unload();
    QTRY_COMPARE(rows(p), QStringList());
}

void tst_LspDiagnostics::stoppedServerTakesItsProblems()
{
    TestProgram p;
    Editor *editor = openWithServer(p, "a { x: 1 }\n");
    LspClient *client = LanguageServers::of(p.frame).clientFor(*editor);
    client->stop();
    QTRY_COMPARE(rows(p), QStringList());
    QCOMPARE(ProblemMarks::of(*editor->Text1).problems().size(), 0);
}

// The CSS server from tests/peers (scripts/install-deps.sh installs it):
// its warning lands on the line and UTF-16 column it names, past non-ASCII
// text and a CR LF.
void tst_LspDiagnostics::realCssServer()
{
    const QString command = QStringLiteral(QUILLET_PEERS "/node_modules/.bin/vscode-css-language-server");
    QVERIFY2(QFileInfo(command).isExecutable(),
             qPrintable(command + QStringLiteral(" is missing: run scripts/install-deps.sh to install the test peers.")));
    writeFile(lspServerSettingsPath(), QStringLiteral(R"({"servers": [{"name": "css", "command": "%1", "args": ["--stdio"],
                                                      "languages": ["css"]}]})")
                                           .arg(command)
                                           .toUtf8());
    TestProgram p;
    // "colr" starts after 14 UTF-16 units of its line: é is one, 😀 two.
    Editor *editor = ShowFileEditor(p.frame, writeFile(m_dir->filePath(QStringLiteral("a.css")),
                                                       "a { top: 0; }\r\n/* \xc3\xa9\xf0\x9f\x98\x80 */ p { colr: red; }\r\n"));
    // A cold server on a loaded machine: generous.
    QTRY_VERIFY_WITH_TIMEOUT(!rows(p).isEmpty(), 30000);
    QCOMPARE(rows(p), QStringList{QStringLiteral("a.css:2:15 warning Unknown property: 'colr'")});
    const ProblemMarks &marks = ProblemMarks::of(*editor->Text1);
    QCOMPARE(marks.problems().first().source, QStringLiteral("css"));
    QVERIFY(marks.messagesAt(int(editor->Text1->Text().indexOf(QStringLiteral("colr")))).contains(u"colr"));
}

QUILLET_GUI_TEST_MAIN(tst_LspDiagnostics)
#include "tst_lspdiagnostics.moc"

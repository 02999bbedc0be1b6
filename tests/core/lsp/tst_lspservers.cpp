/*
 * Checks the server settings layer. readLspServerSettings merges a JSON file over built-in
 * defaults per server name and reports problems while keeping usable defaults. lspRootFolder picks
 * a workspace folder from a given site folder or from the nearest marker file. LspRestartPolicy
 * limits how many restarts fall inside a time window.
 */
#include "core/lsp/LspServers.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class tst_LspServers : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void settingsFile_data();
    void settingsFile();
    void rootFolder_data();
    void rootFolder();
    void restartPolicy();
};

void tst_LspServers::defaults()
{
    // A settings file that does not exist is not an error: every default applies and the error
    // stays empty.
    const LspServerSettings settings = readLspServerSettings(QStringLiteral("/nonexistent/language-servers.json"));
    QVERIFY(settings.error.isEmpty());
    QCOMPARE(settings.forLanguage(QStringLiteral("html"))->command, QStringLiteral("vscode-html-language-server"));
    QCOMPARE(settings.forLanguage(QStringLiteral("css"))->command, QStringLiteral("vscode-css-language-server"));
    QCOMPARE(settings.forLanguage(QStringLiteral("javascript"))->command, QStringLiteral("typescript-language-server"));
    QCOMPARE(settings.forLanguage(QStringLiteral("php"))->command, QStringLiteral("intelephense"));
    QCOMPARE(settings.forLanguage(QStringLiteral("php"))->args, QStringList{QStringLiteral("--stdio")});
    QVERIFY(settings.forLanguage(QStringLiteral("html"))->install.contains(u"vscode-langservers-extracted"));
    // A language that no server lists gives nullptr.
    QCOMPARE(settings.forLanguage(QStringLiteral("xml")), nullptr);
}

void tst_LspServers::settingsFile_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("error");

    // An entry whose name matches a default replaces that default.
    QTest::newRow("replaces a default by name")
        << QByteArray(R"({"servers":[{"name":"html","command":"my-html","args":["-s"],"languages":["html"]}]})")
        << "html" << "my-html" << false;
    // An entry under a new name that lists php takes the language over from the default
    // intelephense entry.
    QTest::newRow("takes a language from a default")
        << QByteArray(R"({"servers":[{"name":"phpactor","command":"phpactor","languages":["php"]}]})")
        << "php" << "phpactor" << false;
    QTest::newRow("others keep their defaults")
        << QByteArray(R"({"servers":[{"name":"html","command":"my-html","languages":["html"]}]})")
        << "css" << "vscode-css-language-server" << false;
    // Unparsable text, or JSON without a "servers" list, keeps the defaults but sets an error.
    QTest::newRow("not JSON: defaults") << QByteArray("{servers") << "php" << "intelephense" << true;
    QTest::newRow("no list: defaults") << QByteArray(R"({"server":{}})") << "php" << "intelephense" << true;
    // An entry without a command is dropped, so the default for its language remains, and an error
    // is reported.
    QTest::newRow("entry without command is left out")
        << QByteArray(R"({"servers":[{"name":"html","languages":["html"]}]})")
        << "html" << "vscode-html-language-server" << true;
}

void tst_LspServers::settingsFile()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, language);
    QFETCH(QString, command);
    QFETCH(bool, error);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("language-servers.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    const LspServerSettings settings = readLspServerSettings(file.fileName());
    QVERIFY(settings.forLanguage(language));
    QCOMPARE(settings.forLanguage(language)->command, command);
    QCOMPARE(!settings.error.isEmpty(), error);
    if (error)
        QVERIFY2(settings.error.contains(u"language-servers.json"), qPrintable(settings.error));
}

void tst_LspServers::rootFolder_data()
{
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("root");

    // A site folder that contains the file wins, even though a package.json sits higher up.
    QTest::newRow("site folder holding the file") << QStringList{"a/package.json"} << "a/b/f.js" << "a/b" << "a/b";
    // A site folder that does not contain the file is ignored; the .git folder in "a" then makes
    // "a" the root.
    QTest::newRow("site folder elsewhere is ignored") << QStringList{"a/.git/HEAD"} << "a/b/f.js" << "c" << "a";
    // The nearest marker wins: a/b/package.json beats the .git in "a".
    QTest::newRow("nearest package.json") << QStringList{"a/.git/HEAD", "a/b/package.json"} << "a/b/c/f.js" << ""
                                          << "a/b";
    QTest::newRow("composer.json") << QStringList{"a/composer.json"} << "a/b/f.php" << "" << "a";
    // With no marker and no site, the root is the file's own folder.
    QTest::newRow("no marker: the file's folder") << QStringList{} << "a/b/f.css" << "" << "a/b";
}

void tst_LspServers::rootFolder()
{
    QFETCH(QStringList, markers);
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QString, root);

    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    for (const QString &marker : markers) {
        // Markers are created as empty files once their folders exist.
        QVERIFY(QDir().mkpath(QFileInfo(base + marker).absolutePath()));
        QFile(base + marker).open(QIODevice::WriteOnly);
    }
    // Only the file's folder is created, not the file itself.
    QVERIFY(QDir().mkpath(QFileInfo(base + file).absolutePath()));
    // An empty site in the row becomes a null QString rather than the bare base path.
    QCOMPARE(lspRootFolder(base + file, site.isEmpty() ? QString() : base + site), base + root);
}

void tst_LspServers::restartPolicy()
{
    LspRestartPolicy policy;
    // Restarts at 0, 1000 and 2000 are allowed; a fourth at 3000 falls inside the same window and
    // is refused.
    QVERIFY(policy.allowRestart(0));
    QVERIFY(policy.allowRestart(1000));
    QVERIFY(policy.allowRestart(2000));
    QVERIFY(!policy.allowRestart(3000));
    // Three minutes after the first restart, one more is allowed.
    QVERIFY(policy.allowRestart(LspRestartPolicy::kWindowMs));
    // At kWindowMs + 500 the window still holds the restarts at 1000, 2000 and kWindowMs, so the
    // limit of three refuses this one.
    QVERIFY(!policy.allowRestart(LspRestartPolicy::kWindowMs + 500));
}

QTEST_GUILESS_MAIN(tst_LspServers)
#include "tst_lspservers.moc"

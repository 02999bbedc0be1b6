/*
 * Sets up language servers: defaults for HTML, CSS, JavaScript and PHP, a settings file that
 * overrides them, and the mapping from file names to language ids and root folders. It also holds
 * a limit on restarts after crashes. readLspServerSettings starts from the defaults and merges in
 * each file entry, moving languages to the newest entry that names them, so forLanguage finds the
 * server that now holds a language. A file that cannot be read or parsed leaves the defaults in
 * place and sets error.
 */
#include "core/lsp/LspServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

const LspServerConfig *LspServerSettings::forLanguage(const QString &languageId) const
{
    // Returns a pointer into servers, which stays valid only while that list is unchanged. The
    // first server listing the language wins.
    for (const LspServerConfig &server : servers)
        if (server.languages.contains(languageId))
            return &server;
    return nullptr;
}

QList<LspServerConfig> defaultLspServers()
{
    const QStringList stdio{QStringLiteral("--stdio")};
    const QString extracted = QStringLiteral("npm install -g vscode-langservers-extracted");
    // The HTML server completes CSS inside style="" and <style> only when
    // told it may; without this it answers nothing there.
    const QJsonObject htmlOptions{{QStringLiteral("embeddedLanguages"),
                                   QJsonObject{{QStringLiteral("css"), true}, {QStringLiteral("javascript"), true}}},
                                  {QStringLiteral("provideFormatter"), true}};
    return {
        {QStringLiteral("html"), QStringLiteral("vscode-html-language-server"), stdio, {QStringLiteral("html")},
         htmlOptions, extracted},
        {QStringLiteral("css"), QStringLiteral("vscode-css-language-server"), stdio, {QStringLiteral("css")},
         QJsonObject{{QStringLiteral("provideFormatter"), true}}, extracted},
        {QStringLiteral("typescript"), QStringLiteral("typescript-language-server"), stdio,
         {QStringLiteral("javascript")}, QJsonValue(),
         QStringLiteral("npm install -g typescript-language-server typescript")},
        {QStringLiteral("intelephense"), QStringLiteral("intelephense"), stdio, {QStringLiteral("php")}, QJsonValue(),
         QStringLiteral("npm install -g intelephense")},
    };
}

namespace {

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        out << item.toString();
    return out;
}

} // namespace

LspServerSettings readLspServerSettings(const QString &path)
{
    // Every early return hands back these defaults with error set, so a broken file still leaves
    // the four servers.
    LspServerSettings settings{defaultLspServers(), {}};
    QFile file(path);
    if (!file.exists())
        return settings;
    if (!file.open(QIODevice::ReadOnly)) {
        settings.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return settings;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON without a "servers" array is rejected as a whole. The message names either the
    // parse error with its byte offset or the missing array.
    if (parseError.error != QJsonParseError::NoError || !document[QStringLiteral("servers")].isArray()) {
        settings.error = QStringLiteral("%1: not a list of servers (%2)")
                             .arg(QDir::toNativeSeparators(path),
                                  parseError.error != QJsonParseError::NoError
                                      ? QStringLiteral("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset)
                                      : QStringLiteral("no \"servers\" array"));
        return settings;
    }
    for (const QJsonValue &entry : document[QStringLiteral("servers")].toArray()) {
        LspServerConfig server{entry[QStringLiteral("name")].toString(),
                               entry[QStringLiteral("command")].toString(),
                               strings(entry[QStringLiteral("args")]),
                               strings(entry[QStringLiteral("languages")]),
                               entry[QStringLiteral("initializationOptions")],
                               entry[QStringLiteral("install")].toString()};
        // An entry without a command is skipped and reported, while the entries around it still
        // apply. Each later bad entry overwrites error, so only the last one is reported.
        if (server.command.isEmpty()) {
            settings.error = QStringLiteral("%1: server \"%2\" names no command")
                                 .arg(QDir::toNativeSeparators(path), server.name);
            continue;
        }
        if (server.name.isEmpty())
            server.name = server.command;
        // A later entry takes the languages it names from every other server.
        for (LspServerConfig &other : settings.servers)
            for (const QString &language : server.languages)
                other.languages.removeAll(language);
        // Languages are stripped before the match by name. For example, an entry named
        // "typescript" with languages ["javascript"] takes javascript from every server and then
        // replaces the default entry whole, install text included, which is empty if the entry
        // gives none.
        auto same = std::find_if(settings.servers.begin(), settings.servers.end(),
                                 [&](const LspServerConfig &s) { return s.name == server.name; });
        if (same != settings.servers.end())
            *same = server;
        else
            settings.servers << server;
    }
    return settings;
}

QString lspServerSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quillet/language-servers.json");
}

QString lspLanguageId(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm" || suffix == u"shtml" || suffix == u"xhtml")
        return QStringLiteral("html");
    if (suffix == u"php" || suffix == u"phtml")
        return QStringLiteral("php");
    if (suffix == u"css")
        return QStringLiteral("css");
    if (suffix == u"js" || suffix == u"mjs" || suffix == u"cjs")
        return QStringLiteral("javascript");
    return {};
}

QString lspRootFolder(const QString &filePath, const QString &siteFolder)
{
    const QString file = QFileInfo(filePath).absoluteFilePath();
    if (!siteFolder.isEmpty()) {
        // cleanPath removes a trailing slash, so "site/" and "site" compare the same. The "/" test
        // covers a site at the root, where site + '/' would be "//".
        const QString site = QDir::cleanPath(QFileInfo(siteFolder).absoluteFilePath());
        if (file.startsWith(site + u'/') || site == u"/")
            return site;
    }
    const QString own = QFileInfo(file).absolutePath();
    // Walks up from the file's folder to the root and checks the three markers in each folder. The
    // nearest folder holding any of them wins, so an inner package.json beats an outer .git.
    for (QDir dir(own);; ) {
        for (const char *marker : {".git", "package.json", "composer.json"})
            if (QFileInfo::exists(dir.filePath(QString::fromLatin1(marker))))
                return dir.absolutePath();
        if (!dir.cdUp())
            break;
    }
    return own;
}

bool LspRestartPolicy::allowRestart(qint64 nowMs)
{
    // Drops restarts that fall outside the window, including one exactly kWindowMs old. For
    // example, with restarts at 0, 60000 and 120000 ms, a restart at 150000 is refused. At 180000
    // the first one has expired, so the restart is allowed.
    m_restarts.removeIf([nowMs](qint64 at) { return nowMs - at >= kWindowMs; });
    // A refused restart is not recorded, so refusals do not push the window forward.
    if (m_restarts.size() >= kMaxRestarts)
        return false;
    m_restarts << nowMs;
    return true;
}

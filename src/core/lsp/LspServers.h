#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// One language server as the settings file names it.
struct LspServerConfig
{
    QString name;
    QString command;
    QStringList args;
    // Protocol language ids: "html", "css", "javascript", "php".
    QStringList languages;
    QJsonValue initializationOptions;
    // Said to the user when the command is not found.
    QString install;
};

struct LspServerSettings
{
    QList<LspServerConfig> servers;
    // Why the file could not be used; the defaults stand in for it.
    QString error;

    const LspServerConfig *forLanguage(const QString &languageId) const;
};

// The four servers web developers install from npm.
QList<LspServerConfig> defaultLspServers();
// The servers of `path` (JSON: {"servers": [{name, command, args, languages,
// initializationOptions, install}]}): an entry replaces the default of the
// same name, others are added. A missing file means the defaults.
LspServerSettings readLspServerSettings(const QString &path);
// language-servers.json in the program's config folder.
QString lspServerSettingsPath();

// The protocol's language id of a file, by its name; empty for none.
QString lspLanguageId(const QString &path);

// The folder a server for `filePath` works in: the open site folder when the
// file lies in it, else the nearest folder above holding .git, package.json
// or composer.json, else the file's own folder.
QString lspRootFolder(const QString &filePath, const QString &siteFolder);

// Documents above this many bytes are not sent to a server.
constexpr qint64 kLspMaxDocumentBytes = 5 * 1024 * 1024;

// A crashed server is started again at most 3 times in 3 minutes.
class LspRestartPolicy
{
public:
    static constexpr int kMaxRestarts = 3;
    static constexpr qint64 kWindowMs = 3 * 60 * 1000;
    // Whether a crash at `nowMs` may be followed by a restart; counts it if so.
    bool allowRestart(qint64 nowMs);

private:
    QList<qint64> m_restarts;
};

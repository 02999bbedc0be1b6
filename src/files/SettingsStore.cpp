/*
 * Reads and writes string values in one INI file, grouped by section. Only the path is kept; each
 * call opens its own QSettings on that path.
 */
#include "files/SettingsStore.h"

#include <QSettings>

#include <algorithm>

// Without a path, the file is the per-user INI file that QSettings picks for this organization and
// application name.
SettingsStore::SettingsStore()
    : m_path(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillet"),
                       QStringLiteral("Quillet"))
                 .fileName())
{
}

SettingsStore::SettingsStore(const QString &iniPath)
    : m_path(iniPath)
{
}

QString SettingsStore::ReadSetting(const QString &section, const QString &key) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(section + u'/' + key).toString();
}

void SettingsStore::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(section + u'/' + key, value);
}

QList<QPair<QString, QString>> SettingsStore::ReadAllSettings(const QString &section) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(section);
    QStringList keys = settings.childKeys();
    // "RecentFile10" after "RecentFile9": the shorter numbered key first.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        // Example: RecentFile2 (11 characters) sorts before RecentFile10 (12), and keys of equal
        // length compare as text.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<QPair<QString, QString>> pairs;
    for (const QString &key : std::as_const(keys))
        pairs.append({key, settings.value(key).toString()});
    return pairs;
}

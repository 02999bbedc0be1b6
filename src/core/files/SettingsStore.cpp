#include "core/files/SettingsStore.h"

#include "core/files/DocumentFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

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

namespace {

QMap<QString, QVariant> allValues(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

bool SettingsStore::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    return WriteSettings(section, {{key, value}});
}

bool SettingsStore::WriteSettings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    const auto failed = [this](const QString &reason) {
        m_error = reason;
        return false;
    };
    // QSettings replaces its file even when the last block of the new one
    // could not be written (a full disk), which would lose every stored
    // value. So the change is made on a scratch copy, the copy is checked
    // to hold exactly the old values and the new one, and only then does
    // it replace the store through the checked writer.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return failed(QStringLiteral("no scratch folder: %1").arg(scratch.errorString()));
    const QString copy = scratch.filePath(QStringLiteral("store.ini"));
    QByteArray old;
    if (QFileInfo::exists(m_path)) {
        const ReadResult read = readWholeFile(m_path);
        if (!read.ok)
            return failed(read.error);
        old = read.bytes;
    }
    if (const WriteResult result = writeFileAtomically(copy, old); !result.ok)
        return failed(result.error);

    QMap<QString, QVariant> expected = allValues(copy);
    {
        QSettings settings(copy, QSettings::IniFormat);
        for (const auto &[key, value] : values) {
            const QString fullKey = section + u'/' + key;
            expected.insert(fullKey, value);
            settings.setValue(fullKey, value);
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return failed(QStringLiteral("the changed settings could not be written"));
    }
    const ReadResult written = readWholeFile(copy);
    if (!written.ok || allValues(copy) != expected)
        return failed(QStringLiteral("the changed settings could not be read back"));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QDateTime before = QFileInfo(m_path).lastModified();
    if (const WriteResult result = writeFileAtomically(m_path, written.bytes); !result.ok)
        return failed(result.error);
    // QSettings keeps what it read of a file and reads it again only when
    // its size or its modification time, to the millisecond, has changed.
    // The recent-file list moved by one entry often keeps its size, so a
    // second write within the same millisecond was read back as the first.
    QFile stored(m_path);
    if (before.isValid() && QFileInfo(m_path).lastModified() <= before && stored.open(QIODevice::ReadWrite))
        stored.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
    return true;
}

QList<QPair<QString, QString>> SettingsStore::ReadAllSettings(const QString &section) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(section);
    QStringList keys = settings.childKeys();
    // "RecentFile10" after "RecentFile9": the shorter numbered key first.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<QPair<QString, QString>> pairs;
    for (const QString &key : std::as_const(keys))
        pairs.append({key, settings.value(key).toString()});
    return pairs;
}

#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store: text values by section and key, kept in an
// INI file under the user's XDG config folder (Quillet/Quillet.ini). A
// missing, unreadable or garbled file reads as empty; a failed write leaves
// the file as it was and is dropped, so the store never stops the editor.
class SettingsStore
{
public:
    // The store in the user's config folder.
    SettingsStore();
    // A store in the given INI file.
    explicit SettingsStore(const QString &iniPath);

    QString ReadSetting(const QString &section, const QString &key) const;
    // False when the value could not be stored; the file is then unchanged
    // and lastError() says why.
    bool WriteSetting(const QString &section, const QString &key, const QString &value);
    // Several (key, value) pairs of one section in one write: all or none.
    bool WriteSettings(const QString &section, const QList<QPair<QString, QString>> &values);
    const QString &lastError() const { return m_error; }
    // The section's (key, value) pairs; keys in ascending order.
    QList<QPair<QString, QString>> ReadAllSettings(const QString &section) const;

    QString fileName() const { return m_path; }

private:
    QString m_path;
    QString m_error;
};

#include "core/files/RecentFileList.h"

#include "core/files/SettingsStore.h"

QString recentFileKey(int number)
{
    return QStringLiteral("RecentFile%1").arg(number);
}

bool PushRecentFile(SettingsStore &store, const QString &path)
{
    // One write for the whole list: it moves all at once or not at all.
    QList<QPair<QString, QString>> values;
    for (int i = 3; i >= 1; --i) {
        const QString value = store.ReadSetting(kRecentSection, recentFileKey(i));
        if (!value.isEmpty())
            values.append({recentFileKey(i + 1), value});
    }
    values.append({recentFileKey(1), path});
    return store.WriteSettings(kRecentSection, values);
}

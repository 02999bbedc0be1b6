#include "files/RecentFileList.h"

#include "files/SettingsStore.h"

QString recentFileKey(int number)
{
    return QStringLiteral("RecentFile%1").arg(number);
}

void PushRecentFile(SettingsStore &store, const QString &path)
{
    for (int i = 3; i >= 1; --i) {
        const QString value = store.ReadSetting(kRecentSection, recentFileKey(i));
        if (!value.isEmpty())
            store.WriteSetting(kRecentSection, recentFileKey(i + 1), value);
    }
    store.WriteSetting(kRecentSection, recentFileKey(1), path);
}

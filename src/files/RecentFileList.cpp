#include "files/RecentFileList.h"

#include "files/SettingsStore.h"

QString recentFileKey(int number)
{
    return QStringLiteral("RecentFile%1").arg(number);
}

bool PushRecentFile(SettingsStore &store, const QString &path)
{
    // Each step is stored whole; after a failed one the list may hold an
    // entry twice, but never loses one.
    for (int i = 3; i >= 1; --i) {
        const QString value = store.ReadSetting(kRecentSection, recentFileKey(i));
        if (!value.isEmpty() && !store.WriteSetting(kRecentSection, recentFileKey(i + 1), value))
            return false;
    }
    return store.WriteSetting(kRecentSection, recentFileKey(1), path);
}

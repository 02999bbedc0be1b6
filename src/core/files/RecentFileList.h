#pragma once

#include <QString>

class SettingsStore;

// The stored list of recent files: section "Recent Files", keys
// "RecentFile1" (newest) to "RecentFile4", paths exactly as chosen.
inline const QString kRecentSection = QStringLiteral("Recent Files");
QString recentFileKey(int number);

// Moves entries 1 to 3 down by one (the fourth is lost) and stores path as
// entry 1. An empty or missing entry is not copied, so the key below it
// keeps whatever it held.
bool PushRecentFile(SettingsStore &store, const QString &path);

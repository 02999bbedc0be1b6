#pragma once

class SettingsStore;

// Tells the user, once in a run, that `store` could not keep a setting
// (a full disk, a read-only folder), so choices are not remembered.
void TellSettingsNotStored(const SettingsStore &store);

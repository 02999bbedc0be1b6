#include "commands/files/SettingsNotice.h"

#include "core/files/SettingsStore.h"
#include "ui/UiServices.h"

void TellSettingsNotStored(const SettingsStore &store)
{
    // Every open and every dialog would ask again; once is enough.
    static bool told = false;
    if (told)
        return;
    told = true;
    ui().MsgBox(QStringLiteral("The settings cannot be stored in %1: %2.\r\nThe recent-file list and other "
                               "choices are not remembered until this is mended.")
                    .arg(store.fileName(), store.lastError()),
                MsgBoxStyle::Exclamation);
}

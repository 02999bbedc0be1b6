/*
 * Keeps the recent-file entries of every File menu in step with the stored list.
 * RememberRecentFile checks the frame's menu through IsRecentFile, pushes a new path into the
 * settings store, then asks RefreshRecentFileMenus to redraw. The refresh reads the stored section
 * and writes its captions into the frame's menu and into the menu of each editor that already
 * exists. In each list, item 0 is the separator and the entries start at item 1.
 */
#include "commands/files/RecentFileMenus.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/RecentFileList.h"
#include "core/files/SettingsStore.h"
#include "host/CommandHelpers.h"
#include "host/Editor.h"
#include "host/Host.h"

#include <QAction>
#include <QWidget>

namespace {

const QString kRecentItems = QStringLiteral("mnuRecentFile");

// The separator and the entries of a File menu's recent-file list.
QList<QAction *> recentItems(const QWidget &window)
{
    return menuItems(window, kRecentItems);
}

// Pair n-1 goes to item n, so index 0, the separator, is only made visible. Pairs beyond the
// menu's items are dropped, and items past the last pair keep their old captions. With no pairs
// the loop never runs, so the separator is left as it was.
void showEntries(const QList<QAction *> &items, const QList<QPair<QString, QString>> &pairs)
{
    // Once shown, an item stays visible; later refreshes replace captions.
    for (int n = 1; n <= pairs.size() && n < items.size(); ++n) {
        items[0]->setVisible(true);
        items[n]->setText(pairs[n - 1].second);
        items[n]->setVisible(true);
    }
}

} // namespace

bool IsRecentFile(Host &host, const QString &path)
{
    const QList<QAction *> items = recentItems(*host.frameWindow());
    // Only entries 1 to 4 are compared, by exact caption text, so a path stored further down
    // counts as not recent.
    for (int i = 1; i <= 4 && i < items.size(); ++i) {
        if (items[i]->text() == path)
            return true;
    }
    return false;
}

void RememberRecentFile(Host &host, const QString &path)
{
    if (!IsRecentFile(host, path)) {
        SettingsStore store;
        if (!PushRecentFile(store, path))
            TellSettingsNotStored(store);
    }
    RefreshRecentFileMenus(host);
}

void RefreshRecentFileMenus(Host &host)
{
    const SettingsStore store;
    // An empty first key means nothing is stored yet, so every menu is left untouched.
    if (store.ReadSetting(kRecentSection, recentFileKey(1)).isEmpty())
        return;
    const QList<QPair<QString, QString>> pairs = store.ReadAllSettings(kRecentSection);
    showEntries(recentItems(*host.frameWindow()), pairs);
    // Closed slots are skipped so that no closed editor is created anew.
    const EditorTable &states = host.gEditorStates();
    for (int slot = 1; slot <= states.count(); ++slot) {
        if (states[slot].Closed)
            continue;
        if (Editor *editor = host.existingEditor(slot))
            showEntries(menuItems(editor->menus(), kRecentItems), pairs);
    }
}

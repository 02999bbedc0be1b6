/*
 * Keeps the recent-file list in the settings store and mirrors it into the recent-file items of
 * the frame and of the open editors. Remembering pushes a path only when the frame's items lack
 * it, then refreshes. A refresh reads the stored pairs in key order and captions items 1 onward
 * with their values.
 */
#include "files/RecentFileMenus.h"

#include "files/FileCommands.h"
#include "files/RecentFileList.h"
#include "files/SettingsStore.h"
#include "workspace/frmMDI.h"
#include "workspace/frmNotePad.h"

#include <QAction>

namespace {

// Item n gets pair n-1: with 3 pairs and 5 items, items 1 to 3 are captioned and shown along with
// item 0, and pairs without an item are dropped.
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

bool IsRecentFile(frmMDI &frame, const QString &path)
{
    for (int i = 1; i <= 4; ++i) {
        if (frame.mnuRecentFile[i]->text() == path)
            return true;
    }
    return false;
}

void RememberRecentFile(frmMDI &frame, const QString &path)
{
    // A path already listed is not pushed again, so it keeps its place in the list.
    if (!IsRecentFile(frame, path)) {
        SettingsStore store;
        PushRecentFile(store, path);
    }
    RefreshRecentFileMenus(frame);
}

void RefreshRecentFileMenus(frmMDI &frame)
{
    const SettingsStore store;
    // With nothing stored under RecentFile1, the menus are left as they are.
    if (store.ReadSetting(kRecentSection, recentFileKey(1)).isEmpty())
        return;
    const QList<QPair<QString, QString>> pairs = store.ReadAllSettings(kRecentSection);
    showEntries(frame.mnuRecentFile, pairs);
    // Closed slots are skipped so that no closed editor is created anew.
    for (int slot = 1; slot <= frame.gEditorStates.count(); ++slot) {
        if (frame.gEditorStates[slot].Closed)
            continue;
        if (frmNotePad *editor = frame.existingEditor(slot))
            showEntries(editor->mnuRecentFile, pairs);
    }
}

void OpenRecentFile(frmMDI &frame, const QString &path)
{
    LoadFileIntoNewEditor(frame, path);
    RefreshRecentFileMenus(frame);
}

/*
 * Runs Quick Open: the popup's source takes the site index's current path list, ranks it for the
 * typed pattern with open and recent files boosted, and marks the matched letters. Choosing an
 * entry joins its relative path to the site folder and opens it, at a line when the filter held
 * one. The index is made once per frame and refreshed on each Quick Open. Its ready signal
 * refreshes the popup only while the popup shows this list, which is told apart by kind.
 */
#include "commands/navigation/QuickOpen.h"

#include "commands/files/FileCommands.h"
#include "commands/navigation/FuzzyPopup.h"
#include "commands/navigation/GoToSymbol.h"
#include "commands/navigation/SiteIndex.h"
#include "core/files/FuzzyMatch.h"
#include "core/files/RecentFileList.h"
#include "core/files/SettingsStore.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString kQuickOpen = QStringLiteral("quickOpen");

// The frame's index, made the first time Quick Open runs; from then on it
// follows the site folder as the frame announces it.
SiteIndex &siteIndex(Host &host)
{
    QWidget *frame = host.frameWindow();
    // The frame's only SiteIndex is found as a direct child, so it is made once.
    auto *index = frame->findChild<SiteIndex *>(QString(), Qt::FindDirectChildrenOnly);
    if (!index) {
        index = new SiteIndex(frame);
        // By name: the commands see the frame only as a window.
        QObject::connect(frame, SIGNAL(siteFolderChanged(QString)), index, SLOT(refresh(QString)));
        FuzzyPopup &popup = fuzzyPopup(host);
        // Connected only when the index is made, so later Quick Opens do not add more connections.
        QObject::connect(index, &SiteIndex::ready, &popup, [&popup] {
            if (popup.isVisible() && popup.kind() == kQuickOpen)
                popup.refresh();
        });
    }
    return *index;
}

// `path` relative to the site folder, or nothing when it lies outside.
QString inFolder(const QDir &folder, const QString &path)
{
    const QString relative = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
    // With folder /site, the path /other/a.html gives "../other/a.html" and is dropped; a path
    // that stays absolute, as on another drive, is dropped too.
    return relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative) ? QString() : relative;
}

RankBoosts boosts(Host &host, const QDir &folder)
{
    RankBoosts boosts;
    for (const Editor *editor : host.openEditors()) {
        if (!editor->FilePath.isEmpty())
            boosts.open.insert(inFolder(folder, editor->FilePath));
    }
    for (const auto &entry : SettingsStore().ReadAllSettings(kRecentSection)) {
        if (!entry.second.isEmpty())
            boosts.recent.insert(inFolder(folder, entry.second));
    }
    // Files outside the folder were inserted as empty strings and are taken out here.
    boosts.open.remove(QString());
    boosts.recent.remove(QString());
    return boosts;
}

QList<FuzzyPopup::Entry> fileEntries(Host &host, const SiteIndex &index, const QString &filter, QString &message)
{
    const QString folder = host.siteFolder();
    // No site folder comes before no list, and no list before an empty one, so the message names
    // the first thing missing.
    if (folder.isEmpty()) {
        message = QStringLiteral("Open a folder first (File › Open Folder…).");
        return {};
    }
    const std::shared_ptr<const FuzzyPathList> paths = index.paths();
    // No list until the first scan ends; the ready connection refreshes the popup then, replacing
    // this message.
    if (!paths) {
        message = QStringLiteral("Listing the files of %1…").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const QuickOpenQuery query = parseQuickOpenQuery(filter);
    // Boosts are gathered again on every key, so editors opened or closed meanwhile count; at most
    // kShownEntries paths come back.
    const Ranking ranking = rankPaths(*paths, query.pattern, boosts(host, QDir(folder)), FuzzyPopup::kShownEntries);
    if (paths->size() == 0)
        message = QStringLiteral("%1 holds no files.").arg(QDir::toNativeSeparators(folder));
    else if (ranking.matched == 0)
        message = QStringLiteral("No file fits.");
    else
        message = FuzzyPopup::moreMessage(ranking.matched);
    // Letters are matched again only for the ranked rows kept, to mark them.
    const FuzzyMatcher matcher(query.pattern);
    QList<FuzzyPopup::Entry> entries;
    for (const RankedPath &ranked : ranking.paths) {
        const QString &path = paths->paths()[ranked.index];
        QList<int> marks;
        if (const auto match = matcher.match(path)) {
            for (const qsizetype at : match->positions)
                marks.append(int(at));
        }
        // The relative path is both shown and handed back to the Chosen callback.
        entries.append({path, marks, path});
    }
    return entries;
}

} // namespace

void QuickOpen(Host &host)
{
    SiteIndex &index = siteIndex(host);
    // Refreshed on each run: a fresh list is kept, an old one scanned again while it still serves.
    index.refresh(host.siteFolder());
    fuzzyPopup(host).start(
        kQuickOpen, QStringLiteral("Go to file (name:line goes to a line)"),
        [&host, &index](const QString &filter, QString &message) { return fileEntries(host, index, filter, message); },
        [&host](const QVariant &path, const QString &filter) {
            // The site folder is read again when the entry is chosen, and the filter parsed again
            // for its line.
            openAtLine(host, QDir(host.siteFolder()).filePath(path.toString()), parseQuickOpenQuery(filter).line);
        });
}

void openAtLine(Host &host, const QString &path, int line)
{
    Editor *editor = ShowFileEditor(host, path);
    if (!editor)
        return;
    // A line of 0 or less only puts the focus in the editor; the caret stays where it was.
    if (line > 0)
        goToLine(*editor, line);
    else
        editor->Text1->setFocus();
}

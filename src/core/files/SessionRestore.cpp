/*
 * Turns the editor's open documents into a Session to write at exit, and checks a stored Session
 * against the file system at start. sessionToKeep drops never-saved texts and keeps the active
 * index pointing into the kept list. planRestore drops every missing path, reindexes the active
 * document and collects the dropped paths. goneFilesMessage turns those paths into one user-facing
 * text.
 */
#include "core/files/SessionRestore.h"

#include "core/files/RecoveryStore.h"

#include <QFileInfo>

#include <algorithm>

QString defaultSessionPath()
{
    // The session file sits in the parent folder of the recovery root, so both live in one state
    // folder.
    return QFileInfo(RecoveryStore::defaultRoot()).path() + QStringLiteral("/session.json");
}

Session sessionToKeep(const QString &folder, const QList<OpenDocument> &documents, bool tabbed,
                      const SessionWindow &frame)
{
    Session session;
    session.folder = folder;
    session.tabbed = tabbed;
    session.frame = frame;
    for (const OpenDocument &open : documents) {
        if (open.path.isEmpty())
            continue;
        SessionDocument document;
        document.path = open.path;
        if (open.encoding.decided)
            document.encoding = open.encoding.encoding;
        document.caret = open.caret;
        document.firstVisibleLine = open.firstVisibleLine;
        document.foldedLines = open.foldedLines;
        document.window = open.window;
        session.documents << document;
        // The index counts kept documents only: with A (unsaved), B and C (active), the active
        // index is 1, not 2.
        if (open.active)
            session.activeDocument = int(session.documents.size()) - 1;
    }
    // When the active document was unsaved or none was active, the last kept document becomes
    // active. With nothing kept, the index keeps Session's default.
    const bool activeKept = std::any_of(documents.begin(), documents.end(),
                                        [](const OpenDocument &open) { return open.active && !open.path.isEmpty(); });
    if (!activeKept && !session.documents.isEmpty())
        session.activeDocument = int(session.documents.size()) - 1;
    return session;
}

RestorePlan planRestore(const Session &session, const std::function<bool(const QString &)> &exists)
{
    // An empty std::function falls back to the real file system; a caller can pass its own check
    // instead.
    const auto there = [&exists](const QString &path) {
        return exists ? exists(path) : QFileInfo::exists(path);
    };
    RestorePlan plan;
    plan.session = session;
    plan.session.documents.clear();
    // Starts at -1 and is set only if the stored active document still exists; otherwise the plan
    // has no active document.
    plan.session.activeDocument = -1;
    if (!session.folder.isEmpty() && !there(session.folder)) {
        plan.session.folder.clear();
        plan.gone << session.folder;
    }
    for (qsizetype i = 0; i < session.documents.size(); ++i) {
        const SessionDocument &document = session.documents[i];
        if (!there(document.path)) {
            plan.gone << document.path;
            continue;
        }
        // The new index is the count kept so far: with document 0 gone and document 1 active, the
        // active index becomes 0.
        if (i == session.activeDocument)
            plan.session.activeDocument = int(plan.session.documents.size());
        plan.session.documents << document;
    }
    return plan;
}

QString goneFilesMessage(const QStringList &gone)
{
    if (gone.isEmpty())
        return QString();
    if (gone.size() == 1)
        return QStringLiteral("%1 of the last session is gone; it was left out.").arg(gone.constFirst());
    return QStringLiteral("These %1 files and folders of the last session are gone; they were left out:\r\n%2")
        .arg(gone.size())
        .arg(gone.join(QStringLiteral("\r\n")));
}

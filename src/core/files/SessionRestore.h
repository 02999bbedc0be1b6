#pragma once

#include "core/files/SessionFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The decisions around the session file that need no window: what exit
// writes of the open documents, and what a start brings back of it.

// Where the session is kept: beside the recovery copies, under
// $XDG_STATE_HOME/Quillet, since both are state the program leaves for its
// next run rather than settings.
QString defaultSessionPath();

// An open editor as the frame sees it at exit.
struct OpenDocument
{
    QString path; // empty for a never-saved text
    DocumentEncoding encoding;
    int caret = 0;
    int firstVisibleLine = 0;
    QList<int> foldedLines;
    SessionWindow window;
    bool active = false;
};

// The session of `documents`, in their order. Never-saved texts have no
// file to reopen and are left out (the recovery store keeps those the user
// chose to keep); with the active one among them, the last document kept
// becomes the active one. An encoding is kept only once decided: a pure
// ASCII file is detected again, and may have gained other bytes since.
Session sessionToKeep(const QString &folder, const QList<OpenDocument> &documents, bool tabbed,
                      const SessionWindow &frame);

struct RestorePlan
{
    Session session;   // what is still there; the active index follows the documents
    QStringList gone;  // the files (and the folder) that are not, in the session's order
};

// Leaves out of `session` the documents and the folder that no longer
// exist. `exists` is QFileInfo::exists by default; a dangling link is gone.
RestorePlan planRestore(const Session &session,
                        const std::function<bool(const QString &)> &exists = {});

// The one message naming everything that was gone; empty when nothing was.
QString goneFilesMessage(const QStringList &gone);

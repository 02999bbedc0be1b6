#pragma once

#include "core/files/DocumentFile.h"
#include "core/files/RecoveryStore.h"

#include <QList>
#include <QString>

// Never-saved texts the user keeps across an exit (Options › Keep Untitled
// Documents on Exit): each goes into a file of its own in one folder, in
// the recovery copies' format, and the next start that restores the session
// takes them all back. Until then they stay, so no start loses one.
class KeptUntitled
{
public:
    // `folder` defaults to $XDG_STATE_HOME/Quillet/untitled.
    explicit KeptUntitled(const QString &folder = defaultFolder());

    static QString defaultFolder();

    // Writes `document` to a new file beside any kept before, readable by
    // the user alone. On failure nothing is kept and the reason is given.
    WriteResult keep(const RecoveryDocument &document);
    // Removes what keep() wrote in this run: the exit was called off.
    void dropKept();

    // Every kept text, oldest first; a file that is no copy is left where
    // it is and skipped. take() removes the files it returned.
    QList<RecoveryDocument> take();

private:
    QString m_folder;
    QStringList m_written;
};

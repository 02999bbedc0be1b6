#pragma once

#include "core/files/KeptUntitled.h"

#include <QList>
#include <QString>

class frmMDI;
class frmNotePad;

// Writes the session when the program ends and brings it back at a start
// without file arguments: the site folder, the documents with their carets,
// scroll places, folds and window places, the active one, the tab mode and
// the frame's place. What to keep and what is gone is decided in core
// (SessionRestore); this applies it to the windows.
class SessionKeeper
{
public:
    SessionKeeper(frmMDI &frame, const QString &path, const QString &untitledFolder);

    // At exit: the never-saved texts kept rather than asked about, when the
    // user chose to keep them; none otherwise.
    QList<frmNotePad *> untitledToKeep() const;
    // Once every other question is answered: keeps each of `editors`. One
    // that cannot be kept is told about and asked about as exit always
    // asks; false when that answer calls the exit off (nothing is kept then).
    bool keepUntitled(const QList<frmNotePad *> &editors);
    // At exit, once every question is answered and before the editors go.
    // A failed write is told: the next start will not find this session.
    void save();
    // Reads the session file, if any, and brings the kept texts back; a
    // file that is no session is told about and its documents are not opened.
    void restore();

private:
    // The session's own documents and places; the editor to activate last.
    frmNotePad *restoreFile();
    void restoreUntitled();

    frmMDI &m_frame;
    const QString m_path;
    KeptUntitled m_untitled;
};

#pragma once

#include <QString>

class frmMDI;

// Writes the session when the program ends and brings it back at a start
// without file arguments: the site folder, the documents with their carets,
// scroll places, folds and window places, the active one, the tab mode and
// the frame's place. What to keep and what is gone is decided in core
// (SessionRestore); this applies it to the windows.
class SessionKeeper
{
public:
    explicit SessionKeeper(frmMDI &frame, const QString &path);

    // At exit, once every question is answered and before the editors go.
    // A failed write is told: the next start will not find this session.
    void save();
    // Reads the session file, if any; a file that is no session is told
    // about and nothing is restored.
    void restore();

private:
    frmMDI &m_frame;
    const QString m_path;
};

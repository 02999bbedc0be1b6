#pragma once

class Host;
class Editor;

// Searches the active editor's text with the frame's find state: selects the
// match, or tells the user "Cannot find "text"" and leaves the selection.
void FindNextMatch(Host &host);
// Search > Find: opens a fresh Find dialog, modal, preset with the editor's
// selection or else the last search text.
void FindCommand(Host &host, Editor &editor);
// Search > Find Next (F3): searches again, or opens the Find dialog when
// nothing was searched for yet.
void FindNextCommand(Host &host, Editor &editor);

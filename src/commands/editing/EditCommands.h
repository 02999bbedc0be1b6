#pragma once

class Host;
class Editor;

// The Edit menu's commands and the toolbar's Cut, Copy and Paste images. They
// act on the text box of the frame's active editor and do nothing when no
// editor is open.

// Puts the selection on the clipboard; with nothing selected, the empty text.
void CopySelection(Host &host);
// Copies the selection, then deletes it.
void CutSelection(Host &host);
// Replaces the selection by the clipboard's text, line ends as they are; a
// clipboard without text deletes the selection.
void PasteClipboard(Host &host);
// Deletes the selection, or the character after the caret (a CR LF pair as one).
void DeleteSelection(Host &host);
void SelectAll(Host &host);
// Replaces the editor's selection by the current date and time.
void InsertTimeDate(Editor &editor);
// The text box's own undo history; a document just opened has none.
void UndoEdit(Host &host, Editor &editor);
void RedoEdit(Host &host, Editor &editor);
// Asks for a line number and puts the caret at the start of that line.
void GoToLine(Host &host, Editor &editor);

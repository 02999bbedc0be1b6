#pragma once

class frmMDI;
class frmNotePad;

// The Edit menu's commands and the toolbar's Cut, Copy and Paste images. They
// act on the text box of the frame's active editor and do nothing when no
// editor is open.

// Puts the selection on the clipboard; with nothing selected, the empty text.
void CopySelection(frmMDI &frame);
// Copies the selection, then deletes it.
void CutSelection(frmMDI &frame);
// Replaces the selection by the clipboard's text, line ends as they are; a
// clipboard without text deletes the selection.
void PasteClipboard(frmMDI &frame);
// Deletes the selection, or the character after the caret (a CR LF pair as one).
void DeleteSelection(frmMDI &frame);
void SelectAll(frmMDI &frame);
// Replaces the selection of `editor` by the current date and time.
void InsertTimeDate(frmNotePad &editor);

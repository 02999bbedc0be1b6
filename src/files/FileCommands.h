#pragma once

#include <QString>

class frmMDI;
class frmNotePad;

// The file size an open through the file dialog accepts.
constexpr qint64 kMaxDialogOpenSize = 65000;

// The toolbar's open filter.
inline const QString kWebFilter = QStringLiteral(
    "HTML Files (*.htm*)|*.htm*|XML Files (*.xml)|*.xml|PHP Files (*.php*)|*.php|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Shows the open dialog with `filter` and opens the chosen file (at most
// 65,000 bytes) in a new editor. Afterwards CMDialog1.FileName holds the
// chosen path, or the empty text after a cancel.
void OpenFileWithDialog(frmMDI &frame, const QString &filter);

// Reads the whole file into a new editor captioned with the path in upper
// case. Failures are told to the user; returns the editor or nullptr.
frmNotePad *LoadFileIntoNewEditor(frmMDI &frame, const QString &path);

// Shows the save dialog proposing `proposed`; the chosen path or "" on cancel.
QString AskSaveFileName(frmMDI &frame, const QString &proposed);

// Writes the editor's text to path. On success the caption becomes the path
// in upper case and the editor is no longer modified; on failure the user
// is told why and the editor stays as it was. Returns whether it was written.
bool SaveEditorText(frmMDI &frame, frmNotePad &editor, const QString &path);

// The editor's Save and Save As commands.
void SaveCommand(frmNotePad &editor);
void SaveAsCommand(frmNotePad &editor);

// The close request: asks whether to save a modified text. False calls the
// unload off.
bool EditorCloseRequest(frmNotePad &editor);

// True when the caption marks a never-saved editor.
bool isUntitledCaption(const QString &caption);

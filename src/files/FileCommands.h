#pragma once

#include "files/DocumentOpen.h"

#include <QString>

class Host;
class frmNotePad;

// The toolbar's open filter.
inline const QString kWebFilter = QStringLiteral(
    "HTML Files (*.htm*)|*.htm*|XML Files (*.xml)|*.xml|PHP Files (*.php*)|*.php|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Shows the open dialog with `filter` and opens the chosen file (at most
// 65,000 bytes) in a new editor. Afterwards CMDialog1.FileName holds the
// chosen path, or the empty text after a cancel.
void OpenFileWithDialog(Host &host, const QString &filter);

// Reads the whole file into a new editor captioned with the path in upper
// case. Failures are told to the user; returns the editor or nullptr.
frmNotePad *LoadFileIntoNewEditor(Host &host, const QString &path);

// Shows the save dialog proposing `proposed`; the chosen path or "" on cancel.
QString AskSaveFileName(Host &host, const QString &proposed);

// Writes the editor's text to path. On success the caption becomes the path
// in upper case and the editor is no longer modified; on failure the user
// is told why and the editor stays as it was. Returns whether it was written.
bool SaveEditorText(Host &host, frmNotePad &editor, const QString &path);

// An editor's Save and Save As commands.
void SaveCommand(Host &host, frmNotePad &editor);
void SaveAsCommand(Host &host, frmNotePad &editor);

// The close request: asks whether to save a modified text. False calls the
// unload off.
bool EditorCloseRequest(Host &host, frmNotePad &editor);

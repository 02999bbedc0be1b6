#pragma once

#include "core/files/DocumentOpen.h"

#include <QString>

#include <functional>

class Host;
class Editor;
class SettingsStore;

// The toolbar's open filter.
inline const QString kWebFilter = QStringLiteral(
    "HTML Files (*.htm*)|*.htm*|XML Files (*.xml)|*.xml|PHP Files (*.php*)|*.php|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Shows the open dialog with `filter` and opens the chosen file (at most
// 65,000 bytes) in a new editor. Afterwards CMDialog1.FileName holds the
// chosen path, or the empty text after a cancel.
void OpenFileWithDialog(Host &host, const QString &filter);
// Opens a file chosen by name as the open dialog's choice is opened: the
// size limit, the recent files and the edit images apply.
void OpenChosenFile(Host &host, const QString &path);

// Reads the whole file into a new editor captioned with the path in upper
// case, in the encoding its bytes show or in `encoding`. Failures are told
// to the user; returns the editor or nullptr.
Editor *LoadFileIntoNewEditor(Host &host, const QString &path,
                              std::optional<TextEncoding> encoding = std::nullopt);

// The open editor that has `path`, under whatever spelling, or nullptr.
Editor *fileEditor(Host &host, const QString &path);

// The editor of `path` brought to the front: the one that has it open, else
// a new one that opens it as the recent files are (no size limit; the
// recent files and the edit images follow). nullptr when it cannot be read.
Editor *ShowFileEditor(Host &host, const QString &path);

// Shows the save dialog proposing `proposed`; the chosen path or "" on cancel.
QString AskSaveFileName(Host &host, const QString &proposed);

enum class SaveOutcome {
    Saved,
    Declined, // the user chose not to write (encoding or overwrite question)
    Failed,   // the write failed; the user was told why
};

// Writes the editor's text to path in the editor's encoding. On success the
// caption becomes the path in upper case and the editor is no longer
// modified; otherwise the editor stays as it was. `beforeWrite` runs once
// every question is answered, just before the write (Convert & Save makes
// its backup there); when it returns false, it has told the user why and
// nothing is written. A path that holds no regular file (a device, a pipe,
// a folder) is never written: the user is offered Save As instead, and the
// outcome is that of the save there.
SaveOutcome SaveEditorText(Host &host, Editor &editor, const QString &path,
                           const std::function<bool()> &beforeWrite = {});

// An editor's Save and Save As commands.
void SaveCommand(Host &host, Editor &editor);
// Where a save of `editor` goes: its file, or for an Untitled text a name
// asked for with `proposal`; empty when the dialog was cancelled.
QString ChooseSavePath(Host &host, Editor &editor, const QString &proposal);
void SaveAsCommand(Host &host, Editor &editor);

// The close request: asks whether to save a modified text. False calls the
// unload off.
bool EditorCloseRequest(Host &host, Editor &editor);

// Reads the editor's file again in `encoding`, asking first when the text
// has changed.
void ReopenWithEncoding(Host &host, Editor &editor, TextEncoding encoding);
// Reads the editor's file again, in the encoding its bytes show now; for an
// unmodified editor whose file was rewritten on purpose.
void ReloadEditorFile(Host &host, Editor &editor);
// The next save writes `encoding`; the editor counts as modified.
void SaveWithEncoding(Host &host, Editor &editor, TextEncoding encoding);

// Shows the editor's document in the desktop's browser: the file, after
// asking whether to save a changed text first, or for a never-saved text a
// temporary copy in its encoding, removed when the program ends.
void ViewInBrowser(Host &host, Editor &editor);

// Asks once about a change another program made to the editor's file since
// the editor read or wrote it: a changed file may be reloaded; a deleted
// one, or one that is now a folder, a device or a pipe, leaves the text
// marked modified.
void CheckOutsideChange(Host &host, Editor &editor);

// A recent-file item was chosen: opens its file (at any size) and refreshes.
void OpenRecentFile(Host &host, const QString &path);

#pragma once

#include <QString>

class FindResultsDock;
class Host;
class frmFindInFiles;
class frmNotePad;

// The one Find in Files dialog and results dock of the run, created on first use.
frmFindInFiles &FindInFilesDialog(Host &host);
FindResultsDock &FindResultsOf(Host &host);

// Search > Find in Files (Ctrl+Shift+F): asks what to find where, then runs
// the search (and the replacement) in the Find Results dock. The folder
// starts as the editor's document's folder; the find text as its selection.
void FindInFilesCommand(Host &host, frmNotePad &editor);

// A file's name for comparing it with another, links and "." resolved; a
// file that is gone keeps its absolute path, so two gone files differ.
QString sameFileKey(const QString &path);

// Shows a file of the results with [start, start + length) selected: in
// the editor that has it open, else opened as the recent files are.
void OpenFindResult(Host &host, const QString &path, qsizetype start, qsizetype length);

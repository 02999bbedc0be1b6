#pragma once

#include <QString>

class FindInFilesRun;
class Host;
class frmFindInFiles;
class Editor;

// The one Find in Files dialog, and the run with its results dock, created on first use.
frmFindInFiles &FindInFilesDialog(Host &host);
FindInFilesRun &FindInFilesRunOf(Host &host);

// Search > Find in Files (Ctrl+Shift+F): asks what to find where, then runs
// the search (and the replacement) in the Find Results dock. The folder
// starts as the editor's document's folder; the find text as its selection.
void FindInFilesCommand(Host &host, Editor &editor);

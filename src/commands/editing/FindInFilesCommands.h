#pragma once

#include <QString>

struct FindInFilesRequest;
class FindInFilesRun;
class Host;
class frmFindInFiles;
class Editor;

// The one Find in Files dialog, and the run with its results dock, created on first use.
frmFindInFiles &FindInFilesDialog(Host &host);
FindInFilesRun &FindInFilesRunOf(Host &host);

// Search > Find in Files (Ctrl+Shift+F): shows the modeless dialog that asks
// what to find where. The folder starts as the editor's document's folder
// until the first search, then stays what was last searched for the run;
// the find text starts as the editor's selection.
void FindInFilesCommand(Host &host, Editor &editor);

// Find All or Replace All of the dialog: runs the search (and the
// replacement) in the Find Results dock, or tells why it cannot.
void RunFindInFiles(Host &host, const FindInFilesRequest &request);

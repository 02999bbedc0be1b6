#pragma once

#include "commands/editing/frmReplace.h"

#include <QString>

class Host;
class Editor;


// The Replace dialog's buttons, acting on the frame's active editor. An
// invalid expression or a replacement naming a group the expression lacks
// is told to the user, and nothing is searched or replaced; so is an
// expression the engine gives up on, naming the line, and nothing is
// selected or replaced.

// Selects the next match after the selection, or tells the user
// "Cannot find "text"".
void ReplaceFindNext(Host &host, const ReplaceRequest &request);
// Replaces the selection when it is a match, then selects the next match.
void ReplaceCurrent(Host &host, const ReplaceRequest &request);
// Replaces every match in the text, or in the selection, as one undo step,
// and reports "N replacements" in the status bar.
void ReplaceAllInEditor(Host &host, const ReplaceRequest &request);

// The one Replace dialog of the run, created on first use.
frmReplace &ReplaceDialog(Host &host);
// Search > Replace (Ctrl+H): shows the modeless dialog, preset from the
// editor's selection.
void ReplaceCommand(Host &host, Editor &editor);

#pragma once

class TextBox;

// The Edit menu's line and selection commands, on every line a selection or
// caret of the text box covers; each is one undo step.

// The lines, or where text is selected the selections, repeated after themselves.
void DuplicateLines(TextBox &box);
void MoveLinesUp(TextBox &box);
void MoveLinesDown(TextBox &box);
void DeleteLines(TextBox &box);
// The covered lines made one; a single line is joined with the next.
void JoinLines(TextBox &box);
// Adds a selection at the next occurrence of the main one, after it and
// round to the start; with nothing selected, selects the word at the caret.
void SelectNextOccurrence(TextBox &box);

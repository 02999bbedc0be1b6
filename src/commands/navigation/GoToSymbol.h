#pragma once

class Editor;
class Host;

// Lists the active document's symbols in the popup; the one chosen puts the
// caret at the start of its line.
void GoToSymbol(Host &host, Editor &editor);

// Puts the caret at the start of 1-based `line`, scrolled into view.
void goToLine(Editor &editor, int line);

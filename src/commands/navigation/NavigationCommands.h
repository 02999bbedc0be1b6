#pragma once

#include "host/Command.h"

class Editor;
class FuzzyPopup;
class Host;

// The frame's popup list, made the first time it is asked for.
FuzzyPopup &fuzzyPopup(Host &host);

// Lists the active document's symbols in the popup; the one chosen puts the
// caret at the start of its line.
void GoToSymbol(Host &host, Editor &editor);

// Puts the caret at the start of 1-based `line`, scrolled into view.
void goToLine(Editor &editor, int line);

// Go to Symbol (Ctrl+Shift+O) and Quick Open (Ctrl+P).
CommandSet navigationCommandSet();

#pragma once

#include "host/Command.h"

class Editor;

// Options › New Documents: the encoding (UTF-8 or Windows-1252) and the
// line ends (CR LF or LF) a new document starts with, remembered.
CommandSet newDocumentCommandSet();

// A new editor takes them: it is saved in that encoding unless its text
// declares another, and Enter inserts that line end while the text has none.
// A document read into it afterwards keeps what it is.
void applyNewDocumentOptions(Editor &editor);

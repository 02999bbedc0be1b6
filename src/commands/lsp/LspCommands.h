#pragma once

class Editor;
class Host;
struct LspLocation;

// The commands a language server answers, on the active editor. Each asks
// and returns at once; the answer acts when it comes. Without a server the
// status bar says so and nothing else changes.
void GoToDefinition(Host &host, Editor &editor);
void FindReferences(Host &host, Editor &editor);
void RenameSymbol(Host &host, Editor &editor);
void FormatDocument(Host &host, Editor &editor);

// Opens the location's file through the ordinary open path and selects the range.
void showLspLocation(Host &host, const LspLocation &location);

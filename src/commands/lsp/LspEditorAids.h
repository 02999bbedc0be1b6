#pragma once

class Editor;
class LanguageServers;

// What a server adds to an editor by itself: its completion items merged
// into the built-in list, and hover text as a tooltip. Both ask only while
// the server runs and never replace what the editor does without one.
void attachLspEditorAids(LanguageServers &servers, Editor &editor);

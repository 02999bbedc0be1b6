#pragma once

class Editor;
class LanguageServers;

// What a server adds to an editor by itself: its completion items merged
// into the built-in list, hover text as a tooltip, and the signature of the
// call being typed as a call tip. Each asks only while the server runs and
// never replaces what the editor does without one.
void attachLspEditorAids(LanguageServers &servers, Editor &editor);

#pragma once

#include "core/convert/ConversionOptions.h"

class Host;
class frmConvSet;

// The options Convert! runs with: those the settings dialog shows, or the
// defaults when it is not loaded.
ConversionOptions CurrentConversionOptions(Host &host);

// Convert!: cleans up the active editor's text, shows the counts before and
// after in the toolbar label (with any note of the conversion) and writes
// the result back (which marks the editor modified). The editor's file name
// tells the document kind. With no editor open nothing changes, not even
// the label.
void ConvertActiveDocument(Host &host);

// "Con&vert && Save": Convert!, then Save (Save As for an Untitled editor;
// a cancel leaves the converted text, marked modified). With the backup
// options set, a file about to be overwritten is backed up first; when that
// fails the user is told and nothing is saved.
void ConvertAndSaveActiveDocument(Host &host);

// The settings dialog, built hidden when it is not loaded. Its "&Convert"
// runs ConvertActiveDocument, its "Con&vert && Save" ConvertAndSaveActiveDocument.
frmConvSet &ConvertSettingsDialog(Host &host);

// "Settings": shows the settings dialog modeless, building it when needed.
void ShowConvertSettings(Host &host);

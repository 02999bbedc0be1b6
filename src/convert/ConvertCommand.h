#pragma once

#include "convert/ConversionOptions.h"

class Host;
class frmConvSet;

// The options Convert! runs with: those the settings dialog shows, or the
// defaults when it is not loaded.
ConversionOptions CurrentConversionOptions(Host &host);

// Convert!: cleans up the active editor's text, shows the counts before and
// after in the toolbar label and writes the result back (which marks the
// editor modified). With no editor open nothing changes, not even the label.
void ConvertActiveDocument(Host &host);

// The settings dialog, built hidden when it is not loaded. Its "&Convert"
// runs ConvertActiveDocument; "Con&vert && Save" runs it and then the
// active editor's Save command.
frmConvSet &ConvertSettingsDialog(Host &host);

// "Settings": shows the settings dialog modeless, building it when needed.
void ShowConvertSettings(Host &host);

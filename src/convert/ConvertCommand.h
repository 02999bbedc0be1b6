#pragma once

#include "convert/ConversionOptions.h"

class frmMDI;

// The options the settings dialog shows now. Builds the dialog hidden, at
// its defaults, when it does not exist (never opened, or closed by its
// close box).
ConversionOptions CurrentConversionOptions(frmMDI &frame);

// Convert!: cleans up the active editor's text, shows the counts before and
// after in the toolbar label and writes the result back (which marks the
// editor modified). With no editor open nothing changes, not even the label.
void ConvertActiveDocument(frmMDI &frame);

// "Settings": shows the settings dialog modeless, building it when needed.
// Its "&Convert" runs ConvertActiveDocument; "Con&vert && Save" runs it and
// then the active editor's Save command.
void ShowConvertSettings(frmMDI &frame);

#pragma once

#include "host/Command.h"

#include <QStringList>

// View › Live Preview.
CommandSet previewCommandSet();

// Where the preview's module is looked for: beside the program (the build
// folder), then in the installed program's private library folder.
QStringList previewModulePaths();

// Loads the preview's module from the first of `paths` that exists and shows
// the preview. When it cannot be loaded the user is told why and false
// returned; the rest of the editor works on without a preview.
bool showLivePreviewFrom(Host &host, const QStringList &paths);

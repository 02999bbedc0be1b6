#include "commands/preview/PreviewDock.h"
#include "commands/preview/PreviewScheme.h"

// The module's one entry, which View › Live Preview resolves by name.
extern "C" Q_DECL_EXPORT void quilletShowLivePreview(Host &host)
{
    // Before any engine object: the engine takes schemes until its first
    // profile or page is made.
    registerPreviewScheme();
    showLivePreview(host);
}

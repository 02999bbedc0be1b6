#include "commands/preview/PreviewCommands.h"

#include "commands/preview/PreviewDock.h"

#include <QKeySequence>

CommandSet previewCommandSet()
{
    CommandSet set;
    set.items = {{.menu = "mnuView", .objectName = "mnuViewLivePreview", .caption = "Live &Preview",
                  .run = [](Host &host, QAction &) { showLivePreview(host); },
                  .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), .windows = InEditor}};
    return set;
}

#include "commands/preview/PreviewCommands.h"

#include "ui/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLibrary>

namespace {

constexpr char kModuleName[] = "libquillet_preview.so";

} // namespace

QStringList previewModulePaths()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QLatin1String(kModuleName)),
            QDir::cleanPath(programDir.filePath(QStringLiteral(QUILLET_PREVIEW_DIR "/") + QLatin1String(kModuleName)))};
}

bool showLivePreviewFrom(Host &host, const QStringList &paths)
{
    QString path;
    for (const QString &candidate : paths) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        ui().MsgBox(QStringLiteral("Live Preview is not installed: %1 was not found.").arg(paths.join(QStringLiteral(" or "))),
                    MsgBoxStyle::Exclamation);
        return false;
    }
    // Every symbol resolved at once, so a module that does not match the
    // program is refused here rather than ending the program mid-call. Never
    // unloaded: the web engine cannot start twice in one process.
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    using Entry = void (*)(Host &);
    const auto entry = reinterpret_cast<Entry>(module.resolve("quilletShowLivePreview"));
    if (!entry) {
        ui().MsgBox(QStringLiteral("Live Preview cannot start: %1").arg(module.errorString()), MsgBoxStyle::Exclamation);
        return false;
    }
    entry(host);
    return true;
}

CommandSet previewCommandSet()
{
    CommandSet set;
    set.items = {{.menu = "mnuView", .objectName = "mnuViewLivePreview", .caption = "Live &Preview",
                  .run = [](Host &host, QAction &) { showLivePreviewFrom(host, previewModulePaths()); },
                  .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), .windows = InEditor}};
    return set;
}

#include "commands/preview/PreviewCommands.h"

#include "ui/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLibrary>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's own, exported for the web engine, which declares it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

constexpr char kModuleName[] = "libquillet_preview.so";

// The web engine draws through an OpenGL context shared with Qt's windows.
// When its library loads before the application exists it makes that
// context itself; loaded later it needs one already made. Asking Qt for it
// at every start (Qt::AA_ShareOpenGLContexts) cost 50 ms of a 120 ms start
// to first paint, so it is made here, before the first preview loads.
void makeSharedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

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
    makeSharedContext();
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

/*
 * Drives the preview module as the program loads it. init writes a page and a plain text file
 * named like the preview library into a fresh temporary folder, then shows a frame. One
 * data-driven test hands showLivePreviewFrom candidate paths that cannot load and checks the
 * single message, the missing dock and that no web engine library is mapped. The other triggers
 * View › Live Preview and checks that the engine is mapped, the dock shows and the page arrives
 * through the preview scheme. webEngineLoaded reads /proc/self/maps, so these checks need Linux.
 */
#include "commands/files/FileCommands.h"
#include "commands/preview/PreviewCommands.h"
#include "support/TestProgram.h"

#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The preview as the program gets it: its module, and with it the web
// engine, loaded on the first View › Live Preview and not before. This test
// links neither; it is set up as main() sets up the program.
class tst_PreviewModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unloadableModuleIsReported_data();
    void unloadableModuleIsReported();
    void engineLoadsOnFirstPreview();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestProgram> m_program;
};

namespace {

bool webEngineLoaded()
{
    // If the maps file cannot be opened, this reports "not loaded", so the negative checks would
    // pass and the positive one fail.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

void tst_PreviewModule::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QFile page(m_dir->filePath(QStringLiteral("index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><head><title>Module page</title></head><body><p>Shown</p></body></html>");
    page.close();
    // The name matches the library but the content is text, so loading it fails with the loader's
    // error rather than "not found".
    QFile notALibrary(m_dir->filePath(QStringLiteral("libquillet_preview.so")));
    QVERIFY(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library\n");
    notALibrary.close();
    m_program = std::make_unique<TestProgram>();
    m_program->frame.resize(1200, 800);
    m_program->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_program->frame));
}

void tst_PreviewModule::cleanup()
{
    // Objects are destroyed in reverse order of creation: the program goes before the folder
    // holding its open page.
    m_program.reset();
    m_dir.reset();
}

void tst_PreviewModule::unloadableModuleIsReported_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    // In the first row neither path exists, and both are named, joined by "or". In the second, the
    // first path is missing and the second exists but will not load, which is reported with the
    // loader's error. %1 becomes the temporary folder at check time.
    QTest::newRow("not installed") << QStringList{QStringLiteral("missing/libquillet_preview.so"), QStringLiteral("gone.so")}
                                   << QStringLiteral("Live Preview is not installed: %1/missing/libquillet_preview.so or %1/gone.so was not found.");
    QTest::newRow("not a library") << QStringList{QStringLiteral("missing.so"), QStringLiteral("libquillet_preview.so")}
                                   << QStringLiteral("Live Preview cannot start: Cannot load library %1/libquillet_preview.so");
}

void tst_PreviewModule::unloadableModuleIsReported()
{
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QStringList paths;
    for (const QString &name : names)
        paths << m_dir->filePath(name);
    QVERIFY(ShowFileEditor(m_program->frame, m_dir->filePath(QStringLiteral("index.html"))));

    QVERIFY(!showLivePreviewFrom(m_program->frame, paths));
    QCOMPARE(m_program->ui.messages.size(), 1);
    // This is a prefix check, since the loader's error text may go on past the file name.
    QVERIFY2(m_program->ui.messages[0].prompt.startsWith(message.arg(m_dir->path())),
             qPrintable(m_program->ui.messages[0].prompt));
    QVERIFY(!m_program->frame.findChild<QDockWidget *>(QStringLiteral("dockLivePreview")));
    QVERIFY(!webEngineLoaded());
}

void tst_PreviewModule::engineLoadsOnFirstPreview()
{
    Editor *editor = ShowFileEditor(m_program->frame, m_dir->filePath(QStringLiteral("index.html")));
    QVERIFY(editor);
    QVERIFY(!webEngineLoaded());

    menuItem(*windowOf(editor), QStringLiteral("mnuViewLivePreview"))->trigger();
    // Triggering the menu item maps the engine before it returns.
    QVERIFY(webEngineLoaded());
    QVERIFY(m_program->ui.messages.isEmpty());
    auto *dock = m_program->frame.findChild<QDockWidget *>(QStringLiteral("dockLivePreview"));
    QVERIFY(dock);
    QVERIFY(dock->isVisible());
    // The page comes through the preview's own scheme, registered late.
    QWidget *view = dock->findChild<QWidget *>(QStringLiteral("webPreview"));
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QStringLiteral("Module page"), 20000);
    QCOMPARE(view->property("url").toUrl().scheme(), QStringLiteral("quillet-preview"));
}

int main(int argc, char **argv)
{
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    // No scheme is registered before the application here; the late-loaded module must manage that
    // alone.
    QApplication app(argc, argv);
    tst_PreviewModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewmodule.moc"

/*
 * Drives the live preview dock end to end in the real web engine. Each test starts from init,
 * which writes a small site into a fresh temporary folder and shows a sized frame; preview() opens
 * a file, turns the preview on and waits for a load. The tests then read and act on the page
 * through js(), centreOf() and click(). They check which resources load, when the page refreshes,
 * which editor it follows, where clicks go, how a killed render process is reported and how PHP
 * pages are served. cleanup clears the dock pointer before it destroys the program, and main()
 * points the config and state homes at temporary folders.
 */
#include "commands/files/FileCommands.h"
#include "commands/preview/PhpServer.h"
#include "commands/preview/PreviewDock.h"
#include "commands/preview/PreviewPage.h"
#include "commands/preview/PreviewScheme.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>

// The live preview in the real web engine, on an X server (Xvfb): what it
// loads, when it refreshes, where links and Ctrl+clicks go, and what a
// crash of the page's process leaves.
class tst_LivePreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsPageWithItsFolderFiles();
    void refreshesAfterTypingPausesKeepingScroll();
    void refreshesWhenUsedStyleSheetIsEdited();
    void followsActiveHtmlEditorOnly();
    void untitledPageHasNoBase();
    void linksGoToDesktopBrowser();
    void ctrlClickPutsCaretOnStartTag();
    void renderCrashLeavesEditorRunning();
    void phpPageRunsTypedText();
    void phpPageWithoutPhpShowsStaticParts();

private:
    void write(const QString &name, const QByteArray &bytes);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Opens `name`, shows the preview and waits for the page to load.
    PreviewDock &preview(const QString &name);
    QVariant js(const QString &script);
    QPoint centreOf(const QString &selector);
    void click(const QString &selector, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestProgram> m_program;
    PreviewDock *m_dock = nullptr;
};

void tst_LivePreview::init()
{
    // Replacing the previous test's folder deletes it, since a QTemporaryDir removes its folder
    // when destroyed; every test gets an empty site.
    m_dir = std::make_unique<QTemporaryDir>();
    // One mkpath makes both site and site/css, which the writes below need.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("site/css")));
    // The same image bytes go outside the site folder here and inside it as site/dot.png. Only the
    // location differs, so a zero naturalWidth for the outer copy means it was refused, not that
    // the image is bad.
    write(QStringLiteral("secret.png"), QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"));
    write(QStringLiteral("site/dot.png"), QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"));
    write(QStringLiteral("site/css/style.css"), "h1 { color: rgb(1, 2, 3); }\n");
    // CR LF line ends, a linked style sheet, three kinds of link (another site, a sibling page
    // with a fragment, a jump within the page), and three images: one in the same folder, one
    // reached by "..", one by an absolute file: URL. The 3000px spacer gives the page room to
    // scroll to 900 and to #end.
    write(QStringLiteral("site/index.html"),
          "<!DOCTYPE html>\r\n<html><head><title>First</title><link rel=stylesheet href=\"css/style.css\"></head>\r\n"
          "<body><h1 id=top>Heading</h1>\r\n<p id=para>Text <a id=out href=\"https://example.org/x\">out</a>"
          " <a id=local href=\"other.html#s\">local</a> <a id=jump href=\"#end\">jump</a></p>\r\n"
          "<img id=near src=\"dot.png\"><img id=far src=\"../secret.png\"><img id=file src=\"file://"
          + m_dir->filePath(QStringLiteral("secret.png")).toUtf8()
          + "\">\r\n<div style=\"height: 3000px\"></div><p id=end>End</p></body></html>\r\n");
    // The frame is shown and exposed before any test, because click() sends real mouse events to
    // the view.
    m_program = std::make_unique<TestProgram>();
    m_program->frame.resize(1200, 800);
    m_program->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_program->frame));
}

void tst_LivePreview::cleanup()
{
    // The dock is a child of the frame and dies with m_program, so the pointer is cleared first.
    m_dock = nullptr;
    m_program.reset();
}

// A failing QVERIFY returns only from this helper, not from the calling test, which then goes on.
// The file is closed when the QFile goes out of scope.
void tst_LivePreview::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// QVERIFY cannot return from a function that returns a reference, so failures here are Q_ASSERTs,
// which stop only builds with asserts enabled.
PreviewDock &tst_LivePreview::preview(const QString &name)
{
    Editor *editor = ShowFileEditor(m_program->frame, path(name));
    Q_ASSERT(editor);
    // View is a menu of the editor windows.
    QAction *item = menuItem(*windowOf(editor), QStringLiteral("mnuViewLivePreview"));
    Q_ASSERT(item);
    item->trigger();
    m_dock = m_program->frame.findChild<PreviewDock *>(QStringLiteral("dockLivePreview"));
    Q_ASSERT(m_dock);
    // The spy exists before the check below, so a load that finishes during the wait is still
    // counted.
    QSignalSpy loaded(m_dock->page(), &QWebEnginePage::loadFinished);
    // This waits up to 20 seconds unless the page already shows this editor's preview URL and a
    // load was recorded. A timeout is not a failure here; the test's own checks fail instead.
    if (m_dock->page()->url() != previewUrl(path(name), editor->slot()) || loaded.isEmpty())
        loaded.wait(20000);
    return *m_dock;
}

// The callback owns the answer through the shared pointer, so an answer that comes after the 5
// second wait writes into live memory. On a timeout the caller gets an empty QVariant, which makes
// the QTRY loops poll again.
QVariant tst_LivePreview::js(const QString &script)
{
    // A page whose process is gone answers late or never: the answer must
    // not land in a finished call's frame.
    auto answer = std::make_shared<std::optional<QVariant>>();
    m_dock->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    // qWaitFor spins the event loop, which is how the engine's callback is delivered.
    QTest::qWaitFor([&] { return answer->has_value(); }, 5000);
    return answer->value_or(QVariant());
}

QPoint tst_LivePreview::centreOf(const QString &selector)
{
    // This takes the centre of the element's first client rectangle, in viewport coordinates. For
    // example, left 10 and width 41 give x 30.5, which qRound makes 31. The selector is placed
    // inside single quotes in the script, so it must not contain one.
    const QJsonObject rect = QJsonDocument::fromJson(
        js(QStringLiteral("var r = document.querySelector('%1').getClientRects()[0];"
                          "JSON.stringify({x: r.left + r.width / 2, y: r.top + r.height / 2})")
               .arg(selector))
            .toString()
            .toUtf8()).object();
    return QPoint(qRound(rect.value(QStringLiteral("x")).toDouble()), qRound(rect.value(QStringLiteral("y")).toDouble()));
}

void tst_LivePreview::click(const QString &selector, Qt::KeyboardModifiers modifiers)
{
    // Events go to the view's focus proxy, the widget that takes input for the web view.
    QWidget *target = m_dock->view()->focusProxy();
    QVERIFY(target);
    const QPoint at = centreOf(selector);
    // A move, then a press and a release at the same point with the same modifiers, so the page
    // sees one whole click.
    QTest::mouseMove(target, at);
    QTest::mousePress(target, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(target, Qt::LeftButton, modifiers, at);
}

void tst_LivePreview::showsPageWithItsFolderFiles()
{
    preview(QStringLiteral("site/index.html"));
    // The title and the image may arrive after loadFinished, so each is polled for up to 10
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("First"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.getElementById('near').naturalWidth")).toInt(), 1, 10000);
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('top')).color")).toString(),
             QStringLiteral("rgb(1, 2, 3)"));
    // Outside the page's folder, by ".." or by file:, nothing loads.
    QCOMPARE(js(QStringLiteral("document.getElementById('far').complete && document.getElementById('file').complete"))
                 .toBool(),
             true);
    QCOMPARE(js(QStringLiteral("document.getElementById('far').naturalWidth")).toInt(), 0);
    QCOMPARE(js(QStringLiteral("document.getElementById('file').naturalWidth")).toInt(), 0);
}

void tst_LivePreview::refreshesAfterTypingPausesKeepingScroll()
{
    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    // The page is scrolled first, so the check at the end shows the refresh put the position back.
    js(QStringLiteral("window.scrollTo(0, 900)"));
    QTRY_COMPARE(js(QStringLiteral("window.scrollY")).toInt(), 900);
    TextBox *box = m_program->editor()->Text1;
    // This selects exactly the five letters of "First", so the typed word replaces it.
    box->setSelStart(int(box->Text().indexOf(QStringLiteral("First"))));
    box->setSelLength(5);
    QSignalSpy loaded(dock.page(), &QWebEnginePage::loadFinished);
    QTest::keyClicks(box, QStringLiteral("Second"));
    // Nothing is served while the keys come; the page follows after the pause.
    QCOMPARE(loaded.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Second"), 10000);
    QTRY_COMPARE(loaded.size(), 1);
    // Within a pixel: the engine may round the restored position.
    QTRY_VERIFY(qAbs(js(QStringLiteral("window.scrollY")).toDouble() - 900) <= 1);
}

void tst_LivePreview::refreshesWhenUsedStyleSheetIsEdited()
{
    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    QTRY_COMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('top')).color")).toString(),
                 QStringLiteral("rgb(1, 2, 3)"));
    // The style sheet is changed in its editor and never saved.
    Editor *css = ShowFileEditor(m_program->frame, path(QStringLiteral("site/css/style.css")));
    QVERIFY(css);
    css->Text1->setSelStart(0);
    css->Text1->setSelLength(int(css->Text1->Text().size()));
    css->Text1->setSelText(QStringLiteral("h1 { color: rgb(4, 5, 6); }\n"));
    // Unsaved: what the editor holds is what the page gets.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("getComputedStyle(document.getElementById('top')).color")).toString(),
                              QStringLiteral("rgb(4, 5, 6)"), 10000);
    // The style sheet's editor is active, but the page stays.
    QCOMPARE(dock.page()->url().path(), QDir::cleanPath(path(QStringLiteral("site/index.html"))));
}

void tst_LivePreview::followsActiveHtmlEditorOnly()
{
    write(QStringLiteral("site/two.html"), "<title>Two</title>");
    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    // Activating a second HTML editor moves the preview to it. Activating the style sheet's editor
    // after that leaves the preview slot and the title unchanged.
    Editor *two = ShowFileEditor(m_program->frame, path(QStringLiteral("site/two.html")));
    QVERIFY(two);
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Two"), 10000);
    QCOMPARE(dock.previewedSlot(), two->slot());
    ShowFileEditor(m_program->frame, path(QStringLiteral("site/css/style.css")));
    QCOMPARE(dock.previewedSlot(), two->slot());
    QCOMPARE(js(QStringLiteral("document.title")).toString(), QStringLiteral("Two"));
}

void tst_LivePreview::untitledPageHasNoBase()
{
    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    Editor *untitled = m_program->frame.OpenNewEditor();
    QVERIFY(untitled);
    // The language is set so the dock takes the untitled text as a page, and followActiveEditor
    // makes it pick up the new active editor.
    untitled->Text1->setLanguage(DocumentLanguage::Html);
    untitled->Text1->setSelText(QStringLiteral("<title>Untitled page</title><img id=i src=\"")
                                + QDir::cleanPath(path(QStringLiteral("site/dot.png"))) + QStringLiteral("\">"));
    dock.followActiveEditor();
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Untitled page"), 10000);
    // The image is complete but has no width: an absolute path from an untitled page loads nothing
    // from the disk.
    QTRY_VERIFY(js(QStringLiteral("document.getElementById('i').complete")).toBool());
    QCOMPARE(js(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 0);
}

void tst_LivePreview::linksGoToDesktopBrowser()
{
    // The page cannot go elsewhere on its own.
    write(QStringLiteral("site/away.html"),
          "<script>location.href = 'https://example.org/away';"
          "setTimeout(function () { document.title = 'stayed'; }, 100);</script>");
    preview(QStringLiteral("site/away.html"));
    // The title changes to 'stayed' after 100 ms only if the page was kept from leaving. The empty
    // openedUrls shows that the blocked navigation was not handed to the desktop either.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("stayed"), 10000);
    QVERIFY(m_program->ui.openedUrls.isEmpty());

    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    const QUrl shown = dock.page()->url();
    click(QStringLiteral("#out"), Qt::NoModifier);
    // Both clicked links end up in ui.openedUrls, in order; the local one is a file URL that keeps
    // its fragment.
    QTRY_COMPARE(m_program->ui.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
    click(QStringLiteral("#local"), Qt::NoModifier);
    QUrl local = QUrl::fromLocalFile(QDir::cleanPath(path(QStringLiteral("site/other.html"))));
    local.setFragment(QStringLiteral("s"));
    QTRY_COMPARE(m_program->ui.openedUrls.size(), 2);
    QCOMPARE(m_program->ui.openedUrls.last(), local);
    // A jump within the page stays in it.
    click(QStringLiteral("#jump"), Qt::NoModifier);
    QTRY_VERIFY(js(QStringLiteral("window.scrollY")).toInt() > 0);
    QCOMPARE(m_program->ui.openedUrls.size(), 2);
    // The fragment is dropped before comparing, since the jump may add #end to the page's URL.
    QCOMPARE(dock.page()->url().adjusted(QUrl::RemoveFragment), shown);
}

void tst_LivePreview::ctrlClickPutsCaretOnStartTag()
{
    preview(QStringLiteral("site/index.html"));
    Editor *editor = m_program->editor();
    const QString text = editor->Text1->Text();
    // The caret starts at 0, so each Ctrl+click must move it to where that element's start tag
    // begins.
    editor->Text1->setSelStart(0);
    click(QStringLiteral("#para"), Qt::ControlModifier);
    QTRY_COMPARE(editor->Text1->SelStart(), int(text.indexOf(QStringLiteral("<p id=para>"))));
    click(QStringLiteral("#top"), Qt::ControlModifier);
    QTRY_COMPARE(editor->Text1->SelStart(), int(text.indexOf(QStringLiteral("<h1"))));
    QVERIFY(m_program->ui.openedUrls.isEmpty());
}

void tst_LivePreview::renderCrashLeavesEditorRunning()
{
    PreviewDock &dock = preview(QStringLiteral("site/index.html"));
    const qint64 pid = dock.page()->renderProcessPid();
    QVERIFY(pid > 0);
    auto *stopped = dock.findChild<QLabel *>(QStringLiteral("lblPreviewStopped"));
    QVERIFY(!stopped->isVisible());
    // kill returns 0 once SIGKILL has been sent to the page's render process.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopped->isVisible(), 10000);
    QCOMPARE(stopped->text(), QStringLiteral("The preview stopped"));
    // The editor goes on taking keys.
    TextBox *box = m_program->editor()->Text1;
    box->setSelStart(0);
    QTest::keyClicks(box, QStringLiteral("<!-- a -->"));
    QVERIFY(box->Text().startsWith(QStringLiteral("<!-- a -->")));
    // Reload hides the label at once. The page then gets up to 20 seconds to come back in a new
    // render process.
    dock.findChild<QPushButton *>(QStringLiteral("cmdPreviewReload"))->click();
    QVERIFY(!stopped->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("First"), 20000);
}

void tst_LivePreview::phpPageRunsTypedText()
{
    // A missing php fails the test rather than skipping it.
    if (PhpServer::phpProgram().isEmpty())
        QFAIL("php is not on PATH: scripts/install-deps.sh installs php-cli");
    write(QStringLiteral("site/part.php"), "<?php $who = 'included';");
    write(QStringLiteral("site/page.php"), "<?php include 'part.php'; ?><title><?php echo 'Saved ' . $who; ?></title>");
    PreviewDock &dock = preview(QStringLiteral("site/page.php"));
    // page.php includes part.php from the disk. The title joins the included value with the
    // editor's text, and the typed change below shows the unsaved text is what runs.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Saved included"), 20000);
    QCOMPARE(dock.page()->url().host(), QStringLiteral("127.0.0.1"));
    TextBox *box = m_program->editor()->Text1;
    box->setSelStart(int(box->Text().indexOf(QStringLiteral("Saved"))));
    box->setSelLength(5);
    QTest::keyClicks(box, QStringLiteral("Typed"));
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Typed included"), 10000);

    // The server goes with the editor.
    const qint64 server = dock.phpServer()->processId();
    QVERIFY(server > 0);
    m_program.reset();
    // Signal 0 sends nothing and only asks whether the process exists; -1 means the server ended
    // when the program was destroyed.
    QCOMPARE(::kill(pid_t(server), 0), -1);
}

void tst_LivePreview::phpPageWithoutPhpShowsStaticParts()
{
    const QByteArray path = qgetenv("PATH");
    // PATH is set to a folder with no php while the preview starts, and restored right after, so
    // only this start sees it missing.
    qputenv("PATH", m_dir->path().toLocal8Bit());
    write(QStringLiteral("site/page.php"), "<title>Static <?php echo 'x'; ?>part</title>");
    PreviewDock &dock = preview(QStringLiteral("site/page.php"));
    qputenv("PATH", path);
    // Without PHP the PHP block is dropped and the rest shown: "Static " followed by "part".
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.title")).toString(), QStringLiteral("Static part"), 10000);
    auto *note = dock.findChild<QLabel *>(QStringLiteral("lblPreviewNote"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("PHP is not installed: the page shows without running its PHP."));
}

// The scheme is registered before the application exists, as the program does.
int main(int argc, char **argv)
{
    // The config and state homes are set before the application and the program exist, so nothing
    // they write reaches the user's own folders. Both temporary folders live until main returns.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    registerPreviewScheme();
    QApplication app(argc, argv);
    tst_LivePreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepreview.moc"

/*
 * Tests what the preview may serve from disk. initTestCase builds one tree of files and symbolic
 * links in the shared temporary folder. Each resolves row asks resolvePreviewFile for a path with
 * the page folder as a root, plus the site folder when withSite is set, and expects either a
 * canonical path with no error or an empty path with an error. mimeTypes checks the content type
 * chosen from a file name.
 */
#include "core/preview/PreviewFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What the preview's page may read from the disk: files under its folder or
// the site, never what ".." or a symbolic link reaches outside them.
class tst_PreviewFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolves_data();
    void resolves();
    void mimeTypes_data();
    void mimeTypes();

private:
    // Lives as long as the test object, so the tree made once in initTestCase serves every row.
    QTemporaryDir m_dir;
};

// <dir>/site/page/index.html, page/img/a.png, site/shared.css,
// <dir>/secret.txt, page/out -> ../../secret.txt, page/in -> ../shared.css,
// page/outdir -> <dir>
void tst_PreviewFiles::initTestCase()
{
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("site/page/img")));
    for (const char *name : {"site/page/index.html", "site/page/img/a.png", "site/shared.css", "secret.txt"}) {
        QFile file(root.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Relative link targets resolve from the link's folder: site/page/out leads to
    // <dir>/secret.txt.
    QVERIFY(QFile::link(QStringLiteral("../../secret.txt"), root.filePath(QStringLiteral("site/page/out"))));
    QVERIFY(QFile::link(QStringLiteral("../shared.css"), root.filePath(QStringLiteral("site/page/in"))));
    // An absolute link to the temporary folder itself, so paths through it reach files outside
    // both roots.
    QVERIFY(QFile::link(m_dir.path(), root.filePath(QStringLiteral("site/page/outdir"))));
}

void tst_PreviewFiles::resolves_data()
{
    QTest::addColumn<QString>("request"); // relative to the temporary folder
    QTest::addColumn<bool>("withSite");
    QTest::addColumn<QString>("served"); // relative; "" when refused

    QTest::newRow("beside the page") << "site/page/index.html" << false << "site/page/index.html";
    QTest::newRow("below the page") << "site/page/img/a.png" << false << "site/page/img/a.png";
    QTest::newRow("site file without a site") << "site/shared.css" << false << "";
    QTest::newRow("site file with the site") << "site/shared.css" << true << "site/shared.css";
    // A path that still contains ".." is refused even though it names an allowed file.
    QTest::newRow("dot-dot kept in the path") << "site/page/../page/index.html" << true << "";
    QTest::newRow("outside every root") << "secret.txt" << true << "";
    QTest::newRow("link out of the roots") << "site/page/out" << true << "";
    QTest::newRow("link to a folder out of the roots") << "site/page/outdir/secret.txt" << true << "";
    // An allowed link is served as its target's canonical path, not the link's own path.
    QTest::newRow("link within the site") << "site/page/in" << true << "site/shared.css";
    QTest::newRow("link within the site, no site") << "site/page/in" << false << "";
    QTest::newRow("missing") << "site/page/none.css" << true << "";
    QTest::newRow("a folder") << "site/page/img" << true << "";
    // "site/pagex" begins with the text of the root "site/page" but is not inside it.
    QTest::newRow("root's name as a prefix") << "site/pagex/a" << false << "";
}

void tst_PreviewFiles::resolves()
{
    QFETCH(QString, request);
    QFETCH(bool, withSite);
    QFETCH(QString, served);

    const QDir root(m_dir.path());
    // The page folder always comes first; the site folder is added only for withSite rows.
    QStringList roots{root.filePath(QStringLiteral("site/page"))};
    if (withSite)
        roots << root.filePath(QStringLiteral("site"));
    const PreviewFile file = resolvePreviewFile(m_dir.path() + u'/' + request, roots);
    if (served.isEmpty()) {
        QVERIFY(file.path.isEmpty());
        QVERIFY(!file.error.isEmpty());
    } else {
        // Compared with the canonical path, so links in the temporary folder's own path are
        // resolved on both sides.
        QCOMPARE(file.path, QFileInfo(root.filePath(served)).canonicalFilePath());
        QVERIFY(file.error.isEmpty());
    }
}

void tst_PreviewFiles::mimeTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");

    // The extension is upper case here, so the match must ignore case.
    QTest::newRow("css") << "a.CSS" << QByteArray("text/css");
    QTest::newRow("js") << "a.js" << QByteArray("text/javascript");
    // PHP pages are served as HTML.
    QTest::newRow("php page") << "a.php" << QByteArray("text/html");
    QTest::newRow("png") << "a.png" << QByteArray("image/png");
    QTest::newRow("svg") << "a.svg" << QByteArray("image/svg+xml");
    QTest::newRow("unknown") << "a.qqqzz" << QByteArray("application/octet-stream");
}

void tst_PreviewFiles::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    QCOMPARE(previewMimeType(name), type);
}

QTEST_APPLESS_MAIN(tst_PreviewFiles)
#include "tst_previewfiles.moc"

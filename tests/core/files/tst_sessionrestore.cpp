/*
 * Tests three steps of keeping a session across exit and start. sessionToKeep builds a Session
 * from the open documents, the site folder, the tabbed flag and the frame geometry. planRestore
 * checks each saved path through a caller-given existence function. It returns the kept session
 * together with the paths that are gone. goneFilesMessage turns that gone list into the text shown
 * to the user. Each test takes its rows from a matching _data slot.
 */
#include "core/files/SessionRestore.h"

#include <QtTest>

// What exit keeps of the open documents, and what a start brings back.
class tst_SessionRestore : public QObject
{
    Q_OBJECT

private slots:
    void keptDocuments_data();
    void keptDocuments();
    void goneFilesAreLeftOut_data();
    void goneFilesAreLeftOut();
    void goneFilesMessage_data();
    void goneFilesMessage();
};

namespace {

OpenDocument open(const QString &path, bool active = false, DocumentEncoding encoding = {})
{
    OpenDocument document;
    document.path = path;
    document.active = active;
    document.encoding = encoding;
    document.caret = 7;
    document.firstVisibleLine = 3;
    document.foldedLines = {1, 9};
    document.window = {QRect(5, 6, 300, 200), false};
    return document;
}

} // namespace

void tst_SessionRestore::keptDocuments_data()
{
    QTest::addColumn<QList<OpenDocument>>("documents");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("active");

    // The active column is an index into the kept list, and -1 when nothing is kept.
    QTest::newRow("none") << QList<OpenDocument>{} << QStringList{} << -1;
    // The untitled documents at 0 and 2 are dropped, so the active /b moves from index 3 to index
    // 1.
    QTest::newRow("untitled left out, active follows")
        << QList<OpenDocument>{open({}), open("/a"), open({}), open("/b", true)} << QStringList{"/a", "/b"} << 1;
    // When the active document is untitled, the last kept one becomes active: index 1 here, not
    // -1.
    QTest::newRow("active untitled: the last kept is active")
        << QList<OpenDocument>{open("/a"), open("/b"), open({}, true)} << QStringList{"/a", "/b"} << 1;
    QTest::newRow("only untitled") << QList<OpenDocument>{open({}, true)} << QStringList{} << -1;
}

void tst_SessionRestore::keptDocuments()
{
    QFETCH(QList<OpenDocument>, documents);
    QFETCH(QStringList, paths);
    QFETCH(int, active);
    const SessionWindow frame{QRect(1, 2, 800, 600), true};
    // The folder, the tabbed flag and the frame go into the session as given; the checks below
    // compare them one by one.
    const Session session = sessionToKeep(QStringLiteral("/site"), documents, true, frame);
    QStringList kept;
    for (const SessionDocument &document : session.documents) {
        kept << document.path;
        QCOMPARE(document.caret, 7);
        QCOMPARE(document.firstVisibleLine, 3);
        QCOMPARE(document.foldedLines, (QList<int>{1, 9}));
        QCOMPARE(document.window.geometry, QRect(5, 6, 300, 200));
    }
    QCOMPARE(kept, paths);
    QCOMPARE(session.activeDocument, active);
    QCOMPARE(session.folder, QStringLiteral("/site"));
    QVERIFY(session.tabbed);
    QCOMPARE(session.frame, frame);
}

void tst_SessionRestore::goneFilesAreLeftOut_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("active");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("keptActive");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("folder");

    // existing lists the paths the stub below reports as present; the session always holds
    // /site/a, /site/b and /site/c, and active indexes into those three.
    const QStringList all{"/site", "/site/a", "/site/b", "/site/c"};
    QTest::newRow("all there") << all << 2 << QStringList{"/site/a", "/site/b", "/site/c"} << 2 << QStringList{}
                               << "/site";
    // Dropping /site/a before the active /site/c shifts the active index from 2 to 1.
    QTest::newRow("one before the active gone")
        << QStringList{"/site", "/site/b", "/site/c"} << 2 << QStringList{"/site/b", "/site/c"} << 1
        << QStringList{"/site/a"} << "/site";
    // When the active document itself is gone the index becomes -1; it does not move to a
    // neighbour.
    QTest::newRow("active gone") << QStringList{"/site", "/site/a", "/site/c"} << 1
                                 << QStringList{"/site/a", "/site/c"} << -1 << QStringList{"/site/b"} << "/site";
    // A gone folder is listed first, then the gone files in session order, and the kept folder
    // becomes empty; the active /site/b moves from index 1 to 0.
    QTest::newRow("folder and files gone, in order")
        << QStringList{"/site/b"} << 1 << QStringList{"/site/b"} << 0
        << QStringList{"/site", "/site/a", "/site/c"} << "";
}

void tst_SessionRestore::goneFilesAreLeftOut()
{
    QFETCH(QStringList, existing);
    QFETCH(int, active);
    QFETCH(QStringList, kept);
    QFETCH(int, keptActive);
    QFETCH(QStringList, gone);
    QFETCH(QString, folder);

    Session session;
    session.folder = QStringLiteral("/site");
    for (const char *path : {"/site/a", "/site/b", "/site/c"}) {
        SessionDocument document;
        document.path = QLatin1String(path);
        // A caret other than the default shows that the kept documents keep their other fields.
        document.caret = 4;
        session.documents << document;
    }
    session.activeDocument = active;
    session.tabbed = true;

    // The lambda is the only existence check, so the test never touches the disk.
    const RestorePlan plan = planRestore(session, [&existing](const QString &path) { return existing.contains(path); });
    QStringList paths;
    for (const SessionDocument &document : plan.session.documents) {
        paths << document.path;
        QCOMPARE(document.caret, 4);
    }
    QCOMPARE(paths, kept);
    QCOMPARE(plan.session.activeDocument, keptActive);
    QCOMPARE(plan.gone, gone);
    QCOMPARE(plan.session.folder, folder);
    QVERIFY(plan.session.tabbed);
}

void tst_SessionRestore::goneFilesMessage_data()
{
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing gone") << QStringList{} << QString();
    // One path gets a sentence of its own naming it.
    QTest::newRow("one") << QStringList{"/site/a.html"}
                         << QStringLiteral("/site/a.html of the last session is gone; it was left out.");
    // Several paths give their count and then each path on its own line after CRLF; blanks inside
    // a path stay as they are.
    QTest::newRow("several, each named") << QStringList{"/site", "/x/b.css", "/x/c d.js"}
                                         << QStringLiteral("These 3 files and folders of the last session are gone; "
                                                           "they were left out:\r\n/site\r\n/x/b.css\r\n/x/c d.js");
}

void tst_SessionRestore::goneFilesMessage()
{
    QFETCH(QStringList, gone);
    QFETCH(QString, message);
    QCOMPARE(::goneFilesMessage(gone), message);
}

QTEST_GUILESS_MAIN(tst_SessionRestore)
#include "tst_sessionrestore.moc"

/*
 * Drives the problems dock and its ProblemList model. Markup errors in open documents show as dock
 * rows, read back by rows() as "file:line:column severity message", and in the text box as a
 * margin marker and a squiggle message. The tests cover UTF-16 columns, re-checking once edits
 * pause, captions for Untitled documents and removal on close. They also cover activation moving
 * the caret, per-source replacement in the model and the cut at ProblemsDock::kShownProblems. init
 * removes the settings file before each test.
 */
#include "commands/files/FileCommands.h"
#include "commands/problems/ProblemList.h"
#include "commands/problems/ProblemsDock.h"
#include "core/files/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/ProblemMarks.h"
#include "textbox/TextBox.h"

#include <QTemporaryDir>
#include <QTreeView>

namespace {

ProblemsDock *dockOf(const TestProgram &p)
{
    return p.frame.findChild<ProblemsDock *>(QStringLiteral("problemsDock"));
}

// "file:line:column severity message", each row as the dock shows it.
QStringList rows(const ProblemsDock &dock)
{
    // This walks the top-level rows of the dock view's model and reads the five columns by their
    // ProblemList names.
    QStringList texts;
    const QAbstractItemModel *model = dock.view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        texts << QStringLiteral("%1:%2:%3 %4 %5")
                     .arg(cell(ProblemList::FileColumn), cell(ProblemList::LineColumn), cell(ProblemList::ColumnColumn),
                          cell(ProblemList::SeverityColumn), cell(ProblemList::MessageColumn));
    }
    return texts;
}

bool hasMarker(const TextBox &box, int line)
{
    // SCI_MARKERGET returns the marker bitmask of a 0-based line, and any set bit counts. The
    // const_cast is needed because SendScintilla is not const.
    return const_cast<TextBox &>(box).SendScintilla(QsciScintillaBase::SCI_MARKERGET, line - 1) != 0;
}

} // namespace

class tst_Problems : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore().fileName()); }
    void listsAndMarksOpenDocuments();
    void followsEditsAndClosing();
    void activationGoesToThePlace();
    void sourcesKeepTheirOwnEntries();
    void manyProblemsAreCut();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void tst_Problems::listsAndMarksOpenDocuments()
{
    TestProgram p;
    // The é before the stray end tag: the column counts UTF-16 units.
    const QString page = writeFile(path(QStringLiteral("page.html")),
                                   "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n"
                                   "\t\xc3\xa9<p>x</foo>\n</body></html>\n");
    const QString data = writeFile(path(QStringLiteral("data.xml")), "<r>\n<a></b>\n</r>\n");
    Editor *pageEditor = LoadFileIntoNewEditor(p.frame, page);
    Editor *dataEditor = LoadFileIntoNewEditor(p.frame, data);
    QVERIFY(pageEditor && dataEditor);
    QAction *item = menuItem(*windowOf(dataEditor), QStringLiteral("mnuViewProblems"));
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    item->trigger();
    ProblemsDock *dock = dockOf(p);
    QVERIFY(dock && dock->isVisible());
    // Checking runs after the documents load, so the count is polled. The rows are compared as a
    // set because their order across documents is not checked.
    QTRY_COMPARE(rows(*dock).size(), 2);
    const QStringList listed = rows(*dock);
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()),
             QSet<QString>({"page.html:4:7 warning discarding unexpected </foo>",
                            "data.xml:2:8 error Opening and ending tag mismatch: a line 2 and b"}));

    // Marked in the text: a margin symbol on the line, the message where
    // the squiggle lies, nothing elsewhere.
    TextBox &box = *pageEditor->Text1;
    QVERIFY(hasMarker(box, 4));
    QVERIFY(!hasMarker(box, 3));
    const int stray = int(box.Text().indexOf(QStringLiteral("</foo>")));
    // stray + 2 falls inside "</foo>", and stray - 1 is the x before it, which has no message.
    QCOMPARE(ProblemMarks::of(box).messagesAt(stray + 2), QStringLiteral("discarding unexpected </foo>"));
    QCOMPARE(ProblemMarks::of(box).messagesAt(stray - 1), QString());
    QVERIFY(hasMarker(*dataEditor->Text1, 2));
}

void tst_Problems::followsEditsAndClosing()
{
    TestProgram p;
    const QString data = writeFile(path(QStringLiteral("edit.xml")), "<r>\n<a></b>\n</r>\n");
    Editor *editor = LoadFileIntoNewEditor(p.frame, data);
    QVERIFY(editor);
    ProblemsDock &dock = showProblems(p.frame);
    QTRY_COMPARE(rows(dock).size(), 1);

    // A fix typed in clears the entry and the marks once typing pauses.
    editor->Text1->setText(QStringLiteral("<r>\n<a></a>\n</r>\n"));
    QTRY_COMPARE(rows(dock), QStringList());
    QVERIFY(!hasMarker(*editor->Text1, 2));
    QCOMPARE(ProblemMarks::of(*editor->Text1).problems(), QList<Problem>());

    // Texts that follow each other quickly: only the last one's problems show.
    editor->Text1->setText(QStringLiteral("<r>\n<a>\n"));
    editor->Text1->setText(QStringLiteral("<r>\n\n\n<c></d>\n</r>\n"));
    QTRY_COMPARE(rows(dock), QStringList({"edit.xml:4:8 error Opening and ending tag mismatch: c line 4 and d"}));

    // An Untitled document is named by its caption.
    Editor *untitled = p.frame.OpenNewEditor();
    untitled->Text1->setText(QStringLiteral("<?xml version=\"1.0\"?>\n<r>"));
    QTRY_COMPARE(rows(dock).size(), 2);
    QVERIFY2(rows(dock).last().startsWith(untitled->Caption() + QStringLiteral(":2:")), qPrintable(rows(dock).last()));

    // Closing a document takes its entries away.
    editor->unload();
    QTRY_COMPARE(rows(dock).size(), 1);
    QVERIFY(rows(dock).first().startsWith(untitled->Caption()));
}

void tst_Problems::activationGoesToThePlace()
{
    TestProgram p;
    // CR LF and a character outside the BMP before the place.
    const QString data = writeFile(path(QStringLiteral("go.xml")), "<r>\r\n<a>\xf0\x9d\x90\x80</b>\r\n</r>\r\n");
    const QString other = writeFile(path(QStringLiteral("other.xml")), "<r/>\n");
    Editor *target = LoadFileIntoNewEditor(p.frame, data);
    Editor *active = LoadFileIntoNewEditor(p.frame, other);
    QVERIFY(target && active);
    p.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.frame));
    ProblemsDock &dock = showProblems(p.frame);
    QTRY_COMPARE(rows(dock), QStringList({"go.xml:2:10 error Opening and ending tag mismatch: a line 2 and b"}));
    QCOMPARE(p.frame.ActiveForm(), windowOf(active));

    // Emitting activated for row 0 stands in for a double-click or Enter on the row.
    emit dock.view()->activated(dock.view()->model()->index(0, ProblemList::MessageColumn));
    QCOMPARE(p.frame.ActiveForm(), windowOf(target));
    // Line 2 starts at 5; column 10 is one past "</b>".
    QCOMPARE(target->Text1->SelStart(), 5 + 9);
    QCOMPARE(target->Text1->SelLength(), 0);
}

void tst_Problems::sourcesKeepTheirOwnEntries()
{
    // No dock or parent is needed. setProblems takes a source, a document slot, a name and the
    // problems.
    ProblemList list(nullptr);
    const Problem checked{Problem::Error, QStringLiteral("/s/a.xml"), 1, 1, QStringLiteral("checked"), QStringLiteral("xml")};
    const Problem served{Problem::Warning, QStringLiteral("/s/a.xml"), 2, 3, QStringLiteral("served"), QStringLiteral("lsp")};
    const Problem other{Problem::Info, QStringLiteral("/s/b.xml"), 1, 1, QStringLiteral("other"), QStringLiteral("xml")};
    list.setProblems(QStringLiteral("checks"), 1, QString(), {checked});
    list.setProblems(QStringLiteral("checks"), 2, QString(), {other});
    list.setProblems(QStringLiteral("server"), 1, QString(), {served});
    // A document's entries stay together.
    QCOMPARE(list.problemsOf(1), QList<Problem>({checked, served}));
    QCOMPARE(list.slotAt(2), 2);
    // A new list from one source replaces only its own entries.
    list.setProblems(QStringLiteral("checks"), 1, QString(), {});
    QCOMPARE(list.problemsOf(1), QList<Problem>({served}));
    QCOMPARE(list.rowCount(), 2);
    list.removeDocument(1);
    QCOMPARE(list.problemsOf(1), QList<Problem>());
    QCOMPARE(list.rowCount(), 1);
}

void tst_Problems::manyProblemsAreCut()
{
    TestProgram p;
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n";
    for (qsizetype i = 0; i <= ProblemsDock::kShownProblems; ++i)
        page += "<p>x</foo></p>\n";
    Editor *editor = LoadFileIntoNewEditor(p.frame, writeFile(path(QStringLiteral("many.html")), page + "</body></html>\n"));
    QVERIFY(editor);
    ProblemsDock &dock = showProblems(p.frame);
    QTRY_COMPARE(rows(dock).size(), ProblemsDock::kShownProblems + 1);
    QCOMPARE(rows(dock).at(ProblemsDock::kShownProblems - 1),
             QStringLiteral("many.html:%1:5 warning discarding unexpected </foo>").arg(ProblemsDock::kShownProblems + 3));
    QCOMPARE(rows(dock).last(), QStringLiteral("many.html:%1:5 info Only the first %2 problems of %3 are listed; quillet check lists them all.")
                                    .arg(ProblemsDock::kShownProblems + 3)
                                    .arg(ProblemsDock::kShownProblems)
                                    .arg(ProblemsDock::kShownProblems + 1));
    // The cut applies only to the dock: the text box still holds every problem.
    QCOMPARE(ProblemMarks::of(*editor->Text1).problems().size(), ProblemsDock::kShownProblems + 1);
}

QUILLET_GUI_TEST_MAIN(tst_Problems)
#include "tst_problems.moc"

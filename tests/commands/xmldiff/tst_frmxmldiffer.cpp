/*
 * Tests the XML differ dialog: its layout in twips, picking files through queued file-dialog
 * answers, when the compare button is enabled, and the node-existence comparison that writes its
 * report to a DiffLog.txt editor. The local Program adds helpers to TestProgram: differ() calls
 * ShowXmlDiffer and returns the dialog found under the frame, pick() queues a path and clicks Set
 * XML File 1 or 2, and editors() finds visible MDI editors by caption. The fixture files are
 * written once into a temporary directory in initTestCase and are shared by every test, while
 * tests needing other files write them under their own names. Each test starts from a fresh
 * Program.
 */
#include "commands/xmldiff/frmXMLDiffer.h"
#include "commands/xmldiff/XMLDiffer.h"
#include "core/xmldiff/NodeExistence.h"
#include "core/xmldiff/XmlLoadMessage.h"
#include "frame/frmMDI.h"
#include "frame/frmNotePad.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct Program : TestProgram
{
    frmXMLDiffer &differ()
    {
        ShowXmlDiffer(frame);
        // Because ShowXmlDiffer runs on every call, each use of differ() also brings the dialog
        // up; showsTopLevelModelessDialog checks that a repeated call returns the same dialog.
        return *loaded();
    }

    // The dialog while it is loaded.
    frmXMLDiffer *loaded() const { return frame.findChild<frmXMLDiffer *>(); }

    // Picks `path` with Set XML File 1 or 2; an empty path cancels.
    void pick(int n, const QString &path)
    {
        // The answer is queued before the click, so it is ready when the button asks for a file.
        ui.fileAnswers.enqueue(path);
        (n == 1 ? differ().Command1 : differ().Command2)->click();
    }

    QList<frmNotePad *> editors(const QString &caption) const
    {
        QList<frmNotePad *> found;
        for (QMdiSubWindow *window : area()->subWindowList()) {
            auto *editor = qobject_cast<frmNotePad *>(window->widget());
            // Only visible editors count, and the caption must match exactly; picks matches
            // against old().toUpper().
            if (editor && editor->isVisible() && editor->Caption() == caption)
                found << editor;
        }
        return found;
    }

    // Reads the Modified flag from the frame's per-editor states, indexed by the editor's slot.
    bool modified(frmNotePad *editor) { return frame.gEditorStates()[editor->slot()].Modified; }
};

QByteArray report(int index, const QByteArray &name)
{
    // One log entry is two CR LF lines, index and then node name: report(2, "c") gives "child
    // 2\r\nc\r\n".
    return "child " + QByteArray::number(index) + "\r\n" + name + "\r\n";
}

} // namespace

class TestFrmXmlDiffer : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run; every fixture and extra file lives in it.
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &content)
    {
        return writeFile(m_dir.filePath(name), content);
    }

    QString old() const { return m_dir.filePath(QStringLiteral("old.xml")); }
    QString changed() const { return m_dir.filePath(QStringLiteral("new.xml")); }
    QString same() const { return m_dir.filePath(QStringLiteral("same.xml")); }
    QString broken() const { return m_dir.filePath(QStringLiteral("broken.xml")); }

private slots:
    void initTestCase()
    {
        // old.xml's element children are b, a comment and c; the logs name b as child 0 and c as
        // child 2.
        write(QStringLiteral("old.xml"), "<r>\n  <b id='1' name='n'/>\n  <!-- c -->\n  <c x='1'/>\n</r>\n");
        // With id ignored, b differs in name ('n' to 'm') and c in x ('1' to '2'), so the default
        // comparison reports both, and ignoring name as well leaves only c.
        write(QStringLiteral("new.xml"), "<r><c x='2'/><b id='2' name='m'/><!-- c --></r>");
        // Against old.xml nothing is reported: only the ignored id, the order and the comment's
        // text differ.
        write(QStringLiteral("same.xml"), "<r><c x='1'/><!-- other --><b id='9' name='n'/></r>");
        write(QStringLiteral("broken.xml"), "<r>\n  <b>\n</r>\n");
    }

    void showsTopLevelModelessDialog()
    {
        Program p;
        ShowXmlDiffer(p.frame);
        QPointer<frmXMLDiffer> dialog = p.loaded();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isWindow());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(),
                 QStringLiteral("VOZ Uzuzav adi ZEV - by the Quillet developers, Tarnwick Software"));
        // The dialog is a window of its own and is not hosted in any MDI subwindow.
        for (QMdiSubWindow *window : p.area()->subWindowList())
            QVERIFY(window->widget() != dialog);
        // The design's 2445 twips and the full comparison's strip below.
        QCOMPARE(dialog->size(), QSize(twipsToPixels(7515, dialog), twipsToPixels(3195, dialog)));
        // The frame and its editors stay usable.
        QVERIFY(p.frame.OpenNewEditor());
        // After an editor opens, showing the dialog again gives the same object, which the
        // QPointer also shows was not destroyed.
        ShowXmlDiffer(p.frame);
        QCOMPARE(p.loaded(), dialog);
    }

    void designControls_data()
    {
        // Each row gives a control's object name, its expected text, its rect in twips as left,
        // top, width and height, and whether it starts enabled.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Command1") << "Command1" << "Set XML File &1" << QRect(120, 120, 1455, 375) << true;
        QTest::newRow("frmXMLFileA") << "frmXMLFileA" << "<= set here the file to diff against"
                                     << QRect(1680, 240, 5535, 255) << true;
        QTest::newRow("Command2") << "Command2" << "Set XML File &2" << QRect(120, 600, 1455, 375) << true;
        QTest::newRow("frmXMLFileB") << "frmXMLFileB" << "<= set here the newer file" << QRect(1680, 720, 5535, 255)
                                     << true;
        QTest::newRow("Label1") << "Label1" << "Attributes to ignore for diffing, separated by ; - NO SPACES ALLOWED"
                                << QRect(120, 1200, 7215, 255) << true;
        QTest::newRow("Text1") << "Text1" << "id;objid" << QRect(120, 1440, 7215, 285) << true;
        // The compare button and the full-comparison options start disabled.
        QTest::newRow("Command3") << "Command3" << "&Compare Existence of Nodes" << QRect(120, 1920, 7215, 375)
                                  << false;
        QTest::newRow("chkFull") << "chkFull" << "&Full comparison" << QRect(120, 2415, 2775, 285) << true;
        QTest::newRow("lblKeys") << "lblKeys" << "&Keys:" << QRect(3000, 2445, 735, 255) << false;
        QTest::newRow("txtKeys") << "txtKeys" << "" << QRect(3780, 2415, 3555, 285) << false;
        QTest::newRow("chkWhitespace") << "chkWhitespace" << "Ignore &whitespace" << QRect(120, 2760, 1755, 285)
                                       << false;
        QTest::newRow("chkComments") << "chkComments" << "Ignore co&mments" << QRect(1920, 2760, 1755, 285) << false;
        QTest::newRow("chkPis") << "chkPis" << "Ignore &PIs" << QRect(3720, 2760, 1755, 285) << false;
        QTest::newRow("chkPrefixes") << "chkPrefixes" << "Ignore p&refixes" << QRect(5520, 2760, 1815, 285)
                                     << false;
    }

    void designControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        QFETCH(bool, enabled);
        Program p;
        frmXMLDiffer &dialog = p.differ();
        auto *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        // Every control sits directly on the dialog, not inside a nested container.
        QCOMPARE(control->parentWidget(), &dialog);
        QCOMPARE(control->geometry(), twipsRect(twips.left(), twips.top(), twips.width(), twips.height(), &dialog));
        QCOMPARE(control->isEnabled(), enabled);
        // The text is read according to the control's type: button, check box, label, or else line
        // edit.
        if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), text);
        else if (auto *check = qobject_cast<QCheckBox *>(control))
            QCOMPARE(check->text(), text);
        else if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), text);
        else
            QCOMPARE(qobject_cast<QLineEdit *>(control)->text(), text);
    }

    void closeBoxUnloads()
    {
        Program p;
        p.pick(1, old());
        p.differ().Text1->setText(QStringLiteral("name"));
        // Closing through the close box is accepted.
        QVERIFY(p.differ().close());
        // QTRY_VERIFY keeps processing events until the dialog is gone, which allows for a
        // deletion that happens later.
        QTRY_VERIFY(!p.loaded());
        frmXMLDiffer &again = p.differ();
        // The reloaded dialog shows the design defaults; neither the picked path nor the edited
        // ignore list carries over.
        QCOMPARE(again.frmXMLFileA->text(), QStringLiteral("<= set here the file to diff against"));
        QCOMPARE(again.Text1->text(), QStringLiteral("id;objid"));
        QVERIFY(!again.Command3->isEnabled());
    }

    void picks_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("Set XML File 1") << 1;
        QTest::newRow("Set XML File 2") << 2;
    }

    void picks()
    {
        QFETCH(int, n);
        Program p;
        const int before = p.editorCount();
        p.pick(n, old());
        frmXMLDiffer &dialog = p.differ();
        QCOMPARE((n == 1 ? dialog.frmXMLFileA : dialog.frmXMLFileB)->text(), old());
        QCOMPARE((n == 1 ? dialog.frmXMLFileB : dialog.frmXMLFileA)->text(),
                 n == 1 ? QStringLiteral("<= set here the newer file")
                        : QStringLiteral("<= set here the file to diff against"));
        // Exactly one file dialog is opened, with the XML filter and no preset file name.
        QCOMPARE(p.ui.fileDialogs.size(), 1);
        QCOMPARE(p.ui.fileDialogs[0].before.Filter, kXmlFilter);
        QCOMPARE(p.ui.fileDialogs[0].before.FileName, QString());
        // The file opened in an editor too, and the dialog is shown again.
        QCOMPARE(p.editorCount(), before + 1);
        // The picked file also opens in exactly one editor, whose caption is the upper-cased path.
        QCOMPARE(p.editors(old().toUpper()).size(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(p.ui.messages.isEmpty());
    }

    void cancelBlanksTheLabel()
    {
        Program p;
        p.pick(1, old());
        p.pick(1, QString());
        // Cancelling blanks the label instead of keeping the earlier path.
        QCOMPARE(p.differ().frmXMLFileA->text(), QString());
        p.pick(2, QString());
        QCOMPARE(p.differ().frmXMLFileB->text(), QString());
        // With both labels blank the compare button stays disabled.
        QVERIFY(!p.differ().Command3->isEnabled());
    }

    void tooLargeFileStillComparable()
    {
        Program p;
        const QString large = write(QStringLiteral("large.xml"),
                                    "<r>" + QByteArray("<b x='1'/>").repeated(7000) + "<c/></r>");
        const int before = p.editorCount();
        p.pick(1, large);
        QCOMPARE(p.ui.messages.size(), 1);
        QCOMPARE(p.ui.messages[0].prompt, QStringLiteral("The file is too large to open."));
        // No editor is opened for the large file, but its label still holds the path.
        QCOMPARE(p.editorCount(), before);
        QCOMPARE(p.differ().frmXMLFileA->text(), large);
        p.pick(2, old());
        QVERIFY(p.differ().Command3->isEnabled());
        p.differ().Command3->click();
        QCOMPARE(p.editors(QStringLiteral("DiffLog.txt")).size(), 1);
        QByteArray log;
        // Every child of large.xml is reported: the b elements as children 0 to 6999 and c as
        // child 7000.
        for (int i = 0; i < 7000; ++i)
            log += report(i, "b");
        QCOMPARE(p.frame.ActiveForm()->Text1->Text(), QString::fromLatin1(log + report(7000, "c")));
    }

    void compareButtonFollowsLabels_data()
    {
        QTest::addColumn<QString>("path1");
        QTest::addColumn<QString>("path2");
        QTest::addColumn<bool>("enabled");
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        // The button is enabled only when both labels name existing files; the same file twice is
        // allowed, while a missing file, a cancelled pick or a folder disable it.
        QTest::newRow("two existing files") << old() << changed() << true;
        QTest::newRow("the same file twice") << old() << old() << true;
        QTest::newRow("file 2 missing") << old() << missing << false;
        QTest::newRow("file 1 missing") << missing << old() << false;
        QTest::newRow("file 2 cancelled") << old() << QString() << false;
        QTest::newRow("file 1 is a folder") << m_dir.path() << old() << false;
    }

    void compareButtonFollowsLabels()
    {
        QFETCH(QString, path1);
        QFETCH(QString, path2);
        QFETCH(bool, enabled);
        Program p;
        p.pick(1, path1);
        // With only file 1 picked the button is off, whatever path1 is.
        QVERIFY(!p.differ().Command3->isEnabled());
        p.pick(2, path2);
        QCOMPARE(p.differ().Command3->isEnabled(), enabled);
    }

    void compareButtonNoticesRemovedFile()
    {
        Program p;
        const QString path = write(QStringLiteral("transient.xml"), "<r/>");
        p.pick(1, old());
        p.pick(2, path);
        QVERIFY(p.differ().Command3->isEnabled());
        QVERIFY(QFile::remove(path));
        // The button follows the file's existence after the pick, so removing it disables the
        // button and writing it again re-enables it; QTRY waits for the dialog to notice.
        QTRY_VERIFY(!p.differ().Command3->isEnabled());
        write(QStringLiteral("transient.xml"), "<r/>");
        QTRY_VERIFY(p.differ().Command3->isEnabled());
    }

    void compareOpensOneLogPerComparison()
    {
        Program p;
        p.pick(1, old());
        p.pick(2, changed());
        // The expected report for old.xml against new.xml with the default ignore list.
        const QString log = QString::fromLatin1(report(0, "b") + report(2, "c"));

        p.differ().Command3->click();
        QList<frmNotePad *> logs = p.editors(QStringLiteral("DiffLog.txt"));
        QCOMPARE(logs.size(), 1);
        frmNotePad *first = logs[0];
        QCOMPARE(p.frame.ActiveForm(), first);
        QCOMPARE(first->Text1->Text(), log);
        // The log opens as the active editor, marked modified.
        QVERIFY(p.modified(first));

        p.differ().Text1->setText(QStringLiteral("id;objid;name"));
        // Ignoring name as well leaves only c, and the second comparison opens a second log
        // instead of reusing the first.
        p.differ().Command3->click();
        logs = p.editors(QStringLiteral("DiffLog.txt"));
        QCOMPARE(logs.size(), 2);
        // The first log keeps its earlier report.
        QCOMPARE(first->Text1->Text(), log);
        QCOMPARE(p.frame.ActiveForm()->Text1->Text(), QString::fromLatin1(report(2, "c")));
        QVERIFY(p.ui.messages.isEmpty());
        // The paths stay for further comparisons.
        QCOMPARE(p.differ().frmXMLFileA->text(), old());
        QCOMPARE(p.differ().frmXMLFileB->text(), changed());
    }

    void nothingReportedLeavesLogEmptyAndUnmodified()
    {
        Program p;
        p.pick(1, old());
        p.pick(2, same());
        p.differ().Command3->click();
        frmNotePad *log = p.frame.ActiveForm();
        QCOMPARE(log->Caption(), QStringLiteral("DiffLog.txt"));
        // An empty report leaves an empty log that is not marked modified.
        QCOMPARE(log->Text1->Text(), QString());
        QVERIFY(!p.modified(log));
    }

    void loadFailureGivesMessageAndNoLog_data()
    {
        QTest::addColumn<QString>("path1");
        QTest::addColumn<QString>("path2");
        QTest::addColumn<QString>("prompt");
        // The message has a header, the path, a blank line, the reason and then the place, all
        // joined with CR LF.
        const QString notWellFormed = QStringLiteral(
            "The XML file could not be loaded:\r\n%1\r\n\r\n"
            "The file is not well-formed XML: Opening and ending tag mismatch: b line 2 and r.\r\n"
            "Line 3, column 5.");
        QTest::newRow("file 1 not well-formed") << broken() << old() << notWellFormed.arg(broken());
        QTest::newRow("file 2 not well-formed") << old() << broken() << notWellFormed.arg(broken());
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        QTest::newRow("file 2 missing")
            << old() << missing
            << QStringLiteral("The XML file could not be loaded:\r\n%1\r\n\r\n"
                              "The file cannot be opened: No such file or directory.")
                   .arg(missing);
        // The label's placeholder text, taken as a path, cannot be opened.
        QTest::newRow("design text as a path")
            << QStringLiteral("<= set here the file to diff against") << old()
            << QStringLiteral("The XML file could not be loaded:\r\n<= set here the file to diff against\r\n\r\n"
                              "The file cannot be opened: No such file or directory.");
    }

    void loadFailureMessagePlaces_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("end");
        // A column of 0 drops the column, and a line of 0 drops the place line altogether.
        QTest::newRow("line and column") << 3 << 5 << "Reason.\r\nLine 3, column 5.";
        QTest::newRow("column past what libxml2 counts") << 1 << 0 << "Reason.\r\nLine 1.";
        QTest::newRow("no place") << 0 << 0 << "Reason.";
    }

    void loadFailureMessagePlaces()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, end);
        const QString message = loadFailureMessage(XmlLoadError{QStringLiteral("/tmp/a.xml"), QStringLiteral("Reason."),
                                                                line, column});
        QCOMPARE(message, QStringLiteral("The XML file could not be loaded:\r\n/tmp/a.xml\r\n\r\n") + end);
    }

    void loadFailureGivesMessageAndNoLog()
    {
        QFETCH(QString, path1);
        QFETCH(QString, path2);
        QFETCH(QString, prompt);
        Program p;
        p.differ();
        const int before = p.editorCount();
        // Calling CompareNodeExistence directly bypasses the button, so paths it would refuse
        // (missing files, the placeholder text) still reach the loader.
        CompareNodeExistence(p.frame, path1, path2, IgnoreList::defaultText());
        QCOMPARE(p.ui.messages.size(), 1);
        QCOMPARE(p.ui.messages[0].prompt, prompt);
        QCOMPARE(p.ui.messages[0].style, 48);
        QCOMPARE(p.ui.messages[0].title, QString());
        // A failed load opens no editor at all, log or otherwise.
        QCOMPARE(p.editorCount(), before);
        QVERIFY(p.editors(QStringLiteral("DiffLog.txt")).isEmpty());
    }

    void brokenFileThroughTheDialog()
    {
        Program p;
        p.pick(1, old());
        // A broken file exists, so the button is enabled and the failure appears only when the
        // comparison runs.
        p.pick(2, broken());
        const int before = p.editorCount();
        p.differ().Command3->click();
        QCOMPARE(p.ui.messages.size(), 1);
        QVERIFY(p.ui.messages[0].prompt.contains(broken()));
        QCOMPARE(p.editorCount(), before);
    }

    void busyCursorDuringComparison()
    {
        Program p;
        // Clearing first keeps only the pointer changes made by the comparison.
        p.ui.pointerChanges.clear();
        CompareNodeExistence(p.frame, old(), changed(), IgnoreList::defaultText());
        // The hourglass comes first and the default pointer is restored afterwards, in that order.
        QCOMPARE(p.ui.pointerChanges, (QList<int>{MousePointer::Hourglass, MousePointer::Default}));
    }
};

QUILLET_GUI_TEST_MAIN(TestFrmXmlDiffer)
#include "tst_frmxmldiffer.moc"

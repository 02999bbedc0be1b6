/*
 * Tests the full comparison mode of the XML differ dialog. The Full comparison check box switches
 * the compare button's text and enables its options, and the comparison fills a FullDiffDock tree
 * instead of opening a log editor. Program drives the dialog as a user would: compareFully picks
 * both files, checks Full comparison, empties the ignore list and sets the keys before clicking
 * Compare. Activating a difference row puts each file's caret on the node's line, either tiled
 * side by side or, in tabbed view, with file 2 in front. The fixture files are written once in
 * initTestCase.
 */
#include "commands/xmldiff/FullDiffDock.h"
#include "commands/xmldiff/XMLDiffer.h"
#include "commands/xmldiff/frmXMLDiffer.h"
#include "core/xmldiff/FullDiff.h"
#include "core/xmldiff/XmlLoadMessage.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "textbox/TextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

struct Program : TestProgram
{
    frmXMLDiffer &differ()
    {
        ShowXmlDiffer(frame);
        return *frame.findChild<frmXMLDiffer *>();
    }

    void pick(int n, const QString &path)
    {
        ui.fileAnswers.enqueue(path);
        (n == 1 ? differ().Command1 : differ().Command2)->click();
    }

    // Picks the two files and runs the full comparison with `keys`.
    void compareFully(const QString &path1, const QString &path2, const QString &keys)
    {
        pick(1, path1);
        pick(2, path2);
        differ().chkFull->setChecked(true);
        // Emptying the ignore list means that no attribute is ignored unless a test sets one.
        differ().Text1->clear();
        differ().txtKeys->setText(keys);
        differ().Command3->click();
    }

    FullDiffDock *dock() const { return frame.findChild<FullDiffDock *>(); }

    Editor *editorOf(const QString &path) const
    {
        // Linear search by FilePath; nullptr when no open editor holds the path.
        for (Editor *editor : frame.openEditors()) {
            if (editor->FilePath == path)
                return editor;
        }
        return nullptr;
    }

    void activate(int row)
    {
        QTreeWidget *list = dock()->lstDifferences;
        list->setCurrentItem(list->topLevelItem(row));
        // Enter on the current item activates it.
        QTest::keyClick(list, Qt::Key_Enter);
    }
};

int caretLine(Editor *editor)
{
    int line = -1;
    int index = -1;
    editor->Text1->getCursorPosition(&line, &index);
    return line + 1;
}

QMdiSubWindow *subWindowOf(Editor *editor)
{
    // The editor's window sits inside a QMdiSubWindow, whose geometry the tiling sets;
    // qobject_cast yields null for any other parent.
    return qobject_cast<QMdiSubWindow *>(windowOf(editor)->parentWidget());
}

} // namespace

class TestFullComparison : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_old;
    QString m_new;
    QString m_broken;

private slots:
    void initTestCase()
    {
        m_old = writeFile(m_dir.filePath(QStringLiteral("old.xml")), "<r>\n<x id='1' t='a'/>\n<x id='2'/>\n</r>\n");
        m_new = writeFile(m_dir.filePath(QStringLiteral("new.xml")),
                          "<r>\n<x id='2'/>\n\n\n<x t='b' id='1'/>\n</r>\n");
        m_broken = writeFile(m_dir.filePath(QStringLiteral("broken.xml")), "<r>\n<x>\n</r>\n");
    }

    void modeSwitchesTheCompareButton()
    {
        Program p;
        frmXMLDiffer &dialog = p.differ();
        QVERIFY(!dialog.chkFull->isChecked());
        QVERIFY(!dialog.txtKeys->isEnabled());
        const QList<QWidget *> options{dialog.txtKeys, dialog.chkWhitespace, dialog.chkComments, dialog.chkPis,
                                       dialog.chkPrefixes};
        // The options are disabled until Full comparison is checked, and disabled again when it is
        // cleared.
        dialog.chkFull->setChecked(true);
        QCOMPARE(dialog.Command3->text(), QStringLiteral("&Compare Fully, Both Ways"));
        for (QWidget *option : options)
            QVERIFY2(option->isEnabled(), qPrintable(option->objectName()));
        dialog.chkFull->setChecked(false);
        QCOMPARE(dialog.Command3->text(), QStringLiteral("&Compare Existence of Nodes"));
        for (QWidget *option : options)
            QVERIFY2(!option->isEnabled(), qPrintable(option->objectName()));
    }

    void fullComparisonFillsTheDock()
    {
        Program p;
        p.compareFully(m_old, m_new, QStringLiteral("id"));
        FullDiffDock *dock = p.dock();
        QVERIFY(dock);
        QVERIFY(dock->isVisible());
        QVERIFY(p.ui.messages.isEmpty());
        // No log editor: the dock holds the result.
        for (Editor *editor : p.frame.openEditors())
            QVERIFY(editor->Caption() != QStringLiteral("DiffLog.txt"));
        QTreeWidget *list = dock->lstDifferences;
        QCOMPARE(list->topLevelItemCount(), 2);
        const QStringList moved{"moved", "element", "/r/x[@id='1']", "2", "/r/x[@id='1']", "5", ""};
        const QStringList changed{"changed", "attribute", "/r/x[@id='1']/@t", "2", "/r/x[@id='1']/@t", "5",
                                  "\"a\" -> \"b\""};
        for (int column = 0; column < moved.size(); ++column) {
            QCOMPARE(list->topLevelItem(0)->text(column), moved[column]);
            QCOMPARE(list->topLevelItem(1)->text(column), changed[column]);
        }
        QCOMPARE(dock->lblSummary->text(), QStringLiteral("2 differences between %1 and %2").arg(m_old, m_new));

        // A second comparison replaces the rows in the same dock.
        p.differ().txtKeys->clear();
        p.differ().Text1->setText(QStringLiteral("id;t"));
        p.differ().Command3->click();
        QCOMPARE(p.frame.findChildren<FullDiffDock *>().size(), 1);
        // The same list object now holds no rows.
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(dock->lblSummary->text(), QStringLiteral("%1 and %2 are equal.").arg(m_old, m_new));
    }

    void optionsReachTheComparison_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("xml1");
        QTest::addColumn<QByteArray>("xml2");

        QTest::newRow("whitespace") << "chkWhitespace" << QByteArray("<r><p>a  b</p></r>")
                                    << QByteArray("<r><p> a b </p></r>");
        QTest::newRow("comments") << "chkComments" << QByteArray("<r><!--a--></r>") << QByteArray("<r/>");
        QTest::newRow("PIs") << "chkPis" << QByteArray("<r><?a b?></r>") << QByteArray("<r/>");
        QTest::newRow("prefixes") << "chkPrefixes" << QByteArray("<a:r xmlns:a='u'/>")
                                  << QByteArray("<b:r xmlns:b='u'/>");
    }

    // Each box makes a pair that differs only in what it ignores equal.
    void optionsReachTheComparison()
    {
        QFETCH(QString, box);
        QFETCH(QByteArray, xml1);
        QFETCH(QByteArray, xml2);
        const QString path1 = writeFile(m_dir.filePath(QStringLiteral("option1.xml")), xml1);
        const QString path2 = writeFile(m_dir.filePath(QStringLiteral("option2.xml")), xml2);
        Program p;
        p.compareFully(path1, path2, QString());
        // Without the option the prefix pair yields two differences and each of the other pairs
        // one.
        QCOMPARE(p.dock()->lstDifferences->topLevelItemCount(), box == u"chkPrefixes" ? 2 : 1);
        if (box != u"chkPrefixes")
            QCOMPARE(p.dock()->lblSummary->text(),
                     QStringLiteral("1 difference between %1 and %2").arg(path1, path2));
        p.differ().findChild<QCheckBox *>(box)->setChecked(true);
        p.differ().Command3->click();
        // Checking only that box makes the pair equal.
        QCOMPARE(p.dock()->lstDifferences->topLevelItemCount(), 0);
    }

    void activatingShowsBothSideBySide()
    {
        Program p;
        p.compareFully(m_old, m_new, QStringLiteral("id"));
        // This test runs in the non-tabbed view.
        QVERIFY(!p.frame.isTabbedView());
        p.activate(1);
        Editor *editor1 = p.editorOf(m_old);
        Editor *editor2 = p.editorOf(m_new);
        QVERIFY(editor1 && editor2);
        QCOMPARE(caretLine(editor1), 2);
        QCOMPARE(caretLine(editor2), 5);
        QCOMPARE(p.frame.ActiveForm(), windowOf(editor2));
        const QSize area = p.area()->viewport()->size();
        // The tiling gives file 1 the left half and file 2 the rest: a width of 801 splits into
        // 400 and 401.
        QCOMPARE(subWindowOf(editor1)->geometry(), QRect(0, 0, area.width() / 2, area.height()));
        QCOMPARE(subWindowOf(editor2)->geometry(),
                 QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));
    }

    void activatingWithTabsFrontsFileTwo()
    {
        Program p;
        p.compareFully(m_old, m_new, QStringLiteral("id"));
        p.frame.setTabbedView(true);
        p.activate(0);
        Editor *editor1 = p.editorOf(m_old);
        Editor *editor2 = p.editorOf(m_new);
        // In tabbed view file 2 is the active editor, and both carets are still placed.
        QCOMPARE(p.frame.ActiveForm(), windowOf(editor2));
        QCOMPARE(caretLine(editor1), 2);
        QCOMPARE(caretLine(editor2), 5);
    }

    void loadFailureGivesMessageAndKeepsTheDock()
    {
        Program p;
        p.compareFully(m_old, m_new, QStringLiteral("id"));
        p.pick(2, m_broken);
        p.differ().Command3->click();
        QCOMPARE(p.ui.messages.size(), 1);
        // The expected prompt comes from running compareXmlFull on the same files with empty
        // options.
        const FullDiffResult expected = compareXmlFull(m_old, m_broken, {});
        QCOMPARE(p.ui.messages[0].prompt, loadFailureMessage(expected.error));
        QCOMPARE(p.ui.messages[0].style, int(MsgBoxStyle::Exclamation));
        // The failed comparison leaves the dock's earlier two rows in place.
        QCOMPARE(p.dock()->lstDifferences->topLevelItemCount(), 2);
    }
};

QUILLET_GUI_TEST_MAIN(TestFullComparison)
#include "tst_fullcomparison.moc"

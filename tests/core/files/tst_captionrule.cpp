/*
 * Checks, row by row, the tab caption and tool tip derived from a window caption and the path the
 * user chose. A chosen path supplies both the tab's file name and the tool tip, and its own letter
 * case wins over the caption's. Untitled captions, with or without a slot suffix, get an empty
 * tool tip. A bare-name caption with no chosen path gets a tool tip inside the current folder.
 */
#include "core/files/CaptionRule.h"

#include <QDir>
#include <QtTest>

// What a tab shows beside the caption the window mode keeps.
class tst_CaptionRule : public QObject
{
    Q_OBJECT

private slots:
    void tabCaptionAndToolTip_data();
    void tabCaptionAndToolTip();
};

void tst_CaptionRule::tabCaptionAndToolTip_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("chosenPath");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("toolTip");
    // The caption's upper-case path loses to the chosen one, so the tab shows Main.css, not
    // Main.CSS.
    QTest::newRow("file keeps its letter case") << "/SITE/CSS/Main.CSS" << "/site/css/Main.css" << "Main.css"
                                                << "/site/css/Main.css";
    QTest::newRow("untitled") << "Untitled" << "" << "Untitled" << "";
    QTest::newRow("untitled with its slot") << "Untitled:2" << "" << "Untitled:2" << "";
    // A log captioned with a bare name is saved in the current folder.
    QTest::newRow("named log") << "DiffLog.txt" << "" << "DiffLog.txt" << QDir::current().filePath("DiffLog.txt");
    QTest::newRow("name with spaces") << "/TMP/A B.HTML" << "/tmp/a b.html" << "a b.html" << "/tmp/a b.html";
}

void tst_CaptionRule::tabCaptionAndToolTip()
{
    QFETCH(QString, caption);
    QFETCH(QString, chosenPath);
    QFETCH(QString, tab);
    QFETCH(QString, toolTip);
    // Both functions take the same pair, so each row checks that tab and tool tip agree on one
    // path.
    QCOMPARE(tabCaption(caption, chosenPath), tab);
    QCOMPARE(tabToolTip(caption, chosenPath), toolTip);
}

QTEST_GUILESS_MAIN(tst_CaptionRule)
#include "tst_captionrule.moc"

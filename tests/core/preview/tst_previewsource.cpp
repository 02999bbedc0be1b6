/*
 * Tests withSourcePositions, which adds an attribute named by kSourcePositionAttribute to tags,
 * holding each tag's start offset in the input. A regular expression finds the added attributes.
 * positionsNameTheirTags checks the offsets, checks that each offset points at a "<", and checks
 * that deleting the attributes gives back the input. islandsDropped passes true and expects PHP
 * and ASP islands removed, with each added attribute shown as " @offset" for short expected
 * strings.
 */
#include "core/preview/PreviewSource.h"

#include <QRegularExpression>
#include <QtTest>

// The source positions the preview adds to a page: each must name the start
// of the tag it sits in, in the text as typed, and the page must otherwise
// be unchanged.
class tst_PreviewSource : public QObject
{
    Q_OBJECT

private slots:
    void positionsNameTheirTags_data();
    void positionsNameTheirTags();
    void islandsDropped_data();
    void islandsDropped();
};

void tst_PreviewSource::positionsNameTheirTags_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QList<int>>("starts");

    QTest::newRow("plain") << "<p>a<b>x</b></p>" << QList<int>{0, 4};
    // The offsets count characters, with CR LF as two: "<html>" is 6 characters, the break brings
    // the total to 8, and "<p" starts at 16.
    QTest::newRow("CR LF counts two") << "<html>\r\n<body>\r\n<p class=a>x</p>" << QList<int>{0, 8, 16};
    QTest::newRow("attributes and self-closing") << "<img src='a b.png' alt=\"<p>\"/><br>" << QList<int>{0, 30};
    // Text inside script is not scanned for tags, so only the script tag and the <i> at 34 get
    // positions.
    QTest::newRow("script text holds no tags") << "<script>if (a<b) x='<p>';</script><i>" << QList<int>{0, 34};
    QTest::newRow("comment holds no tags") << "<!-- <p> --><em>x</em>" << QList<int>{12};
    QTest::newRow("PHP island is no tag") << "<p><?php echo '<b>'; ?></p><a href=\"<?= $u ?>\">" << QList<int>{0, 27};
    // A tag whose name is built by PHP gets no position; only the <p> at 18 does.
    QTest::newRow("name made by PHP is left alone") << "<h<?= $n ?>>x</h1><p>" << QList<int>{18};
    // "é" is one UTF-16 unit and the emoji two, so <p> starts at offset 3.
    QTest::newRow("non-ASCII before tags") << QStringLiteral("\u00e9\U0001F600<p>") << QList<int>{3};
    QTest::newRow("svg") << "<svg><circle r=1 /></svg>" << QList<int>{0, 5};
    QTest::newRow("unterminated tag") << "<p>x<div" << QList<int>{0, 4};
}

void tst_PreviewSource::positionsNameTheirTags()
{
    QFETCH(QString, html);
    QFETCH(QList<int>, starts);

    const QString served = withSourcePositions(html);
    const QString name = QString::fromUtf16(kSourcePositionAttribute);
    // Matches each added attribute: a space, the name, then a quoted decimal offset.
    const QRegularExpression added(QStringLiteral(" %1=\"(\\d+)\"").arg(name));
    QList<int> found;
    for (const QRegularExpressionMatch &match : added.globalMatch(served))
        found << match.captured(1).toInt();
    QCOMPARE(found, starts);
    for (int start : starts)
        QCOMPARE(html.at(start), QLatin1Char('<'));
    QString restored = served;
    // Deleting every added attribute must give back the input exactly, so nothing else was
    // changed.
    restored.remove(added);
    QCOMPARE(restored, html);
}

void tst_PreviewSource::islandsDropped_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("served");

    QTest::newRow("in text") << "<title>A <?php echo 1; ?>B</title>" << "<title @0>A B</title>";
    // Offsets still count the dropped island: "<?= $y ?>" spans 8 to 16, so the second <p> is at
    // 17.
    QTest::newRow("between tags") << "<p>x</p><?= $y ?><p>z" << "<p @0>x</p><p @17>z";
    QTest::newRow("in an attribute") << "<a href=\"<?= $u ?>\" id=k>" << "<a @0 href=\"\" id=k>";
    // "<script>var a = <?= 1 ?>;</script>" is 34 characters, so <b> keeps offset 34 in the input.
    QTest::newRow("in a script") << "<script>var a = <?= 1 ?>;</script><b>" << "<script @0>var a = ;</script><b @34>";
    // An island with no end drops everything from its start to the end of the text.
    QTest::newRow("unclosed at the end") << "<p>x<?php echo 1;" << "<p @0>x";
    QTest::newRow("ASP") << "<i><% x %></i>" << "<i @0></i>";
}

void tst_PreviewSource::islandsDropped()
{
    QFETCH(QString, html);
    QFETCH(QString, served);
    const QString name = QString::fromUtf16(kSourcePositionAttribute);
    QString shown = withSourcePositions(html, true);
    shown.replace(QRegularExpression(QStringLiteral(" %1=\"(\\d+)\"").arg(name)), QStringLiteral(" @\\1"));
    QCOMPARE(shown, served);
}

QTEST_APPLESS_MAIN(tst_PreviewSource)
#include "tst_previewsource.moc"

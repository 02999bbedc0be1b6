#include "core/files/UsageOrder.h"

#include <QtTest>

// Ctrl+Tab's order: most recently used first, a walk fixed while Ctrl is held.
class tst_UsageOrder : public QObject
{
    Q_OBJECT

private slots:
    void walks_data();
    void walks();
};

namespace {

// Opens slots 1..4 in turn (4 is in front), then plays `script`: 'n' a step
// to an older document (Ctrl+Tab), 'p' a step back (Ctrl+Shift+Tab), each
// activating what it reached; 'r' releases Ctrl; a digit activates or, after
// 'x', closes that slot. Returns the slots reached, then the order.
QList<int> play(const QString &script, QList<int> &order)
{
    UsageOrder usage;
    for (int slot = 1; slot <= 4; ++slot)
        usage.activated(slot);
    QList<int> reached;
    bool close = false;
    for (const QChar c : script) {
        if (c == u'n' || c == u'p') {
            const int slot = usage.step(c == u'n' ? 1 : -1);
            reached << slot;
            if (slot)
                usage.activated(slot);
        } else if (c == u'r') {
            usage.endWalk();
        } else if (c == u'x') {
            close = true;
        } else {
            close ? usage.closed(c.digitValue()) : usage.activated(c.digitValue());
            close = false;
        }
    }
    order = usage.order();
    return reached;
}

} // namespace

void tst_UsageOrder::walks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("reached");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("one press goes to the one used before") << "nr" << QList<int>{3} << QList<int>{3, 4, 2, 1};
    QTest::newRow("two single presses come back") << "nrnr" << QList<int>{3, 4} << QList<int>{4, 3, 2, 1};
    QTest::newRow("held, each press goes further back") << "nnnr" << QList<int>{3, 2, 1} << QList<int>{1, 4, 3, 2};
    QTest::newRow("held past the oldest wraps to the newest") << "nnnn" << QList<int>{3, 2, 1, 4}
                                                               << QList<int>{4, 3, 2, 1};
    QTest::newRow("shift goes back the other way") << "nnpr" << QList<int>{3, 2, 3} << QList<int>{3, 4, 2, 1};
    QTest::newRow("shift first goes to the oldest") << "pr" << QList<int>{1} << QList<int>{1, 4, 3, 2};
    QTest::newRow("a click brings a document forward") << "2nr" << QList<int>{4} << QList<int>{4, 2, 3, 1};
    QTest::newRow("closed during a walk is skipped") << "nx2nr" << QList<int>{3, 1} << QList<int>{1, 4, 3};
    QTest::newRow("closed before the walk's place") << "nnx3pr" << QList<int>{3, 2, 4} << QList<int>{4, 2, 1};
    QTest::newRow("a lone document goes nowhere") << "x1x2x3nr" << QList<int>{0} << QList<int>{4};
}

void tst_UsageOrder::walks()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, reached);
    QFETCH(QList<int>, order);
    QList<int> actualOrder;
    QCOMPARE(play(script, actualOrder), reached);
    QCOMPARE(actualOrder, order);
}

QTEST_GUILESS_MAIN(tst_UsageOrder)
#include "tst_usageorder.moc"

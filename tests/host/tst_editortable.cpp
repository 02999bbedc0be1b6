/*
 * Tests the table of editor slots. The table starts with slot 1 open. AllocateEditorSlot hands out
 * the lowest closed slot and clears its flags. The table grows by one only when every slot is
 * open, and allocation returns 0 once MaxSlots slots are all open.
 */
#include "host/EditorTable.h"

#include <QtTest>

class tst_EditorTable : public QObject
{
    Q_OBJECT

private slots:
    void startsWithSlotOne();
    void reusesLowestClosedSlot();
    void reuseClearsFlags();
    void growsOnlyWhenEverySlotIsOpen();
    void fullTableHandsOutNothing();
};

void tst_EditorTable::startsWithSlotOne()
{
    EditorTable table;
    QCOMPARE(table.count(), 1);
    QVERIFY(!table[1].Closed);
    QVERIFY(!table[1].Modified);
    QVERIFY(table.AnyEditorOpen());
}

void tst_EditorTable::reusesLowestClosedSlot()
{
    EditorTable table;
    QCOMPARE(table.AllocateEditorSlot(), 2);
    QCOMPARE(table.AllocateEditorSlot(), 3);
    table[3].Closed = true;
    table[2].Closed = true;
    // Slots are reused lowest first, not in the order they were closed.
    QCOMPARE(table.AllocateEditorSlot(), 2);
    QCOMPARE(table.AllocateEditorSlot(), 3);
    QCOMPARE(table.count(), 3);
}

void tst_EditorTable::reuseClearsFlags()
{
    EditorTable table;
    table[1].Modified = true;
    table[1].Closed = true;
    QVERIFY(!table.AnyEditorOpen());
    QCOMPARE(table.AllocateEditorSlot(), 1);
    QVERIFY(!table[1].Modified);
    QVERIFY(!table[1].Closed);
}

void tst_EditorTable::growsOnlyWhenEverySlotIsOpen()
{
    EditorTable table;
    table.AllocateEditorSlot();
    table[1].Closed = true;
    QCOMPARE(table.AllocateEditorSlot(), 1);
    // Reusing slot 1 does not grow the table, so the count stays 2 until the next allocation.
    QCOMPARE(table.count(), 2);
    QCOMPARE(table.AllocateEditorSlot(), 3);
}

void tst_EditorTable::fullTableHandsOutNothing()
{
    EditorTable table;
    while (table.count() < EditorTable::MaxSlots)
        table.AllocateEditorSlot();
    // A full table returns 0, which is never a slot, and does not grow.
    QCOMPARE(table.AllocateEditorSlot(), 0);
    QCOMPARE(table.count(), EditorTable::MaxSlots);
    table[500].Closed = true;
    // Closing any slot in a full table makes it available again.
    QCOMPARE(table.AllocateEditorSlot(), 500);
}

QTEST_GUILESS_MAIN(tst_EditorTable)
#include "tst_editortable.moc"

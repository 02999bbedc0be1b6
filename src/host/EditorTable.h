#pragma once

#include <QList>

// The state of one editor slot.
struct EditorState
{
    bool Closed = false;   // the slot's editor has been unloaded; the slot is free for reuse
    bool Modified = false; // the text changed since the editor was opened, loaded or saved
};

// Slot bookkeeping of the editor table. Slots are numbered from 1; the table
// only grows, one slot at a time, and closed slots are reused lowest first.
class EditorTable
{
public:
    // Slot numbers are 16-bit.
    static constexpr int MaxSlots = 32767;

    // Start-up: the table holds slot 1 only, both flags false.
    EditorTable();

    // N, the table's upper bound.
    int count() const { return int(gEditorStates.size()); }

    EditorState &operator[](int slot) { return gEditorStates[slot - 1]; }
    const EditorState &operator[](int slot) const { return gEditorStates[slot - 1]; }

    // Hands out the lowest closed slot, else grows the table. Returns 0 when
    // all MaxSlots slots are open.
    int AllocateEditorSlot();

    // True when at least one slot is open.
    bool AnyEditorOpen() const;

private:
    QList<EditorState> gEditorStates;
};

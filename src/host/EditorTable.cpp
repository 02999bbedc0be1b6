/*
 * Keeps each slot's flags in a list at index slot minus one, and reuses a closed slot before
 * growing the list.
 */
#include "host/EditorTable.h"

EditorTable::EditorTable()
    : gEditorStates(1)
{
}

int EditorTable::AllocateEditorSlot()
{
    const int n = count();
    for (int slot = 1; slot <= n; ++slot) {
        EditorState &state = (*this)[slot];
        if (state.Closed) {
            state = EditorState{};
            return slot;
        }
    }
    // No closed slot and a full table: 0 tells the caller no slot is free.
    if (n >= MaxSlots)
        return 0;
    gEditorStates.append(EditorState{});
    return n + 1;
}

bool EditorTable::AnyEditorOpen() const
{
    for (const EditorState &state : gEditorStates) {
        if (!state.Closed)
            return true;
    }
    return false;
}

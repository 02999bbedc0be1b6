#pragma once

#include <QList>

// The open documents, by slot, most recently used first, and Ctrl+Tab's
// walk through them. A walk takes the order as it stands at its first step
// and keeps it while Ctrl is held, so each press goes one document further
// back although every step activates (and so brings forward) a document;
// releasing Ctrl ends the walk, and the document reached is the most recent.
// A single Ctrl+Tab thus goes to the document used before, and a second one
// back again, as in Kate and VS Code.
class UsageOrder
{
public:
    // A document came to the front (opened or activated); during a walk it
    // is only the one reached so far, the others keep their places.
    void activated(int slot);
    void closed(int slot);
    const QList<int> &order() const { return m_order; }

    // One step of the walk: +1 to an older document, -1 back to a newer one,
    // wrapping around. Returns the slot to activate, 0 with no other document.
    int step(int direction);
    void endWalk();
    bool walking() const { return !m_walk.isEmpty(); }

private:
    QList<int> m_order;
    QList<int> m_walk; // the order at the walk's first step
    qsizetype m_position = 0;
    int m_reached = 0;
};

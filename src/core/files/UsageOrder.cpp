/*
 * Keeps slots in most-recently-used order and runs the Ctrl+Tab walk over a frozen copy of that
 * order, whose position is kept in step when documents close.
 */
#include "core/files/UsageOrder.h"

void UsageOrder::activated(int slot)
{
    if (walking()) {
        m_reached = slot;
        if (!m_order.contains(slot))
            m_order.prepend(slot);
        return;
    }
    m_order.removeAll(slot);
    m_order.prepend(slot);
}

void UsageOrder::endWalk()
{
    if (!walking())
        return;
    // The walk is cleared first, so that activated() takes its normal branch and moves the reached
    // slot to the front instead of only recording it.
    m_walk.clear();
    if (m_reached != 0 && m_order.contains(m_reached))
        activated(m_reached);
    m_reached = 0;
}

void UsageOrder::closed(int slot)
{
    m_order.removeAll(slot);
    if (m_reached == slot)
        m_reached = 0;
    if (const qsizetype index = m_walk.indexOf(slot); index >= 0) {
        m_walk.remove(index);
        if (index < m_position)
            --m_position;
    }
}

int UsageOrder::step(int direction)
{
    if (m_walk.isEmpty()) {
        m_walk = m_order;
        m_position = 0;
    }
    const qsizetype count = m_walk.size();
    if (count < 2)
        return 0;
    // Wraps both ways: at position 0 of 3 with -1, ((0 - 1) % 3 + 3) % 3 = 2, the last slot.
    m_position = ((m_position + direction) % count + count) % count;
    return m_walk[m_position];
}

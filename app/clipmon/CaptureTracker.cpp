/*
 * Tracks which history entry the clipboard content belongs to. A capture's entry moves from the
 * pending slot to the current slot only if the sequence number at end() equals the one given to
 * begin() and an entry was set. For example, begin(41), setEntry(7), end(42) leaves no current
 * entry.
 */
#include "clipmon/CaptureTracker.h"

void CaptureTracker::begin(uint32_t sequence)
{
    reset();
    // Clearing both slots first means the previous content's entry stops being current as soon as
    // a new capture starts.
    m_pending = {0, sequence, true};
}

void CaptureTracker::setEntry(uint64_t id)
{
    if (m_pending.valid)
        m_pending.entryId = id;
}

void CaptureTracker::end(uint32_t sequence)
{
    if (m_pending.valid && m_pending.sequence == sequence && m_pending.entryId != 0)
        m_current = {m_pending.entryId, m_pending.sequence, true};
    else
        m_current = Slot();
    m_pending = Slot();
}

void CaptureTracker::setCurrent(uint64_t id, uint32_t sequence)
{
    m_pending = Slot();
    m_current = {id, sequence, id != 0};
}

void CaptureTracker::forget(uint64_t id)
{
    if (m_current.valid && m_current.entryId == id)
        m_current = Slot();
    // The pending capture stays valid but loses its entry, so its end() makes nothing current.
    if (m_pending.valid && m_pending.entryId == id)
        m_pending.entryId = 0;
}

void CaptureTracker::reset()
{
    m_pending = Slot();
    m_current = Slot();
}

/*
 * Holds one pending full write-back after a plain-text paste. start takes the entry, each
 * attempt's result either keeps it waiting on the written sequence number or resets it, and
 * nextDelay gives a doubling back-off.
 */
#include "clipmon/PasteRetryState.h"

bool PasteRetryState::start(const std::shared_ptr<ClipboardEntry>& entry, uint32_t startFlag)
{
    if (m_entry || !entry)
        return false;
    m_entry = entry;
    m_pendingSequence = 0;
    m_delay = kFirstDelayMs;
    m_flag = startFlag != 0 ? 1 : 0;
    return true;
}

void PasteRetryState::reset()
{
    m_entry.reset();
    m_pendingSequence = 0;
    m_flag = 0;
    m_delay = kFirstDelayMs;
}

int PasteRetryState::nextDelay()
{
    // Returns the delay from before the doubling, so successive calls give 50, 100, 200, 400, 800
    // and then 1000 ms every time after.
    const int current = m_delay;
    if (m_delay < kLongestDelayMs)
        m_delay = m_delay * 2 < kLongestDelayMs ? m_delay * 2 : kLongestDelayMs;
    return current;
}

void PasteRetryState::updateAfterAttempt(const ClipWriteResult& result)
{
    if (!m_entry)
        return;
    // Only a write that produced a nonzero sequence number is kept; 0 stands for no pending write.
    if ((result.state == ClipWriteFull || result.state == ClipWritePartial) && result.written && result.sequence != 0)
        m_pendingSequence = result.sequence;
    else
        reset();
}

void PasteRetryState::updateAfterRetry(const ClipWriteResult& result)
{
    if (!m_entry || result.state == ClipWriteFailed)
        return;
    if (result.state == ClipWritePartial && result.written && result.sequence != 0)
        m_pendingSequence = result.sequence;
    else
        reset();
}

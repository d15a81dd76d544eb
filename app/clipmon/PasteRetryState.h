#pragma once

#include "clipmon/ClipWriteResult.h"

#include <cstdint>
#include <memory>

class ClipboardEntry;

// The full write-back that follows a plain-text paste: the entry to write,
// the sequence number the clipboard must still have (that of the last write
// of ours), the history-write flag and the delay of the next try.
class PasteRetryState
{
public:
    // Only while no entry is held and for an entry.
    bool start(const std::shared_ptr<ClipboardEntry>& entry, uint32_t startFlag);
    void reset();
    // The current delay; the next one doubles, up to 1000 ms.
    int nextDelay();
    // After the plain-text write: kept, with its sequence number, when it
    // was written; dropped otherwise.
    void updateAfterAttempt(const ClipWriteResult& result);
    // After a full write: a write in part keeps waiting on its own sequence
    // number; nothing written (ClipWriteFailed) leaves everything for another
    // try; anything else ends it.
    void updateAfterRetry(const ClipWriteResult& result);

    const std::shared_ptr<ClipboardEntry>& entry() const { return m_entry; }
    uint32_t pendingSequence() const { return m_pendingSequence; }
    uint32_t flag() const { return m_flag; }
    int delay() const { return m_delay; }

private:
    static constexpr int kFirstDelayMs = 50;
    static constexpr int kLongestDelayMs = 1000;

    std::shared_ptr<ClipboardEntry> m_entry;
    uint32_t m_pendingSequence = 0;
    uint32_t m_flag = 0;
    int m_delay = kFirstDelayMs;
};

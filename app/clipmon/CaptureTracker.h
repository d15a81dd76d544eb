#pragma once

#include <cstdint>

// Which history entry the clipboard content belongs to. The pending slot is
// filled while a capture runs; the current slot says that the content with
// its sequence number is that entry. The clear-last-on-reset check relies on
// it to remove an entry only when the emptying directly followed its copy.
class CaptureTracker
{
public:
    struct Slot
    {
        uint64_t entryId = 0;
        uint32_t sequence = 0;
        bool valid = false;
    };

    // A capture starts on the clipboard content with this sequence number.
    void begin(uint32_t sequence);
    // The capture made, promoted or refreshed this entry.
    void setEntry(uint64_t id);
    // The capture ended; the clipboard now has this sequence number. Only a
    // capture during which the clipboard did not change becomes current.
    void end(uint32_t sequence);
    void setCurrent(uint64_t id, uint32_t sequence);
    // The entry left the history.
    void forget(uint64_t id);
    void reset();

    const Slot& pending() const { return m_pending; }
    const Slot& current() const { return m_current; }

private:
    Slot m_pending;
    Slot m_current;
};

#pragma once

#include <cstdint>

// The clipboard sequence number at which text judged sensitive was left on
// the clipboard unrecorded (or written back from a sensitive entry); invalid
// when there is no such text.
struct SensitiveMark
{
    uint32_t sequence = 0;
    bool valid = false;
};

// The sequence numbers around one read of the clipboard, so that a verdict
// is tied to the content that was actually read.
struct SensitiveMarkTracker
{
    uint32_t openSequence = 0;
    uint32_t closeSequence = 0;
    bool closed = false;

    void reset() { *this = SensitiveMarkTracker(); }
    void begin(uint32_t sequence)
    {
        openSequence = sequence;
        closeSequence = sequence;
        closed = false;
    }
    void end(uint32_t sequence)
    {
        closeSequence = sequence;
        closed = true;
    }
};

// Valid, with the closing sequence number, when the text was judged
// sensitive and the tracker was closed.
inline SensitiveMark sensitiveMarkFrom(const SensitiveMarkTracker& tracker, bool sensitive)
{
    SensitiveMark mark;
    if (sensitive && tracker.closed) {
        mark.sequence = tracker.closeSequence;
        mark.valid = true;
    }
    return mark;
}

#pragma once

#include <cstdint>

// The outcome of one clipboard write.
enum ClipWriteState : uint32_t
{
    ClipWriteFailed = 0,
    ClipWriteFull = 1,
    ClipWritePartial = 2,
    ClipWriteChanged = 3,   // the clipboard no longer held the expected content, or another window owned it
};

struct ClipWriteResult
{
    uint32_t state = ClipWriteFailed;
    // The clipboard sequence number of the program's own write; 0 when the
    // owner window did not own the clipboard after it.
    uint32_t sequence = 0;
    // The clipboard was emptied and the items offered.
    bool written = false;
};

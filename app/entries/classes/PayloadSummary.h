#pragma once

#include <cstdint>

// The payload summary: what finalizeCapture computes from the main payload,
// what duplicate matching compares and what the view block of META keeps.
// ClipboardEntry derives from it, so the fields are the entry's own and
// keep their names wherever they are read; the group is copied as one (an
// EntryStateBackup) through ClipboardEntry::payloadSummary().
struct PayloadSummary
{
    // Byte size of the main payload; large above kLargePayloadBytes.
    int winnerBytes = 0;
    // UTF-8 characters of a text payload.
    int winnerChars = 0;
    // fnv1a64 of the payload.
    uint64_t winnerHash = 0;
    // The summary belongs to the current payload.
    bool hashValid = false;
    // The hash came from the entry folder and was not recomputed.
    bool hashUnverified = false;
};

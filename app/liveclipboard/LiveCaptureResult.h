#pragma once

#include "base/string/String.h"
#include "clipboard/PrivacyMarkerRecord.h"

#include <cstdint>
#include <memory>

class ClipboardEntry;

// What the live clipboard held, read without recording it.
enum LiveCaptureState : uint32_t
{
    LiveUnreadable = 0,   // could not be read, or changed during the read
    LiveEmpty = 1,
    LiveInHistory = 2,
    LiveNotRecorded = 3,
};

struct LiveCaptureResult
{
    LiveCaptureResult();
    ~LiveCaptureResult();
    LiveCaptureResult(const LiveCaptureResult&) = delete;
    LiveCaptureResult& operator=(const LiveCaptureResult&) = delete;

    // Back to the state before any read; the entry is deleted.
    void reset();

    uint32_t state = LiveUnreadable;
    // Built from the content (full mode, or probe mode for content that is
    // neither marked nor sensitive).
    std::unique_ptr<ClipboardEntry> entry;
    int historyIndex = -1;
    uint32_t sequence = 0;
    bool sensitive = false;
    bool sourceMarked = false;
    bool extraFormatsFailed = false;
    // Full mode: writing the entry back restores the clipboard completely.
    bool restorable = false;
    PrivacyMarkerRecord markers;
    String reason;
};

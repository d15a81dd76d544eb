/*
 * Defines the capture result's lifetime and its return to the unread state.
 */
#include "liveclipboard/LiveCaptureResult.h"

#include "entries/classes/ClipboardEntry.h"

// Defaulted here, where ClipboardEntry is a complete type, so the unique_ptr member can destroy
// it.
LiveCaptureResult::LiveCaptureResult() = default;
LiveCaptureResult::~LiveCaptureResult() = default;

void LiveCaptureResult::reset()
{
    state = LiveUnreadable;
    entry.reset();
    historyIndex = -1;
    sequence = 0;
    sensitive = false;
    sourceMarked = false;
    extraFormatsFailed = false;
    restorable = false;
    markers = PrivacyMarkerRecord();
    reason = "";
}

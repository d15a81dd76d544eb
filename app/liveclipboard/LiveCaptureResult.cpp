#include "liveclipboard/LiveCaptureResult.h"

#include "entries/classes/ClipboardEntry.h"

LiveCaptureResult::LiveCaptureResult() = default;
LiveCaptureResult::~LiveCaptureResult() = default;

void LiveCaptureResult::reset()
{
    state = LiveUnreadable;
    entry.reset();
    historyIndex = -1;
    sequence = 0;
    sensitive = 0;
    sourceMarked = 0;
    extraFormatsFailed = 0;
    restorable = 0;
    markers = PrivacyMarkerRecord();
    reason = "";
}

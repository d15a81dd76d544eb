#pragma once

#include "base/string/String.h"
#include "clipboard/SensitiveMark.h"
#include "liveclipboard/LiveCaptureResult.h"

#include <cstdint>

// What the monitor knows about why a clipboard change was not recorded.
struct NotRecordedContext
{
    bool monitoringOn = true;
    // The per-type switch of the result's entry type lets it be recorded.
    bool typeOn = true;
    SensitiveMark sensitiveMark;
    uint32_t declineSequence = 0;
    String declinePlugin;
    String declineReason;
};

// The reason of a LiveNotRecorded result, the first that applies:
// the source's marker, sensitive content, a plug-in's decline, monitoring
// paused, the type switched off, else that Quibo did not or cannot record
// it. Other states get no reason.
void fillNotRecordedReason(LiveCaptureResult& result, const NotRecordedContext& context);

// "Not recorded" with the reason on one line for LiveNotRecorded; ""
// otherwise.
String notRecordedStatusText(const LiveCaptureResult& result);

#pragma once

#include "clipboard/ClipboardFormatList.h"
#include "clipboard/LiveClipboardSource.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "liveclipboard/HistoryList.h"
#include "liveclipboard/LiveCaptureResult.h"

#include <windows.h>

#include <cstdint>

class ClipboardEntry;

// The most the other formats of one read may bring: a full-mode read of a
// larger clipboard is not restorable.
inline constexpr uint64_t kLiveExtraFormatsBudget = 0x4000000;

// Reads what the clipboard holds into result without recording it and
// looks it up in the history. Probe mode (full false) serves the popup's
// live row: marked or sensitive content is only fingerprinted. Full mode
// serves the backup before a write-back: it builds the entry of any content,
// reads every format and the markers' values, and says whether writing the
// entry back restores the clipboard completely.
// The markers are looked for by the given numbers; a number of 0 is never
// looked for.
void captureClipboard(LiveCaptureResult& result, LiveClipboardSource& source, const PrivacyMarkerFormats& formats,
                      bool full, const HistoryList& history);

// The same on the system clipboard opened for owner, with the registered
// marker formats: full mode with all four, probe mode without
// "CanUploadToCloudClipboard".
void readLiveClipboardFull(LiveCaptureResult& result, HWND owner, const HistoryList& history);
void probeLiveClipboard(LiveCaptureResult& result, HWND owner, const HistoryList& history);

// What reading an entry's other formats came to.
enum ExtraFormatsResult : int
{
    ExtraFormatsRead = 0,
    // Some had no data: they are recorded by name.
    ExtraFormatsPartlyNamed = 1,
    ExtraFormatsFailed = 2,
};

// Reads the other formats of the list into the entry (switched to memory
// storage), at most 64 MiB in all; an ExtraFormatsResult.
int captureExtraFormats(LiveClipboardSource& source, ClipboardEntry* entry, const ClipboardFormatList& formats);
// Records the other formats of the list by name only; the same results.
int recordFacetNames(ClipboardEntry* entry, const ClipboardFormatList& formats);

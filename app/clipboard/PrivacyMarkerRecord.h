#pragma once

#include "clipboard/PrivacyMarkerFormats.h"

#include <windows.h>

#include <cstdint>

// Which privacy marker formats a clipboard carries, with the values of the
// two DWORD markers; readOk is false when a marker's value could not be read.
struct PrivacyMarkerRecord
{
    bool readOk = true;
    bool hasViewerIgnore = false;
    bool hasExclude = false;
    bool hasCanInclude = false;
    uint32_t canIncludeValue = 0;
    bool hasCanUpload = false;
    uint32_t canUploadValue = 0;
};

// Every marker, both DWORD values 0: other clipboard managers, the system
// clipboard history and the cloud clipboard all keep out.
inline constexpr PrivacyMarkerRecord kAllPrivacyMarkers = {true, true, true, true, 0, true, 0};

// Hands one clipboard handle on (SetClipboardData or a caller's port); true
// when it was taken.
using ClipHandleSetter = bool (*)(void* context, uint32_t format, HANDLE handle);

// Writes the markers present in the record: the two ignore markers as one
// zero byte, the two DWORD markers with their recorded values. A marker not
// present counts as done; a handle the setter refuses is freed. True only
// when every marker is done.
bool setPrivacyMarkerFormats(const PrivacyMarkerRecord& record, const PrivacyMarkerFormats& formats,
                             ClipHandleSetter setter, void* context);

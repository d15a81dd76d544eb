#pragma once

#include <cstdint>

// The registered numbers of the privacy marker formats, by which other
// programs ask clipboard managers, the system clipboard history and the
// cloud clipboard not to keep their content: "Clipboard Viewer Ignore",
// "ExcludeClipboardContentFromMonitorProcessing",
// "CanIncludeInClipboardHistory" and "CanUploadToCloudClipboard".
struct PrivacyMarkerFormats
{
    uint32_t viewerIgnore = 0;
    uint32_t excludeMonitor = 0;
    uint32_t canIncludeHistory = 0;
    uint32_t canUploadCloud = 0;
};

// Registered once, on first use (a number is 0 when its registration
// failed).
const PrivacyMarkerFormats& privacyMarkerFormats();

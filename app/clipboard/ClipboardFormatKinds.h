#pragma once

#include "clipboard/PrivacyMarkerFormats.h"

#include <cstdint>

// How a clipboard format may be kept.
enum ClipboardFormatKind : int
{
    // Its bytes, in global memory.
    FormatKeptAsBytes = 0,
    // A handle of a graphics object that cannot be copied as bytes.
    FormatGraphicsHandle = 1,
    // Never stored: the privacy markers and CF_OWNERDISPLAY.
    FormatNeverStored = 2,
};

// A ClipboardFormatKind.
int clipboardFormatKind(uint32_t number);

// "ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory"
// and "CanUploadToCloudClipboard", by which other programs ask clipboard
// managers and the system clipboard history not to keep their content.
bool isPrivacyMarkerFormat(uint32_t number);

// The registered number of "Preferred DropEffect", registered once on first
// use (0 when the registration failed).
uint32_t preferredDropEffectFormat();

// The eight standard formats that the generic capture and the optional
// standard filter leave out: 1, 2, 7, 8, 13, 15, 16, 17.
bool isStandardClipboardFormat(uint32_t number);

// False for the excluded number, "Preferred DropEffect" and the formats
// never stored.
bool isRecordableFormat(uint32_t number, uint32_t excludedNumber);

// Whether a format enumerated on the clipboard joins an entry's format list
// beside mainNumber: never a format of the main format's family (the system
// synthesizes those from it) nor a graphics handle.
bool acceptExtraFormat(uint32_t number, uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard);

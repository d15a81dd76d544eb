#pragma once

#include "clipboard/MainFormat.h"

#include <windows.h>

#include <cstdint>

// Quick looks at the clipboard that record nothing, through the reader's
// source of the system clipboard.

struct ClipboardEmptyProbe
{
    bool ok = false;
    bool empty = false;
    uint32_t sequence = 0;
};

// Whether the clipboard is empty; ok only when it could be opened, its
// formats enumerated without error and it did not change meanwhile.
ClipboardEmptyProbe probeClipboardEmpty(HWND owner);

// What probeMainFormatData found.
enum MainFormatDataProbe : int
{
    MainFormatNotOpened = 0,
    // The main format's data is not there yet (announced, not rendered).
    MainFormatDataMissing = 1,
    MainFormatDataPresent = 2,
};

// Whether the data of the clipboard's main format (pickMainFormat) is
// there; a MainFormatDataProbe.
int probeMainFormatData(HWND owner, uint32_t ignoreFormat);

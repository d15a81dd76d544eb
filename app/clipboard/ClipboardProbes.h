#pragma once

#include <windows.h>

#include <cstdint>

// Quick looks at the clipboard that record nothing.

struct ClipboardEmptyProbe
{
    bool ok = false;
    bool empty = false;
    uint32_t sequence = 0;
};

// Whether the clipboard is empty; ok only when it could be opened, its
// formats enumerated without error and it did not change meanwhile.
ClipboardEmptyProbe probeClipboardEmpty(HWND owner);

// The main format of the open clipboard: CF_UNICODETEXT, CF_BITMAP, CF_DIB,
// CF_HDROP in this order when available, else the first enumerated format
// that is recordable, stored as bytes and not a standard format; 0 when
// there is none.
uint32_t pickMainFormat(uint32_t ignoreFormat);

// 0 the clipboard could not be opened, 1 the main format's data is not there
// yet, 2 it is there.
int probeMainFormatData(HWND owner, uint32_t ignoreFormat);

#pragma once

#include "base/string/String.h"

#include <windows.h>

class ClipboardEntry;

// The details text under the facet list: what the entry is, how big, how
// many formats, when it was copied and from where.

// "year-month-day hour:minute" read from an entry folder's name
// ("CLIP-YYYYMMDD-HHMMSS..."), or "" when the name does not have that shape.
String captureTimeText(const char* folderName);

// The lines, joined by CR LF; "" without an entry.
String detailsText(ClipboardEntry* entry);

// Each line wider than the control's client area (less a small margin) is
// cut to what fits and ends in U+2026; a surrogate pair is never split.
String fitLinesToWidth(HWND control, const String& text);

// The details of the entry fitted into the details control of the window.
void setDetailsText(HWND window, ClipboardEntry* entry);

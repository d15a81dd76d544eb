#pragma once

#include <windows.h>

#include <cstdint>

// The handles a plug-in puts on the clipboard between
// ClipboardMonitor::beginClipboardWrite and endClipboardWrite. A handle the
// clipboard refuses is freed (the bitmap deleted), except the caller's own
// handle of setClipboardHandle.
bool setClipboardHandle(uint32_t format, HANDLE handle);
bool setClipboardText(const char* utf8);
// 32-bpp top-down pixels as CF_BITMAP.
bool setClipboardBitmapPixels(int width, int height, const void* pixels);

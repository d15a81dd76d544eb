#pragma once

#include <windows.h>

// GDI drawing leaves the alpha byte of a 32-bit surface at 0, which a
// composition backdrop shows as transparent. These set it back to opaque.

// Sets alpha 255 on the pixels of rect (clipped to the bitmap and the DC's
// clip box) in the 32-bit top-down DIB section selected into hdc; nothing
// for any other bitmap.
void makeDibRectOpaque(HDC hdc, const RECT* rect);
// The same, only while the alpha-paint mode is on.
void opaqueRectIfAlphaPaint(HDC hdc, const RECT* rect);

#pragma once

#include <windows.h>

// Bytes per row of a DIB of that width and bit depth (rows are DWORD
// aligned); 0 when it would not fit an int.
int canvasDibPitch(int width, int bitDepth);

// A top-down DIB section (BI_RGB, one plane), zero-filled by the system. For
// depths up to 8 bits the colour table comes from RGB triplets (count =
// bytes / 3, at most 256). Null on failure; bits receives the pixels.
HBITMAP createCanvasDib(HDC compatible, int width, int height, int bitDepth, const unsigned char* rgbTriplets,
                        int tripletBytes, void** bits);

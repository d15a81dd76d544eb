#pragma once

#include <windows.h>

class ClipboardEntry;

// Where a picture goes in a box of a menu's picture row.
struct ThumbFit
{
    int width = 0;
    int height = 0;
    int yOffset = 0;      // from the box's top, centring the picture
    bool unscaled = false;  // drawn 1:1 and cropped (drawPixelsRect), else scaled (drawPixelsToDc)
};

// A picture at least as high as the box (and at least 8 pixels high) is
// scaled to the box keeping its aspect, never below 1 pixel a side; a
// smaller one keeps its size, cropped to the box. All 0 for a side below 1.
ThumbFit fitThumbnailRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight);

// Paints the entry's view thumbnail scaled onto the rectangle by its alpha
// mode: opaque, blended onto what the device context shows, or blended over
// a checkerboard. Opaque and checkerboard drawing leave the rectangle's
// alpha at 255 in a 32-bit DIB section. Nothing without a shown thumbnail.
void drawEntryThumbnail(HDC dc, const ClipboardEntry* entry, const RECT& rect, int dpi);

// The light and dark squares behind a picture with transparent parts, from
// the rectangle's top-left corner: 8 pixels at 96 dpi, at least 4.
void fillCheckerboard(HDC dc, const RECT& rect, int dpi);
inline constexpr COLORREF kCheckerboardLight = 0xE8E8E8;
inline constexpr COLORREF kCheckerboardDark = 0xC4C4C4;

// Copies width × height pixels from (sourceX, sourceRow) of top-down 32-bpp
// pixels of the source size 1:1 to (x, y). False for missing arguments or a
// part that does not lie inside the source.
bool drawPixelsRect(HDC dc, int x, int y, int width, int height, const void* pixels, int sourceWidth,
                    int sourceHeight, int sourceX, int sourceRow);
// Scales all of the top-down 32-bpp pixels onto the rectangle, alpha ignored.
void drawPixelsToDc(HDC dc, int x, int y, int width, int height, const void* pixels, int sourceWidth,
                    int sourceHeight);

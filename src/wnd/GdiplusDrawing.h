#pragma once

#include <windows.h>

// Anti-aliased drawing with GDI+, started once for the run (version 1). When
// it cannot start, every function here draws nothing and measures nothing.
// GDI+ writes the alpha channel that GDI leaves at 0, which is why the
// painters of translucent surfaces draw their text and shapes through it.

bool ensureGdiplus();

enum class GdiplusTextAlign
{
    Near,
    Centre,
    Far,
};

// One line of UTF-8 text (length in bytes, -1 up to the terminator),
// vertically centred, with the DC's font, an opaque colour, anti-aliasing,
// no wrapping and no clipping; the "&" prefix shown underlined or hidden.
void drawStringGdiplus(HDC hdc, RECT rect, const char* text, GdiplusTextAlign align, bool showPrefix, bool ellipsis,
                       COLORREF color, int length);
// The text's size in the DC's font, rounded up; false when unmeasured.
bool measureStringGdiplus(HDC hdc, const char* text, int length, SIZE* size);
// drawStringGdiplus near-aligned with the prefix hidden, for painters that
// work in the alpha-paint mode.
void drawTextGdiplusForPreview(HDC hdc, RECT rect, const char* text, int length, bool ellipsis, COLORREF color);

// Shapes in a colour with an alpha (255 opaque).
void fillRectGdiplus(HDC hdc, const RECT& rect, COLORREF color, BYTE alpha);
// Corners of arc x arc; a plain rectangle for an arc below 1.
void fillRoundedRectGdiplus(HDC hdc, const RECT& rect, int arc, COLORREF color, BYTE alpha);
// Inset by half the pen so the whole outline lies inside rect.
void drawRoundedOutlineGdiplus(HDC hdc, const RECT& rect, int arc, float penWidth, COLORREF color);
void fillEllipseGdiplus(HDC hdc, float x, float y, float width, float height, COLORREF color);
// An open line through the points, round caps and joins.
void drawPolylineGdiplus(HDC hdc, const POINT* points, int count, float penWidth, COLORREF color);
void drawPolylineGdiplusF(HDC hdc, const float* xy, int count, float penWidth, COLORREF color);

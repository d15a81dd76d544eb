#include "wnd/AlphaRepair.h"

#include "wnd/theme/PaintState.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void makeDibRectOpaque(HDC hdc, const RECT* rect)
{
    if (hdc == nullptr || rect == nullptr)
        return;
    DIBSECTION dib = {};
    HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib))
        return;
    if (dib.dsBm.bmBits == nullptr || dib.dsBm.bmBitsPixel != 32)
        return;

    RECT area = *rect;
    RECT clip = {};
    if (GetClipBox(hdc, &clip) != ERROR && !IntersectRect(&area, &area, &clip))
        return;
    // Logical to device coordinates: the bitmap's pixels are in device units.
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    LPtoDP(hdc, corners, 2);
    const int width = dib.dsBm.bmWidth;
    const int height = std::abs(dib.dsBm.bmHeight);
    const int left = std::clamp(static_cast<int>(std::min(corners[0].x, corners[1].x)), 0, width);
    const int right = std::clamp(static_cast<int>(std::max(corners[0].x, corners[1].x)), 0, width);
    const int top = std::clamp(static_cast<int>(std::min(corners[0].y, corners[1].y)), 0, height);
    const int bottom = std::clamp(static_cast<int>(std::max(corners[0].y, corners[1].y)), 0, height);
    if (left >= right || top >= bottom)
        return;

    GdiFlush();
    // Rows are taken top-down: every 32-bit surface the program paints with
    // alpha is made so, and GetObject does not say which way a DIB runs
    // (Wine reports a positive height for top-down ones too).
    auto* base = static_cast<uint8_t*>(dib.dsBm.bmBits);
    for (int y = top; y < bottom; ++y) {
        uint8_t* pixel = base + static_cast<size_t>(y) * dib.dsBm.bmWidthBytes + static_cast<size_t>(left) * 4;
        for (int x = left; x < right; ++x, pixel += 4)
            pixel[3] = 0xFF;
    }
}

void opaqueRectIfAlphaPaint(HDC hdc, const RECT* rect)
{
    if (isAlphaPaintMode())
        makeDibRectOpaque(hdc, rect);
}

/*
 * Computes preview picture sizes and places the preview window beside a menu item within a
 * monitor's work area.
 */
#include "wnd/view/PreviewGeometry.h"

#include <algorithm>

SIZE previewPictureBox(int width, int height, int widest, int heightLimit)
{
    const float aspect = height < 1 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
    // The smallest of three widths wins, and the height follows from the aspect. A 600 x 300
    // picture with widest 400 and limit 500 gives min(1000, 400, 600) = 400 wide and 200 high.
    const float fitted = std::min({static_cast<float>(heightLimit) * aspect, static_cast<float>(widest),
                                   static_cast<float>(width)});
    SIZE box;
    box.cx = static_cast<LONG>(fitted);
    box.cy = static_cast<LONG>(static_cast<float>(box.cx) / aspect);
    return box;
}

int previewBodyLimit(int workHeight, int titleHeight)
{
    // Multiplies before dividing: a height of 1040 with a 20-pixel title gives 780 - 20 = 760.
    return std::max(1, workHeight * 3 / 4 - titleHeight);
}

RECT placePreviewBeside(const RECT& anchor, SIZE size, const RECT& work)
{
    const LONG roomRight = std::max(0L, work.right - anchor.right);
    const LONG roomLeft = std::max(0L, anchor.left - work.left);
    // Example: a work area of 0..1920, an anchor at 1500..1800 and a width of 300 leave 120 on the
    // right and 1500 on the left, so the preview goes left at 1200..1500.
    const bool right = size.cx <= roomRight || roomRight >= roomLeft;
    const LONG width = std::min(size.cx, right ? roomRight : roomLeft);
    RECT placed;
    placed.left = right ? anchor.right : anchor.left - width;
    placed.right = placed.left + width;
    placed.top = anchor.top;
    if (anchor.top + size.cy > work.bottom)
        placed.top = anchor.bottom - size.cy;
    placed.top = std::max(placed.top, work.top);
    placed.bottom = placed.top + size.cy;
    return placed;
}

RECT previewWorkArea(const RECT& item)
{
    RECT work = {0, 0, 0, 0};
    // MONITOR_DEFAULTTONULL lets a rectangle that lies on no monitor fall through to the primary
    // work area. If that call fails too, the zero rectangle is returned.
    HMONITOR monitor = MonitorFromRect(&item, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

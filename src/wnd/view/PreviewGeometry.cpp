#include "wnd/view/PreviewGeometry.h"

#include <algorithm>

SIZE previewPictureBox(int width, int height, int widest, int heightLimit)
{
    const float aspect = height < 1 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
    const float fitted = std::min({static_cast<float>(heightLimit) * aspect, static_cast<float>(widest),
                                   static_cast<float>(width)});
    SIZE box;
    box.cx = static_cast<LONG>(fitted);
    box.cy = static_cast<LONG>(static_cast<float>(box.cx) / aspect);
    return box;
}

int previewBodyLimit(int workHeight, int titleHeight)
{
    return std::max(1, workHeight * 3 / 4 - titleHeight);
}

POINT placePreviewBeside(const RECT& item, SIZE size, const RECT& work)
{
    POINT at;
    at.y = item.top;
    if (item.top + size.cy > work.bottom)
        at.y = item.bottom - size.cy;
    at.y = std::max(at.y, work.top);
    at.x = item.right;
    if (item.right + size.cx > work.right)
        at.x = item.left - size.cx;
    at.x = std::max(at.x, work.left);
    return at;
}

RECT previewWorkArea(const RECT& item)
{
    RECT work = {0, 0, 0, 0};
    HMONITOR monitor = MonitorFromRect(&item, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

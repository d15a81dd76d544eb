/*
 * Places popup and submenu rectangles inside a monitor's work area. calculatePopupPosition prefers
 * the system CalculatePopupWindowPosition, looked up once at run time. Without it,
 * calculatePopupPosition falls back to placePopup in the work area from workAreaNearest.
 * placePopup places each axis on its own through placeOnAxis, then, for TPM_VERTICAL with an
 * exclusion rectangle, moves the popup off that rectangle's rows. liftModernPopup and placeSubmenu
 * are separate adjustments that take a work area already found.
 */
#include "wnd/menu/PopupPlacement.h"

#include <algorithm>

namespace {

// One axis: the start of a span of length size aligned at the anchor
// (alignment 0 start, 1 centre, 2 end), flipped across the anchor when it
// would leave lo..hi, then clamped.
int placeOnAxis(int anchor, int size, int alignment, int lo, int hi)
{
    // With anchor 100 and size 40, the start is 100 for alignment 0, 80 for 1 and 60 for 2.
    int start = alignment == 0 ? anchor : alignment == 1 ? anchor - size / 2 : anchor - size;
    // Only start and end alignments flip; a centred span is only clamped. For example, with lo 0,
    // hi 1000, anchor 980, size 100 and alignment 0, 1080 passes 1000, so start becomes 880.
    if (alignment == 0 && start + size > hi)
        start = anchor - size;
    else if (alignment == 2 && start < lo)
        start = anchor;
    // The upper clamp comes first and the lower one last, so a span longer than lo..hi starts at
    // lo and runs past hi.
    return std::max(lo, std::min(start, hi - size));
}

int horizontalAlignment(UINT flags)
{
    if (flags & TPM_RIGHTALIGN)
        return 2;
    return (flags & TPM_CENTERALIGN) ? 1 : 0;
}

int verticalAlignment(UINT flags)
{
    if (flags & TPM_BOTTOMALIGN)
        return 2;
    return (flags & TPM_VCENTERALIGN) ? 1 : 0;
}

bool overlapsRows(int top, int height, const RECT& band)
{
    return top < band.bottom && top + height > band.top;
}

using CalculatePopupWindowPositionFn = BOOL(WINAPI*)(const POINT*, const SIZE*, UINT, RECT*, RECT*);

CalculatePopupWindowPositionFn systemPlacement()
{
    // The function-local static runs the lookup once per process, and a null result stays null for
    // every later call.
    static const auto fn = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        return user32 != nullptr ? reinterpret_cast<CalculatePopupWindowPositionFn>(reinterpret_cast<void*>(
                                       GetProcAddress(user32, "CalculatePopupWindowPosition")))
                                 : nullptr;
    }();
    return fn;
}

}

RECT placePopup(POINT anchor, SIZE size, UINT flags, const RECT* exclude, const RECT& workArea)
{
    const int width = size.cx;
    const int height = size.cy;
    const int x = placeOnAxis(anchor.x, width, horizontalAlignment(flags), workArea.left, workArea.right);
    int y = placeOnAxis(anchor.y, height, verticalAlignment(flags), workArea.top, workArea.bottom);

    // Without TPM_VERTICAL the exclusion rectangle is ignored. The test uses the y already clamped
    // to the work area, and x is never changed by the exclusion.
    if (exclude != nullptr && (flags & TPM_VERTICAL) && !IsRectEmpty(exclude) && overlapsRows(y, height, *exclude)) {
        const int below = exclude->bottom;
        const int above = exclude->top - height;
        const bool fitsBelow = below + height <= workArea.bottom;
        const bool fitsAbove = above >= workArea.top;
        // Bottom alignment tries above first, and every other alignment tries below first; the
        // other side is the second choice.
        const bool aboveFirst = verticalAlignment(flags) == 2;
        if (aboveFirst ? fitsAbove : fitsBelow)
            y = aboveFirst ? above : below;
        else if (aboveFirst ? fitsBelow : fitsAbove)
            y = aboveFirst ? below : above;
        // Neither side fits: the popup stays where the work area allows.
    }
    return RECT{x, y, x + width, y + height};
}

bool hasSystemPopupPlacement()
{
    return systemPlacement() != nullptr;
}

bool calculatePopupPosition(POINT anchor, SIZE size, UINT flags, const RECT* exclude, RECT* placed)
{
    if (const auto fn = systemPlacement()) {
        RECT excluded = exclude != nullptr ? *exclude : RECT{};
        return fn(&anchor, &size, flags, exclude != nullptr ? &excluded : nullptr, placed) != FALSE;
    }
    *placed = placePopup(anchor, size, flags, exclude, workAreaNearest(anchor));
    // The fallback cannot fail, so this path always reports true.
    return true;
}

RECT liftModernPopup(RECT placed, const RECT& workArea, int margin, const RECT* band)
{
    // A popup ending above the work area's bottom is returned unchanged; only one that reaches or
    // passes it is lifted.
    if (placed.bottom < workArea.bottom)
        return placed;
    // For example, with a work area bottom of 1000, a margin of 10 and a placed span of 900..1000,
    // lift is 10. It is then capped by the room above the top and, for a popup below the band, by
    // the gap to the band; a negative result becomes 0, so the popup never moves down.
    int lift = placed.bottom - (workArea.bottom - margin);
    lift = std::min(lift, static_cast<int>(placed.top - workArea.top));
    if (band != nullptr && placed.top >= band->bottom)
        lift = std::min(lift, static_cast<int>(placed.top - band->bottom));
    lift = std::max(lift, 0);
    OffsetRect(&placed, 0, -lift);
    return placed;
}

POINT placeSubmenu(const RECT& opener, const RECT& parent, int parentPadX, SIZE submenu, int submenuPadY,
                   const RECT& workArea)
{
    // The submenu overlaps the parent's right edge by parentPadX and starts submenuPadY above the
    // opening item.
    int x = parent.right - parentPadX;
    int y = opener.top - submenuPadY;
    // The flip mirrors the same padding on the parent's left. Both axes are then clamped so that
    // the left and top edges win when the submenu is larger than the work area.
    if (x + submenu.cx > workArea.right)
        x = parent.left - submenu.cx + parentPadX;
    x = std::max(x, static_cast<int>(workArea.left));
    if (y + submenu.cy > workArea.bottom)
        y = workArea.bottom - submenu.cy;
    y = std::max(y, static_cast<int>(workArea.top));
    return POINT{x, y};
}

RECT workAreaNearest(POINT point)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    // Without monitor information, the result is the primary screen's size at the origin.
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

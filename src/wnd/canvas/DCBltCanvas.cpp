/*
 * Keeps a canvas over an off-screen copy of a target rectangle. attach creates a memory context
 * holding a 32-bit DIB, copies the target's pixels in, and records the target and rectangle. The
 * destructor copies the DIB back, limited to the target's clip box, and then releases the surface.
 */
#include "wnd/canvas/DCBltCanvas.h"

#include "base/Assert.h"
#include "wnd/canvas/CanvasDib.h"

DCBltCanvas::~DCBltCanvas()
{
    if (m_target != nullptr && m_dc != nullptr) {
        // The target's clip box is where the copy can show; an empty box (a
        // context that reports none) takes the whole rectangle.
        RECT clip;
        RECT area = m_rect;
        const int region = GetClipBox(m_target, &clip);
        if (region != NULLREGION && region != ERROR && !IsRectEmpty(&clip) && !IntersectRect(&area, &m_rect, &clip))
            SetRectEmpty(&area);
        // The DIB starts at the rectangle's corner, so source offsets subtract m_rect's left and
        // top.
        if (!IsRectEmpty(&area))
            BitBlt(m_target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_dc,
                   area.left - m_rect.left, area.top - m_rect.top, SRCCOPY);
    }
    // This runs before m_memoryDC is destroyed, because members outlive the destructor body, so
    // the bitmap is put back while the context still exists.
    releaseSurface();
}

bool DCBltCanvas::attach(HDC target, RECT* r, HWND owner)
{
    if (!KO_ASSERT(r != NULL) || target == nullptr || m_target != nullptr || IsRectEmpty(r))
        return false;
    ScopedMemoryDC memoryDC(CreateCompatibleDC(target));
    void* pixels = nullptr;
    const int width = r->right - r->left;
    const int height = r->bottom - r->top;
    HBITMAP hbmp = createCanvasDib(target, width, height, 32, nullptr, 0, &pixels);
    if (!memoryDC || !KO_ASSERT(hbmp != NULL)) {
        if (hbmp != nullptr)
            DeleteObject(hbmp);
        return false;
    }
    // m_dc must be set before selectClipBitmap, which selects into it.
    m_memoryDC = std::move(memoryDC);
    m_dc = m_memoryDC.get();
    selectClipBitmap(hbmp);
    m_bits = static_cast<uint32_t*>(pixels);
    m_width = width;
    m_height = height;
    // For 32 bits, width * 4 equals what canvasDibPitch returns, so no padding is needed.
    m_pitch = width * 4;
    m_ownerWindow = owner;
    BitBlt(m_dc, 0, 0, width, height, target, r->left, r->top, SRCCOPY);
    m_target = target;
    m_rect = *r;
    // The target and rectangle are recorded first; the rectangle is only then moved to the origin.
    OffsetRect(r, -r->left, -r->top);
    return true;
}

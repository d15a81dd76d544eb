/*
 * Owns a memory DC with its own 32-bit top-down DIB section selected into it. create builds them
 * in order, and reset releases them in reverse.
 */
#include "wnd/DibSurface.h"

#include "base/TopDownDibSection.h"

bool DibSurface::create(HDC reference, int width, int height)
{
    // Any earlier surface is released first, so a failed create leaves the object empty.
    reset();
    if (width < 1 || height < 1)
        return false;
    m_dc.reset(CreateCompatibleDC(reference));
    if (!m_dc)
        return false;
    BITMAPINFO info = topDownBitmapInfo(width, height);
    void* bits = nullptr;
    m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap || bits == nullptr) {
        reset();
        return false;
    }
    m_selection = ScopedSelectObject(m_dc.get(), m_bitmap.get());
    m_bits = bits;
    m_width = width;
    m_height = height;
    return true;
}

void DibSurface::reset()
{
    // The bitmap is deselected before it is deleted, and both go before the DC.
    m_selection.reset();
    m_bitmap.reset();
    m_dc.reset();
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
}

DWORD DibSurface::pixel(int x, int y) const
{
    if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Rows are width pixels with no padding, so (x, y) is at index y * width + x.
    return static_cast<const DWORD*>(m_bits)[y * m_width + x];
}

/*
 * Constructs bitmaps, frees their pixels according to their ownership, and turns the sub-rectangle
 * into the area and origin that drawOnCanvas reads from.
 */
#include "wnd/canvas/Bitmap.h"

#include "base/Memory.h"

#include <algorithm>

namespace {

uint32_t g_missingPicturePixel = 0xFFFF00FFu;

} // namespace

// The static pixel keeps the default kPixelsBorrowed, so the destructor never frees it.
Bitmap::Bitmap() : m_width(1), m_height(1), m_bits(&g_missingPicturePixel)
{
}

Bitmap::Bitmap(uint32_t* bits, int width, int height, int ownership, bool hasAlpha, const char* name)
    : m_hasAlpha(hasAlpha), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bits(bits), m_name(name),
      m_ownership(ownership)
{
}

Bitmap::~Bitmap()
{
    if (m_ownership == kPixelsFrameworkBlock)
        memFree(m_bits);
    else if (m_ownership == kPixelsArray)
        delete[] m_bits;
}

void Bitmap::setSubRect(int x, int y, int w, int h)
{
    m_subX = x;
    m_subY = y;
    m_subW = w;
    m_subH = h;
}

RECT Bitmap::drawableArea() const
{
    RECT whole = {0, 0, m_width, m_height};
    if (m_subW < 0 || m_subH < 0)
        return whole;
    // Only the left and top are clamped to 0; example: sub-rectangle (-2, 3, 10, 4) on an 8 x 8
    // image gives {0, 3, 8, 7} after the intersection.
    RECT sub = {std::max(m_subX, 0), std::max(m_subY, 0), m_subX + m_subW, m_subY + m_subH};
    RECT area;
    if (!IntersectRect(&area, &whole, &sub))
        SetRectEmpty(&area);
    return area;
}

POINT Bitmap::sourceOrigin() const
{
    if (m_subW < 0 || m_subH < 0)
        return {0, 0};
    return {m_subX, m_subY};
}

WrapperBitmap::WrapperBitmap(uint32_t* bits, int width, int height, int subX, int subY, int subW, int subH)
    : Bitmap(bits, width, height, kPixelsBorrowed, true)
{
    setSubRect(subX, subY, subW, subH);
}

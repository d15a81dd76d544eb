/*
 * Copies or blends a rectangle of this canvas onto another canvas. blitTo picks the path: alpha -1
 * goes to plainCopyTo, and any other alpha wraps the pixels in a WrapperBitmap drawn through
 * drawOnCanvas. plainCopyTo copies rows straight between two pixel buffers when it can, and
 * otherwise uses GDI: BitBlt from the device context, or StretchDIBits from the pixels through
 * drawPixelsTo. A canvas with only a device context is first copied into a BltCanvas, which is
 * then blended.
 */
#include "wnd/canvas/Canvas.h"

#include "base/TopDownDibSection.h"
#include "wnd/canvas/Bitmap.h"
#include "wnd/canvas/BltCanvas.h"

#include <cstring>

void Canvas::blitTo(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h, int alpha,
                    const Blender* blender)
{
    // Alpha is not checked here; any value other than -1 takes the blending path.
    if (destination == nullptr || w <= 0 || h <= 0)
        return;
    if (alpha == -1) {
        plainCopyTo(srcX, srcY, destination, dstX, dstY, w, h);
        return;
    }
    if (hasPixels()) {
        // Rows are pitch / 4 pixels apart; the sub-rectangle keeps the
        // padding at the end of each row out of the picture.
        WrapperBitmap wrapped(m_bits, m_pitch / 4, m_height, 0, 0, m_width, m_height);
        const RECT source = {srcX, srcY, srcX + w, srcY + h};
        const RECT target = {dstX, dstY, dstX + w, dstY + h};
        wrapped.drawOnCanvas(destination, &target, &source, alpha, blender);
    } else if (m_dc != nullptr) {
        blendFromDeviceContext(srcX, srcY, destination, dstX, dstY, w, h, alpha, blender);
    }
}

void Canvas::plainCopyTo(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h)
{
    void* targetBits = destination->bits();
    int targetWidth = 0, targetHeight = 0, targetPitch = 0;
    destination->dimensions(&targetWidth, &targetHeight, &targetPitch);
    RECT clip;
    const int region = destination->clipBox(&clip);
    const bool targetHasPixels = targetBits != nullptr && targetWidth > 0 && targetHeight > 0 && targetPitch >= targetWidth * 4;

    // The direct row copy needs usable pixels on both sides and a clip of at most one rectangle; a
    // complex region goes to GDI, which honours it.
    if (hasPixels() && targetHasPixels && region != COMPLEXREGION) {
        if (region == NULLREGION)
            return;
        RECT source = {srcX, srcY, srcX + w, srcY + h};
        const RECT ownArea = {0, 0, m_width, m_height};
        // The source is clipped to this canvas first and then moved into destination coordinates,
        // so both stay aligned. For example, source (-5,0,10,10) on a 100x100 canvas becomes
        // (0,0,10,10); with src (-5,0) and dst (20,20) the shift is (25,20), giving target
        // (25,20,35,30).
        if (!IntersectRect(&source, &source, &ownArea))
            return;
        RECT target = source;
        OffsetRect(&target, dstX - srcX, dstY - srcY);
        const RECT targetArea = {0, 0, targetWidth, targetHeight};
        // An ERROR region type skips the clip box, leaving only the target's own bounds.
        if (!IntersectRect(&target, &target, &targetArea) || (region != ERROR && !IntersectRect(&target, &target, &clip)))
            return;
        const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(target.right - target.left);
        for (int y = target.top; y < target.bottom; ++y) {
            // Subtracting the shift from the clipped target rectangle gives back the matching
            // source row and column.
            auto* to = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(targetBits) + static_cast<ptrdiff_t>(y) * targetPitch);
            // memmove: a canvas may copy within its own pixels.
            std::memmove(to + target.left, pixelRow(y - (dstY - srcY)) + (target.left - (dstX - srcX)), rowBytes);
        }
        return;
    }

    // Every other case needs the destination's device context.
    HDC targetDC = destination->deviceContext();
    if (targetDC == nullptr)
        return;
    // A device context is preferred as the source over the raw pixels.
    if (m_dc != nullptr)
        BitBlt(targetDC, dstX, dstY, w, h, m_dc, srcX, srcY, SRCCOPY);
    else if (hasPixels())
        drawPixelsTo(targetDC, srcX, srcY, dstX, dstY, w, h);
}

void Canvas::drawPixelsTo(HDC dc, int srcX, int srcY, int dstX, int dstY, int w, int h) const
{
    // Clipping moves the destination by as much as was cut off: srcX -3 starts drawing at source
    // column 0 and at dstX + 3.
    RECT source = {srcX, srcY, srcX + w, srcY + h};
    const RECT ownArea = {0, 0, m_width, m_height};
    if (!IntersectRect(&source, &source, &ownArea))
        return;
    const int rows = source.bottom - source.top;
    const int columns = source.right - source.left;
    // The header describes only the rows drawn, starting at the first of
    // them, so no source row offset is needed (a top-down DIB's is easy to
    // get wrong).
    const BITMAPINFO info = topDownBitmapInfo(m_pitch / 4, rows);
    StretchDIBits(dc, dstX + (source.left - srcX), dstY + (source.top - srcY), columns, rows, source.left, 0, columns,
                  rows, pixelRow(source.top), &info, DIB_RGB_COLORS, SRCCOPY);
}

void Canvas::blendFromDeviceContext(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h,
                                    int alpha, const Blender* blender)
{
    // Pixels that live only behind a device context are read out first.
    BltCanvas copy(w, h);
    // The first call uses alpha -1, a plain copy into the temporary at its origin. The second call
    // blends the temporary at (dstX, dstY).
    blitTo(srcX, srcY, &copy, 0, 0, w, h);
    copy.blitTo(0, 0, destination, dstX, dstY, w, h, alpha, blender);
}

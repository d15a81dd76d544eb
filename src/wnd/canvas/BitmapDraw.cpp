/*
 * Draws a Bitmap's pixels onto a canvas 1:1. drawOnCanvas maps the source rectangle into canvas
 * coordinates, clips it against the bitmap's drawable area, the destination, the canvas clip box
 * and the canvas size, then blends row by row with blendBitmapRow. It blends straight into the
 * canvas's pixels when it has them and the clip is at most one rectangle; otherwise it blends into
 * a temporary BltCanvas and blits that back so that GDI applies the clip.
 */
#include "wnd/canvas/Bitmap.h"

#include "wnd/canvas/BaseCloneCanvas.h"
#include "wnd/canvas/BitmapRowBlend.h"
#include "wnd/canvas/BltCanvas.h"

namespace {

// Leaves rect unchanged and returns false when the intersection is empty.
bool clipBitmapRect(RECT& rect, const RECT& limit)
{
    RECT clipped;
    if (!IntersectRect(&clipped, &rect, &limit))
        return false;
    rect = clipped;
    return true;
}

uint32_t* canvasPixelRow(void* bits, int pitch, int y)
{
    // pitch is in bytes, so the row step is taken on a byte pointer before the cast back.
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(bits) + static_cast<ptrdiff_t>(y) * pitch);
}

} // namespace

void Bitmap::drawOnCanvas(CanvasBase* canvas, const RECT* destination, const RECT* source, int alpha,
                          const Blender* blender) const
{
    if (alpha == 0 || canvas == nullptr)
        return;
    // Anything outside 0..255, not only -1, draws fully opaque.
    if (alpha < 0 || alpha > 255)
        alpha = 255;
    const uint32_t* pixels = bits();
    if (pixels == nullptr)
        return;

    // The source rectangle in the canvas's coordinates: (x, y) on the canvas
    // shows pixel (x - shiftX, y - shiftY).
    const RECT area = drawableArea();
    const POINT origin = sourceOrigin();
    RECT src = area;
    if (source != nullptr) {
        src = *source;
        OffsetRect(&src, origin.x, origin.y);
    }
    // The shift is taken from the unclipped src, so clipping src or dst below keeps the pixel
    // mapping. Example: source {0,0,10,10}, sub-rectangle origin (5,5) and destination left/top
    // (100,50) give src {5,5,15,15}, shift (95,45) and dst {100,50,110,60}.
    const int shiftX = (destination != nullptr ? destination->left : 0) - src.left;
    const int shiftY = (destination != nullptr ? destination->top : 0) - src.top;
    if (!clipBitmapRect(src, area))
        return;
    RECT dst = src;
    OffsetRect(&dst, shiftX, shiftY);
    if (destination != nullptr && !clipBitmapRect(dst, *destination))
        return;

    RECT clip;
    const int region = canvas->clipBox(&clip);
    // ERROR means the clip box is unknown, so no clip is applied; NULLREGION means nothing is
    // visible.
    if (region == NULLREGION || (region != ERROR && !clipBitmapRect(dst, clip)))
        return;
    void* canvasBits = canvas->bits();
    int canvasWidth = 0, canvasHeight = 0, canvasPitch = 0;
    canvas->dimensions(&canvasWidth, &canvasHeight, &canvasPitch);
    // A pitch below width * 4 could not hold a 32-bit row, so such a canvas goes through GDI
    // instead.
    const bool canvasHasPixels = canvasBits != nullptr && canvasWidth > 0 && canvasHeight > 0 && canvasPitch >= canvasWidth * 4;
    if (canvasHasPixels && !clipBitmapRect(dst, RECT{0, 0, canvasWidth, canvasHeight}))
        return;

    const int w = dst.right - dst.left;
    const int h = dst.bottom - dst.top;
    // Inverts the shift: in the example above dst.top - shiftY = 5 and dst.left - shiftX = 5, so
    // row 5, column 5 of the pixels.
    const uint32_t* firstSourceRow = pixels + static_cast<ptrdiff_t>(dst.top - shiftY) * m_width + (dst.left - shiftX);

    // In place only where every pixel of the rectangle may change: a complex
    // clip region leaves holes that GDI must respect.
    if (canvasHasPixels && region != COMPLEXREGION) {
        for (int y = 0; y < h; ++y)
            blendBitmapRow(canvasPixelRow(canvasBits, canvasPitch, dst.top + y) + dst.left,
                           firstSourceRow + static_cast<ptrdiff_t>(y) * m_width, w, alpha, m_hasAlpha, blender);
        return;
    }
    // The GDI path needs a device context to read from and to blit back to.
    if (canvas->deviceContext() == nullptr)
        return;

    BltCanvas work(w, h);
    void* workBits = work.bits();
    int workPitch = 0;
    work.dimensions(nullptr, nullptr, &workPitch);
    if (workBits == nullptr)
        return;
    // Whatever reads the destination (a translucent pixel, a global alpha, a
    // blender) needs what the canvas shows there now.
    if (m_hasAlpha || alpha < 255 || blender != nullptr) {
        BaseCloneCanvas shown(canvas);
        shown.blitTo(dst.left, dst.top, &work, 0, 0, w, h);
    }
    for (int y = 0; y < h; ++y)
        blendBitmapRow(canvasPixelRow(workBits, workPitch, y), firstSourceRow + static_cast<ptrdiff_t>(y) * m_width, w,
                       alpha, m_hasAlpha, blender);
    // GDI's blit applies the canvas's clip region, holes included.
    work.blitTo(0, 0, canvas, dst.left, dst.top, w, h);
}

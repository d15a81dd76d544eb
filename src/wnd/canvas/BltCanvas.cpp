/*
 * Builds a canvas on its own DIB section and memory device context, and tracks the Bitmaps it
 * lends over its pixels until they are given back.
 */
#include "wnd/canvas/BltCanvas.h"

#include "base/Assert.h"
#include "base/DebugOutput.h"
#include "wnd/canvas/Bitmap.h"
#include "wnd/canvas/CanvasDib.h"

#include <algorithm>

BltCanvas::BltCanvas(int w, int h, int bitDepth, const unsigned char* palette, int paletteBytes)
{
    KO_ASSERT(w != 0 && h != 0);
    m_kindFlag = 1;
    m_width = std::max(w, 1);
    m_height = std::max(h, 1);
    m_pitch = canvasDibPitch(m_width, bitDepth);
    m_memoryDC.reset(CreateCompatibleDC(nullptr));
    m_dc = m_memoryDC.get();
    void* pixels = nullptr;
    HBITMAP hbmp = createCanvasDib(m_dc, m_width, m_height, bitDepth, palette, paletteBytes, &pixels);
    // Without a DIB the canvas keeps its device context but has no bitmap selected and no pixels.
    if (!KO_ASSERT(hbmp != NULL))
        return;
    selectClipBitmap(hbmp);
    // Other depths leave m_bits null, so the canvas offers no pixels.
    if (bitDepth == 32)
        m_bits = static_cast<uint32_t*>(pixels);
}

BltCanvas::~BltCanvas()
{
    // Bitmaps never disposed are deleted here, since the pixels they point at go with the canvas.
    for (Bitmap* bitmap : m_madeBitmaps) {
        writeDebugOutput("disposeBitmap not called for makeBitmap, deleting the clone");
        delete bitmap;
    }
    m_madeBitmaps.clear();
    // Runs while m_memoryDC still lives, so the DIB can be deselected and deleted; Canvas's
    // destructor then finds nothing left to release.
    releaseSurface();
}

Bitmap* BltCanvas::makeBitmap()
{
    if (!hasPixels())
        return nullptr;
    auto* bitmap = new Bitmap(m_bits, m_width, m_height, Bitmap::kPixelsBorrowed, true);
    m_madeBitmaps.push_back(bitmap);
    return bitmap;
}

void BltCanvas::disposeBitmap(Bitmap* bitmap)
{
    auto it = std::find(m_madeBitmaps.begin(), m_madeBitmaps.end(), bitmap);
    if (it == m_madeBitmaps.end())
        return;
    m_madeBitmaps.erase(it);
    delete bitmap;
}

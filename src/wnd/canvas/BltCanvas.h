#pragma once

#include "base/ScopedHandles.h"
#include "wnd/canvas/Canvas.h"

#include <vector>

class Bitmap;

// A canvas over a new top-down DIB section of its own, selected into its own
// memory device context. Only a 32-bit canvas offers its pixels (code 300);
// other depths are drawn through GDI.
class BltCanvas : public Canvas
{
public:
    // Sides below 1 become 1. palette: RGB triplets for depths up to 8 bits.
    BltCanvas(int w, int h, int bitDepth = 32, const unsigned char* palette = nullptr, int paletteBytes = 0);
    ~BltCanvas() override;

    // The device context the canvas's contents are meant for.
    void setOwnerDC(HDC dc) { m_ownerDC = dc; }
    HDC ownerDC() const { return m_ownerDC; }

    // A bitmap over the canvas's own pixels (null without pixels). It must go
    // back through disposeBitmap before the canvas dies.
    Bitmap* makeBitmap();
    void disposeBitmap(Bitmap* bitmap);

private:
    ScopedMemoryDC m_memoryDC;
    HDC m_ownerDC = nullptr;
    std::vector<Bitmap*> m_madeBitmaps;
};

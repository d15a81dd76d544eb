#pragma once

// Bitmap: a 32-bit pixel image drawn onto a canvas with a global alpha and
// clipping. Its members live in:
//   Bitmap.cpp      construction, ownership, WrapperBitmap
//   BitmapDraw.cpp  drawOnCanvas

#include "base/string/String.h"

#include <windows.h>

#include <cstdint>

class Blender;
class CanvasBase;

class Bitmap
{
public:
    // Who frees the pixels when the bitmap dies.
    static constexpr int kPixelsBorrowed = 0;        // the caller
    static constexpr int kPixelsFrameworkBlock = 1;  // memFree
    static constexpr int kPixelsArray = 2;           // delete[] of a uint32_t array

    // 1 x 1 opaque magenta, a static pixel: what a missing picture shows.
    Bitmap();
    // Rows of width pixels, top-down. hasAlpha: the pixels are premultiplied
    // and their alpha means something.
    Bitmap(uint32_t* bits, int width, int height, int ownership, bool hasAlpha, const char* name = nullptr);
    virtual ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    virtual uint32_t* bits() const { return m_bits; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    void setHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }
    const char* name() const { return m_name.getValueSafe(); }

    // Limits drawing to a part of the pixels; -1 sides mean the whole image.
    void setSubRect(int x, int y, int w, int h);

    // Draws the source rectangle (relative to the sub-rectangle; null for all
    // of it) 1:1 at the destination rectangle's top-left corner, clipped to
    // the destination rectangle (null for no limit), the canvas's clip box
    // and size. alpha 0 draws nothing; -1 acts as 255. Without a blender the
    // pixels combine as blendBitmapRow says.
    void drawOnCanvas(CanvasBase* canvas, const RECT* destination, const RECT* source, int alpha,
                      const Blender* blender = nullptr) const;

protected:
    // The drawable part of the pixels, inside the image, and the point that
    // source rectangles are relative to.
    RECT drawableArea() const;
    POINT sourceOrigin() const;

    bool m_hasAlpha = false;
    int m_subX = -1;
    int m_subY = -1;
    int m_subW = -1;
    int m_subH = -1;
    int m_width = 0;
    int m_height = 0;
    uint32_t* m_bits = nullptr;
    String m_name;
    int m_ownership = kPixelsBorrowed;
};

// Pixels owned by someone else (another canvas's), drawn as premultiplied;
// never freed here.
class WrapperBitmap : public Bitmap
{
public:
    WrapperBitmap(uint32_t* bits, int width, int height, int subX = -1, int subY = -1, int subW = -1, int subH = -1);
};

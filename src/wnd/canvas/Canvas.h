#pragma once

// Canvas: the framework's GDI drawing surface, a device context and, when it
// has them, the top-down 32-bit premultiplied BGRA pixels behind it. Its
// members live in:
//   Canvas.cpp         fields, message codes, text properties, font and pen stacks, the clip bitmap
//   CanvasBlit.cpp     blitTo: unscaled copies and blends
//   CanvasStretch.cpp  stretchBlit and stretchBlitFloat: scaled copies through a temporary canvas
// The kinds of canvas are MemCanvas, DCCanvas, DCBltCanvas, BaseCloneCanvas
// and BltCanvas, each in its own file.

#include "base/ValueStack.h"
#include "base/string/String.h"
#include "wnd/canvas/CanvasBase.h"

#include <cstddef>
#include <cstdint>

class Blender;

// Stored, answered (codes 700 to 790) and copied by clones; nothing draws
// with them yet.
struct CanvasTextProperties
{
    int size = 12;
    int bold = 0;
    int italic = 0;
    int alignment = 0;  // 0 left, 1 centred, 2 right
    int underline = 0;
    int colour = 0xFFFFFF;
    int strikeOut = 0;
    int antialias = 0;
    int shadow = 0;
    String face{"Arial"};
};

// The text property answered by a code from 710 to 790, as a member of
// CanvasTextProperties; null for any other code.
int CanvasTextProperties::*canvasTextPropertyField(int code);
// Every code of canvasTextPropertyField, in order.
extern const int kCanvasTextPropertyCodes[9];

class Canvas : public CanvasBase
{
public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int dispatch(int code, void* result, void** params, int count) override;
    virtual HWND ownerWindow() const { return m_ownerWindow; }

    CanvasTextProperties& textProperties() { return m_text; }
    void setExtraValue(int value) { m_extraValue = value; }

    // Select a font or pen into the device context until the matching pop;
    // false without a device context. The stacks must be empty when the
    // canvas dies.
    bool pushFont(HFONT font);
    void popFont();
    bool pushPen(HPEN pen);
    void popPen();
    void pushTextProperties();
    void popTextProperties();

    // Copies w x h pixels from (srcX, srcY) of this canvas to (dstX, dstY) of
    // the destination. Alpha -1 is a plain copy; 0..255 draws the pixels as a
    // premultiplied bitmap with that global alpha (or through the blender).
    void blitTo(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h, int alpha = -1,
                const Blender* blender = nullptr);

    // Scales the source rectangle (16.16 fixed point) of this canvas into the
    // destination rectangle: a box filter when shrinking, bilinear when
    // enlarging, through a temporary canvas of the destination size copied
    // with blitTo. Nothing happens for an empty size or without pixels.
    void stretchBlit(int srcX, int srcY, int srcW, int srcH, CanvasBase* destination, int dstX, int dstY, int dstW,
                     int dstH, int alpha = -1, const Blender* blender = nullptr);
    // The same with a floating-point source rectangle, for sources whose
    // coordinates pass what 16.16 holds (32767).
    void stretchBlitFloat(double srcX, double srcY, double srcW, double srcH, CanvasBase* destination, int dstX,
                          int dstY, int dstW, int dstH, int alpha = -1, const Blender* blender = nullptr);

protected:
    // Selects the bitmap into the device context; the canvas puts the
    // previous object back and deletes the bitmap in releaseClipBitmap.
    void selectClipBitmap(HBITMAP bitmap);
    void releaseClipBitmap();
    // Puts back everything the canvas selected into its device context (what
    // is left on the stacks, with a debug line per stack, and the clip
    // bitmap) and forgets the context and the pixels. Kinds that own their
    // device context call it before deleting the context.
    void releaseSurface();

    // Pixels are usable only as 32-bit rows of at least width pixels.
    bool hasPixels() const { return m_bits != nullptr && m_width > 0 && m_height > 0 && m_pitch >= m_width * 4; }
    uint32_t* pixelRow(int y) const
    {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(m_bits) + static_cast<ptrdiff_t>(y) * m_pitch);
    }

    HDC m_dc = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    int m_kindFlag = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    HWND m_ownerWindow = nullptr;
    CanvasTextProperties m_text;
    int m_extraValue = 0;

private:
    int clipBoxInto(RECT* box) const;
    bool recordSelection(ValueStack& stack, HGDIOBJ previous);
    void plainCopyTo(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h);
    void drawPixelsTo(HDC dc, int srcX, int srcY, int dstX, int dstY, int w, int h) const;
    void blendFromDeviceContext(int srcX, int srcY, CanvasBase* destination, int dstX, int dstY, int w, int h,
                                int alpha, const Blender* blender);

    ValueStack m_fontStack;
    ValueStack m_textPropertyStack;
    ValueStack m_penStack;
    HBITMAP m_clipBmp = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
};

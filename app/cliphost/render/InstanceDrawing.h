#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <windows.h>

struct FormatRenderer;
struct GraphicalThumbnail;
struct RendererInstance;
class ScopedContentAccessAdapter;

// Measuring, drawing and rasterising renderer instances.

// Code 50: the instance draws into the rectangle of the device context.
bool drawInstanceInto(RendererInstance* instance, HDC dc, const RECT& rect);
// Draws the instance into the rectangle: over a checkerboard (cells scaled
// by dpi) unless it draws with its own alpha, in the dark or light colour
// variant, and made opaque afterwards where the surface needs it (not when
// the instance keeps its own alpha).
void drawRendererInstance(HDC dc, RendererInstance* instance, const RECT& rect, int dpi, bool dark);
// Draws the instance at its size reduced to the thumbnail box (1024 × 128)
// into a zeroed 32-bpp top-down bitmap and copies the pixels into the
// thumbnail, with the source size and the alpha mode. False when the
// instance has no bitmap of at least 1 × 1, or another bitmap kind.
bool rasterizeInstance(RendererInstance* instance, GraphicalThumbnail& thumbnail);
// Code 50 with the rectangle {0, 0, width, height} on a zeroed 32-bpp
// top-down DIB section of that size, whose pixels are then copied out;
// false when the bitmap or the copy cannot be made.
bool drawInstancePixels(RendererInstance* instance, int width, int height, MemBlock& pixels);
// An instance of the renderer over the adapter, rasterised and given back.
bool thumbnailFromRenderer(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter,
                           GraphicalThumbnail& thumbnail);

// Renderer code 70 with the adapter; null when refused or failed.
RendererInstance* createInstance(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter);
// Renderer code 90 (only while the renderer is offered is it safe to call).
void releaseRendererInstance(FormatRenderer* renderer, RendererInstance* instance);
// Renderer code 80: whether it can render the adapter's content.
bool rendererCanRender(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter);

// Capabilities (code 10; 1 unanswered), text (code 20) and size.
int instanceCapabilities(RendererInstance* instance);
bool instanceText(RendererInstance* instance, String& text);
int instanceWidth(RendererInstance* instance);
int instanceHeight(RendererInstance* instance);
// A bitmap of at least 1 × 1 of the kind the host rasterises.
bool instanceHasUsableBitmap(RendererInstance* instance);
// Gives a text or a usable bitmap.
bool instanceOffersView(RendererInstance* instance);
// Gives a text and no usable bitmap.
bool instanceIsTextOnly(RendererInstance* instance);

// What a view shows of an instance: 1 a picture of at least 1 × 1, 2 a text
// (copied out), 0 nothing.
enum RendererPreview : int
{
    PreviewNothing = 0,
    PreviewPicture = 1,
    PreviewText = 2,
};
int rendererPreviewKind(RendererInstance* instance, String* text);

// GDI leaves alpha 0 where it drew; a surface that a composition backdrop
// shows needs its rectangle opaque.
void makeRectOpaque(HDC dc, const RECT& rect);

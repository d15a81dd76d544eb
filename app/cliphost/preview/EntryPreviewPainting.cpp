/*
 * Paints and measures an entry's preview, each time first resolving whether the view shows a
 * picture. paintEntryPreview draws into an off-screen bitmap and copies it to the target in one
 * BitBlt. The measuring helpers use the screen DC and body font for text, or the picture's own
 * size.
 */
#include "cliphost/preview/EntryPreviewPainting.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "cliphost/preview/EntryPreviewPaintingParts.h"
#include "clipui/MainSettings.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/theme/PaintState.h"

bool previewMarksWhitespace(bool fixedPitch)
{
    return !fixedPitch && g_settings.showpreviewstextformat != 0;
}

void paintEntryPreview(const PreviewPaint& paint)
{
    // A missing DC, or an empty or inverted rectangle, paints nothing.
    if (paint.dc == nullptr || paint.rect.right <= paint.rect.left || paint.rect.bottom <= paint.rect.top)
        return;
    const int dpi = GetDeviceCaps(paint.dc, LOGPIXELSX) > 0 ? GetDeviceCaps(paint.dc, LOGPIXELSX) : 96;
    const PreviewColors colors = previewColors(paint, dpi);
    const PreviewMetrics metrics = previewMetrics(paint.spacious);

    // Drawn off screen and copied in one step, so the preview never flickers.
    const bool alpha = isAlphaPaintMode();
    ScopedMemoryDC memory(CreateCompatibleDC(paint.dc));
    ScopedGdiObject<HBITMAP> bitmap;
    if (memory) {
        if (alpha) {
            void* bits = nullptr;
            // The bitmap runs from the origin to the rectangle's right and bottom, so the same
            // coordinates work in both DCs. A rectangle from 10 to 110 by 20 to 70 needs a 110 x
            // 70 bitmap.
            bitmap.reset(createTopDownDibSection(paint.rect.right, paint.rect.bottom, &bits));
        } else {
            bitmap.reset(CreateCompatibleBitmap(paint.dc, paint.rect.right, paint.rect.bottom));
        }
    }
    // If the memory DC or bitmap cannot be made, painting goes straight into the target DC.
    HDC dc = paint.dc;
    ScopedSelectObject selection;
    if (memory && bitmap) {
        selection = ScopedSelectObject(memory.get(), bitmap.get());
        dc = memory.get();
        // In alpha mode the target's pixels are copied in first, so areas the painters leave
        // unfilled keep what was there.
        if (alpha)
            BitBlt(dc, paint.rect.left, paint.rect.top, paint.rect.right - paint.rect.left,
                   paint.rect.bottom - paint.rect.top, paint.dc, paint.rect.left, paint.rect.top, SRCCOPY);
    }

    // The painters get a copy pointing at the DC they draw into; the original DC is kept for the
    // final copy.
    PreviewPaint local = paint;
    local.dc = dc;
    ViewPicture picture;
    resolvePicture(paint.entry, paint.view, picture);
    if (picture.shown)
        paintPicture(local, dc, colors, metrics, picture, dpi);
    else
        paintText(local, dc, colors, metrics, picture);

    if (dc != paint.dc)
        BitBlt(paint.dc, paint.rect.left, paint.rect.top, paint.rect.right - paint.rect.left,
               paint.rect.bottom - paint.rect.top, dc, paint.rect.left, paint.rect.top, SRCCOPY);
}

PreviewTextBlock measureTextBlock(ClipboardEntry* entry, int heightLimit, int widthLimit, const PreviewView& view,
                                  bool fixedPitch, bool spacious)
{
    ViewPicture picture;
    resolvePicture(entry, view, picture);
    if (picture.shown)
        return PreviewTextBlock();
    ContentResult holder;
    const char* text = previewTextOf(entry, view, picture, holder);
    // Measuring uses the screen DC, so no window is needed. The inner scope releases the font
    // before the DC.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return PreviewTextBlock();
    PreviewTextBlock block;
    {
        ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, fixedPitch, false, previewMetrics(spacious).bodyPoints));
        ScopedSelectObject selection(screen, font.get());
        block = measurePreviewLines(screen, text, previewMarksWhitespace(fixedPitch), heightLimit, widthLimit);
    }
    ReleaseDC(nullptr, screen);
    return block;
}

void previewViewExtent(ClipboardEntry* entry, const PreviewView& view, int* width, int* height)
{
    ViewPicture picture;
    resolvePicture(entry, view, picture);
    if (width != nullptr)
        *width = picture.shown ? picture.rendering.width : 0;
    if (height != nullptr)
        *height = picture.shown ? picture.rendering.height : 0;
}

bool previewViewHasContent(ClipboardEntry* entry, const PreviewView& view)
{
    if (entry == nullptr)
        return false;
    // A text override counts as content even when it is empty, before any rendering is tried.
    if (view.textOverride != nullptr)
        return true;
    ViewPicture picture;
    resolvePicture(entry, view, picture);
    if (picture.shown)
        return true;
    ContentResult holder;
    const char* text = previewTextOf(entry, view, picture, holder);
    return text != nullptr && *text != '\0';
}

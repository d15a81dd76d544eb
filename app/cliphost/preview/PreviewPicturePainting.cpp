/*
 * Decides whether a view shows a picture, then paints it. resolvePicture fills a ViewPicture from
 * renderEntryViewText: a renderer instance without text, a thumbnail, or the main content's
 * bitmap. That bitmap comes from the view's held content or is opened into picture.holder, which
 * keeps it alive while painting. paintPicture draws into the rectangle less its margins, either
 * fitted to keep the aspect or at actual size from the scroll offsets, and fills the margins with
 * the background.
 */
#include "cliphost/preview/EntryPreviewPaintingParts.h"

#include "base/ScopedHandles.h"
#include "cliphost/render/InstanceDrawing.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/ThumbnailDrawing.h"
#include "wnd/AlphaRepair.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/theme/PaintState.h"
#include "wnd/view/ViewGeometry.h"

namespace {

void fillPreviewUnlessAlpha(HDC dc, const RECT& rect, COLORREF color)
{
    // Nothing is filled in alpha paint mode, and empty rectangles are skipped.
    if (!isAlphaPaintMode() && rect.right > rect.left && rect.bottom > rect.top)
        fillSolidRect(dc, rect, color);
}

void drawPreviewFrame(HDC dc, const RECT& rect)
{
    ScopedGdiObject<HBRUSH> frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    if (frame)
        FrameRect(dc, &rect, frame.get());
}

void drawPictureAt(HDC dc, const PreviewPaint& paint, ViewPicture& picture, const RECT& target, int dpi)
{
    const EntryViewRendering& rendering = picture.rendering;
    // A held bitmap is copied pixel for pixel when the target matches its size and scaled
    // otherwise; in alpha mode the target is then made opaque.
    if (picture.bitmap != nullptr) {
        const int width = target.right - target.left;
        const int height = target.bottom - target.top;
        if (width == rendering.width && height == rendering.height)
            drawPixelsRect(dc, target.left, target.top, width, height, picture.bitmap->bitmapPixels(), rendering.width,
                           rendering.height, 0, 0);
        else
            drawPixelsToDc(dc, target.left, target.top, width, height, picture.bitmap->bitmapPixels(),
                           rendering.width, rendering.height);
        opaqueRectIfAlphaPaint(dc, &target);
    } else if (rendering.instance != nullptr) {
        // The brush origin is set after switching to HALFTONE stretching, before the renderer
        // draws.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        drawRendererInstance(dc, rendering.instance, target, dpi, paint.dark);
    } else {
        // With neither a bitmap nor a renderer instance, the entry's thumbnail is drawn.
        drawEntryThumbnail(dc, paint.entry, target, dpi);
    }
}

}

void resolvePicture(ClipboardEntry* entry, const PreviewView& view, ViewPicture& picture)
{
    // picture.shown stays false, so a text override always shows as text.
    if (entry == nullptr || view.textOverride != nullptr)
        return;
    picture.rendering = renderEntryViewText(entry, view.viewIndex, view.rendererId, view.content, view.row);
    EntryViewRendering& rendering = picture.rendering;
    // A renderer that made no text shows a picture only at a positive size. Otherwise it returns
    // with shown false, and the view shows text.
    if (rendering.instance != nullptr && rendering.hasText == 0) {
        picture.shown = rendering.width > 0 && rendering.height > 0;
        return;
    }
    if (rendering.showThumbnail) {
        picture.shown = rendering.width > 0 && rendering.height > 0;
        return;
    }
    if (rendering.showMainContent) {
        // A bitmap the caller already holds is used as it is. Otherwise the main content is opened
        // and kept only if it is in bitmap form with pixels.
        if (view.content != nullptr && view.content->bitmapPixels() != nullptr) {
            picture.bitmap = view.content;
        } else {
            entry->getContent(picture.holder, previewContentRequest());
            if (picture.holder.status == ContentOk && picture.holder.ref.form() == ContentGeneration::BitmapForm &&
                picture.holder.ref.bitmapPixels() != nullptr)
                picture.bitmap = &picture.holder.ref;
        }
        // The bitmap's own size replaces whatever the rendering reported; a bitmap 0 pixels wide
        // leaves the view showing text.
        if (picture.bitmap != nullptr) {
            rendering.width = picture.bitmap->bitmapWidth();
            rendering.height = picture.bitmap->bitmapHeight();
            picture.shown = rendering.width > 0 && rendering.height > 0;
        }
    }
}

void paintPicture(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
                  ViewPicture& picture, int dpi)
{
    const RECT& rect = paint.rect;
    const RECT inner = {rect.left + metrics.marginX, rect.top + metrics.marginY, rect.right - metrics.marginX,
                        rect.bottom - metrics.marginY};
    fillPreviewUnlessAlpha(dc, inner, colors.background);
    const int boxWidth = inner.right - inner.left;
    const int boxHeight = inner.bottom - inner.top;
    const int width = picture.rendering.width;
    const int height = picture.rendering.height;
    // At actual size only the slice visible from the scroll offsets is drawn, clipped to the inner
    // box; the DC is restored afterwards.
    if (paint.actualSize) {
        const ViewportSlice slice = scrollViewport(width, height, boxWidth, boxHeight, paint.scrollX, paint.scrollY);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        if (picture.bitmap != nullptr) {
            drawPixelsRect(dc, inner.left + slice.offsetX, inner.top + slice.offsetY, slice.width, slice.height,
                           picture.bitmap->bitmapPixels(), width, height, slice.sourceX, slice.sourceY);
            const RECT drawn = {inner.left + slice.offsetX, inner.top + slice.offsetY,
                                inner.left + slice.offsetX + slice.width, inner.top + slice.offsetY + slice.height};
            opaqueRectIfAlphaPaint(dc, &drawn);
        } else {
            // Non-bitmap pictures are drawn whole, shifted so the slice's source point lands at
            // its offset, and the clip hides the rest. With sourceX 40 and offsetX 0, the left
            // edge sits 40 pixels left of inner.left.
            const int left = inner.left + slice.offsetX - slice.sourceX;
            const int top = inner.top + slice.offsetY - slice.sourceY;
            drawPictureAt(dc, paint, picture, RECT{left, top, left + width, top + height}, dpi);
        }
        RestoreDC(dc, saved);
    } else {
        // The picture is scaled into the inner box keeping its aspect; a fit of zero size draws
        // nothing.
        const ViewRect fitted = fitRectKeepAspect(width, height, inner.left, inner.top, boxWidth, boxHeight);
        if (fitted.width > 0 && fitted.height > 0)
            drawPictureAt(dc, paint, picture,
                          RECT{fitted.left, fitted.top, fitted.left + fitted.width, fitted.top + fitted.height}, dpi);
    }
    // Margin strips: top and bottom across the full width, then the sides between them.
    fillPreviewUnlessAlpha(dc, RECT{rect.left, rect.top, rect.right, inner.top}, colors.background);
    fillPreviewUnlessAlpha(dc, RECT{rect.left, inner.bottom, rect.right, rect.bottom}, colors.background);
    fillPreviewUnlessAlpha(dc, RECT{rect.left, inner.top, inner.left, inner.bottom}, colors.background);
    fillPreviewUnlessAlpha(dc, RECT{inner.right, inner.top, rect.right, inner.bottom}, colors.background);
    if (paint.frame)
        drawPreviewFrame(dc, rect);
}

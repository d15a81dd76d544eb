#include "cliphost/preview/EntryPreviewPainting.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/InstanceDrawing.h"
#include "clipui/MainSettings.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/ThumbnailDrawing.h"
#include "wnd/AlphaRepair.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuTheme.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"
#include "wnd/view/ViewGeometry.h"

#include <vssym32.h>

#include <algorithm>
#include <string>

namespace {

bool isValidThemeMode(int mode)
{
    return mode >= kThemeModern && mode <= kThemeClassicPalette;
}

PreviewColors previewColors(const PreviewPaint& paint, int dpi)
{
    const bool styled = paint.previewWindow && isValidThemeMode(paint.themeMode);
    const uint32_t mode = static_cast<uint32_t>(paint.themeMode);
    const bool classic = !styled || isClassicMode(mode);
    const uint32_t variant = paint.dark ? kVariantDark : kVariantLight;
    if (!classic && (isModernLook(mode) || paint.dark)) {
        const MenuTheme theme(paint.dc, dpi, mode);
        PreviewColors colors = {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK)};
        if (paint.dark) {
            colors = {DarkMenuColor::kText, DarkMenuColor::kBackground};
        } else if (theme) {
            COLORREF text = 0;
            if (SUCCEEDED(GetThemeColor(theme.get(), theme.itemPart(mode), menuItemState(false, false), TMT_TEXTCOLOR,
                                        &text)))
                colors.text = text;
            colors.background = menuBackgroundColor(paint.dc, mode, variant, dpi);
        }
        return colors;
    }
    if (!classic) {
        if (highContrastActive())
            return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
        return {GetSysColor(COLOR_INFOTEXT), 0xFFFFFF};
    }
    if (paint.dark)
        return {DarkMenuColor::kText, DarkMenuColor::kBackground};
    if (paint.fixedPitch || !paint.previewWindow)
        return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    return {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK)};
}

ContentRequest previewRequest()
{
    return makeContentRequest(ContentPurpose::Render, ContentSurface::Preview);
}

// A picture of the view, or none (then the view shows text).
struct ViewPicture
{
    EntryViewRendering rendering;
    ContentResult holder;
    const ContentRef* bitmap = nullptr;
    bool shown = false;
};

// The text a text view shows; holder keeps an opened content alive while the
// text is in use.
const char* previewTextOf(ClipboardEntry* entry, const PreviewView& view, const ViewPicture& picture,
                          ContentResult& holder)
{
    if (view.textOverride != nullptr)
        return view.textOverride;
    if (picture.rendering.hasText != 0)
        return picture.rendering.text.getValueSafe();
    if (view.content != nullptr && view.content->text() != nullptr)
        return view.content->text();
    if (entry == nullptr)
        return "";
    if (view.content == nullptr && entry->typeCode() != FileListEntryType) {
        entry->getContent(holder, previewRequest());
        if (holder.status == ContentOk && holder.ref.text() != nullptr)
            return holder.ref.text();
    }
    return entry->viewText().getValueSafe();
}

void resolvePicture(ClipboardEntry* entry, const PreviewView& view, ViewPicture& picture)
{
    if (entry == nullptr || view.textOverride != nullptr)
        return;
    picture.rendering = renderEntryViewText(entry, view.viewIndex, view.rendererId, view.content, view.row);
    EntryViewRendering& rendering = picture.rendering;
    if (rendering.instance != nullptr && rendering.hasText == 0) {
        picture.shown = rendering.width > 0 && rendering.height > 0;
        return;
    }
    if (rendering.showThumbnail) {
        picture.shown = rendering.width > 0 && rendering.height > 0;
        return;
    }
    if (rendering.showMainContent) {
        if (view.content != nullptr && view.content->bitmapPixels() != nullptr) {
            picture.bitmap = view.content;
        } else {
            entry->getContent(picture.holder, previewRequest());
            if (picture.holder.status == ContentOk && picture.holder.ref.form() == ContentGeneration::BitmapForm &&
                picture.holder.ref.bitmapPixels() != nullptr)
                picture.bitmap = &picture.holder.ref;
        }
        if (picture.bitmap != nullptr) {
            rendering.width = picture.bitmap->bitmapWidth();
            rendering.height = picture.bitmap->bitmapHeight();
            picture.shown = rendering.width > 0 && rendering.height > 0;
        }
    }
}

// A line's start that fills width, drawn with an end ellipsis.
void drawPreviewText(HDC dc, RECT rect, const char* line, COLORREF color)
{
    int bytes = 0;
    const std::wstring wide = previewLineForWidth(dc, line, rect.right - rect.left, &bytes);
    if (isAlphaPaintMode()) {
        drawTextGdiplusForPreview(dc, rect, line, bytes, true, color);
        return;
    }
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
              DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE);
}

void fillUnlessAlpha(HDC dc, const RECT& rect, COLORREF color)
{
    if (!isAlphaPaintMode() && rect.right > rect.left && rect.bottom > rect.top)
        fillSolidRect(dc, rect, color);
}

void drawFrame(HDC dc, const RECT& rect)
{
    ScopedGdiObject<HBRUSH> frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    if (frame)
        FrameRect(dc, &rect, frame.get());
}

// The details view's fixed-pitch columns from firstColumn, with the
// selection's part of the line drawn highlighted.
void drawScrolledLine(HDC dc, const RECT& inner, int y, int lineHeight, const std::wstring& wide, int lineIndex,
                      const PreviewPaint& paint, COLORREF text)
{
    const int charWidth = previewFixedCharWidth();
    auto drawColumns = [&](int from, int to, COLORREF color) {
        from = std::max(from, paint.firstColumn);
        to = std::min(to, static_cast<int>(wide.size()));
        // A low surrogate's column is drawn with its pair.
        if (from > 0 && from < to && wide[static_cast<size_t>(from)] >= 0xDC00 &&
            wide[static_cast<size_t>(from)] <= 0xDFFF)
            ++from;
        if (from >= to)
            return;
        RECT piece = {inner.left + (from - paint.firstColumn) * charWidth, y, inner.right, y + lineHeight};
        SetTextColor(dc, color);
        DrawTextW(dc, wide.c_str() + from, to - from, &piece, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    };
    const int visibleEnd = paint.firstColumn + (inner.right - inner.left) / std::max(1, charWidth) + 2;
    drawColumns(paint.firstColumn, visibleEnd, text);
    const PreviewSelection* selection = paint.selection;
    if (selection == nullptr || lineIndex < selection->firstLine || lineIndex > selection->lastLine)
        return;
    const int from = lineIndex == selection->firstLine ? selection->firstColumn : 0;
    const int to = lineIndex == selection->lastLine ? selection->lastColumn : static_cast<int>(wide.size()) + 1;
    const int left = inner.left + (std::max(from, paint.firstColumn) - paint.firstColumn) * charWidth;
    const int right = inner.left + (std::min(to, visibleEnd) - paint.firstColumn) * charWidth;
    if (right <= left)
        return;
    fillSolidRect(dc, RECT{left, y, std::min(right, static_cast<int>(inner.right)), y + lineHeight},
                  GetSysColor(COLOR_HIGHLIGHT));
    drawColumns(from, std::min(to, visibleEnd), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void paintText(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
               const ViewPicture& picture)
{
    const RECT& rect = paint.rect;
    if (!isAlphaPaintMode()) {
        ScopedGdiObject<HBRUSH> background(CreateSolidBrush(colors.background));
        if (paint.frame && background) {
            ScopedSelectObject brush(dc, background.get());
            Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        } else {
            fillSolidRect(dc, rect, colors.background);
        }
    }
    ContentResult holder;
    const char* text = previewTextOf(paint.entry, paint.view, picture, holder);
    ScopedGdiObject<HFONT> body(createPreviewFont(dc, false, paint.fixedPitch, false, metrics.bodyPoints));
    ScopedGdiObject<HFONT> continued(createPreviewFont(dc, true, paint.fixedPitch, true, metrics.bodyPoints));
    ScopedSelectObject bodySelection(dc, body.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors.text);
    SIZE blank = {0, 0};
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
    const int lineHeight = std::max(1, static_cast<int>(blank.cy));
    const RECT inner = {rect.left + metrics.marginX, rect.top + metrics.marginY, rect.right - metrics.marginX,
                        rect.bottom - metrics.marginY};
    const int saved = paint.firstColumn >= 0 ? SaveDC(dc) : 0;
    if (paint.firstColumn >= 0)
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);

    PreviewLineReader reader(text, previewMarksWhitespace(paint.fixedPitch), kPreviewLineBytes);
    const int first = std::max(0, paint.firstLine);
    String line;
    for (int index = 0; reader.next(line); ++index) {
        if (index < first)
            continue;
        const int y = inner.top + (index - first) * lineHeight;
        if (y >= rect.bottom || (paint.firstColumn >= 0 && y + lineHeight > inner.bottom))
            break;
        const RECT lineRect = {inner.left, y, inner.right, y + lineHeight};
        if (index == paint.continuedIndex) {
            ScopedSelectObject italic(dc, continued.get());
            drawPreviewText(dc, lineRect, kPreviewContinued, colors.text);
            break;
        }
        if (paint.firstColumn >= 0) {
            const std::wstring wide = previewLineForWidth(dc, line.getValue(), 0);
            drawScrolledLine(dc, inner, y, lineHeight, wide, index, paint, colors.text);
        } else {
            drawPreviewText(dc, lineRect, line.getValueSafe(), colors.text);
        }
    }
    if (saved != 0)
        RestoreDC(dc, saved);
}

void drawPictureAt(HDC dc, const PreviewPaint& paint, ViewPicture& picture, const RECT& target, int dpi)
{
    const EntryViewRendering& rendering = picture.rendering;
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
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        drawRendererInstance(dc, rendering.instance, target, dpi, paint.dark);
    } else {
        drawEntryThumbnail(dc, paint.entry, target, dpi);
    }
}

void paintPicture(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
                  ViewPicture& picture, int dpi)
{
    const RECT& rect = paint.rect;
    const RECT inner = {rect.left + metrics.marginX, rect.top + metrics.marginY, rect.right - metrics.marginX,
                        rect.bottom - metrics.marginY};
    fillUnlessAlpha(dc, inner, colors.background);
    const int boxWidth = inner.right - inner.left;
    const int boxHeight = inner.bottom - inner.top;
    const int width = picture.rendering.width;
    const int height = picture.rendering.height;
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
            const int left = inner.left + slice.offsetX - slice.sourceX;
            const int top = inner.top + slice.offsetY - slice.sourceY;
            drawPictureAt(dc, paint, picture, RECT{left, top, left + width, top + height}, dpi);
        }
        RestoreDC(dc, saved);
    } else {
        const ViewRect fitted = fitRectKeepAspect(width, height, inner.left, inner.top, boxWidth, boxHeight);
        if (fitted.width > 0 && fitted.height > 0)
            drawPictureAt(dc, paint, picture,
                          RECT{fitted.left, fitted.top, fitted.left + fitted.width, fitted.top + fitted.height}, dpi);
    }
    fillUnlessAlpha(dc, RECT{rect.left, rect.top, rect.right, inner.top}, colors.background);
    fillUnlessAlpha(dc, RECT{rect.left, inner.bottom, rect.right, rect.bottom}, colors.background);
    fillUnlessAlpha(dc, RECT{rect.left, inner.top, inner.left, inner.bottom}, colors.background);
    fillUnlessAlpha(dc, RECT{inner.right, inner.top, rect.right, inner.bottom}, colors.background);
    if (paint.frame)
        drawFrame(dc, rect);
}

}

PreviewColors previewWindowColors(HDC dc, int themeMode, bool dark, int dpi)
{
    PreviewPaint paint;
    paint.dc = dc;
    paint.themeMode = themeMode;
    paint.dark = dark;
    return previewColors(paint, dpi);
}

bool previewMarksWhitespace(bool fixedPitch)
{
    return !fixedPitch && g_settings.showpreviewstextformat != 0;
}

void paintEntryPreview(const PreviewPaint& paint)
{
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
            bitmap.reset(createTopDownDibSection(paint.rect.right, paint.rect.bottom, &bits));
        } else {
            bitmap.reset(CreateCompatibleBitmap(paint.dc, paint.rect.right, paint.rect.bottom));
        }
    }
    HDC dc = paint.dc;
    ScopedSelectObject selection;
    if (memory && bitmap) {
        selection = ScopedSelectObject(memory.get(), bitmap.get());
        dc = memory.get();
        if (alpha)
            BitBlt(dc, paint.rect.left, paint.rect.top, paint.rect.right - paint.rect.left,
                   paint.rect.bottom - paint.rect.top, paint.dc, paint.rect.left, paint.rect.top, SRCCOPY);
    }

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

#include "entries/view/ThumbnailDrawing.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/AlphaRepair.h"
#include "wnd/canvas/BltCanvas.h"
#include "wnd/canvas/DCCanvas.h"
#include "wnd/canvas/MemCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

constexpr int kFixedPointLimit = 32767;
constexpr int kAlphaPlainCopy = -1;
constexpr int kAlphaPerPixel = 255;

// Checkerboard cells: 8 pixels at 96 dpi, never below 4.
constexpr int kCheckerCellAt96Dpi = 8;
constexpr int kCheckerCellSmallest = 4;

// A picture lower than this is never scaled in a picture row: it is shown
// 1:1, cropped to the box.
constexpr int kSmallestScaledHeight = 8;

// The whole source onto the rectangle: in 16.16 fixed point while both
// sides fit it, else with floating-point source coordinates.
void stretchWhole(Canvas& source, int sourceWidth, int sourceHeight, CanvasBase* target, int x, int y, int width,
                  int height, int alpha)
{
    if (sourceWidth > kFixedPointLimit || sourceHeight > kFixedPointLimit)
        source.stretchBlitFloat(0, 0, sourceWidth, sourceHeight, target, x, y, width, height, alpha);
    else
        source.stretchBlit(0, 0, sourceWidth << 16, sourceHeight << 16, target, x, y, width, height, alpha);
}

// A private copy of the pixels, so that the canvas over them may be handed
// pixels the caller keeps const; false when they cannot be held or their
// rows are too long for a canvas pitch.
bool copyOfPixels(std::vector<uint32_t>& copy, const void* pixels, int width, int height)
{
    return width <= INT_MAX / 4 && copyThumbnailPixels(copy, pixels, width, height);
}

} // namespace

ThumbFit fitThumbnailRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight)
{
    ThumbFit fit;
    if (sourceWidth < 1 || sourceHeight < 1 || boxWidth < 1 || boxHeight < 1)
        return fit;
    if (sourceHeight >= boxHeight && sourceHeight >= kSmallestScaledHeight) {
        const float ratio = static_cast<float>(sourceWidth) / static_cast<float>(sourceHeight);
        fit.height = boxHeight;
        fit.width = static_cast<int>(static_cast<float>(boxHeight) * ratio);
        if (fit.width > boxWidth) {
            fit.width = boxWidth;
            fit.height = static_cast<int>(static_cast<float>(boxWidth) / ratio);
        }
        // A very wide or very tall picture would truncate to nothing and
        // vanish from its row.
        fit.width = std::max(fit.width, 1);
        fit.height = std::max(fit.height, 1);
    } else {
        fit.unscaled = true;
        fit.width = std::min(sourceWidth, boxWidth);
        fit.height = std::min(sourceHeight, boxHeight);
    }
    fit.yOffset = (boxHeight - fit.height) / 2;
    return fit;
}

void fillCheckerboard(HDC dc, const RECT& rect, int dpi)
{
    if (!dc || IsRectEmpty(&rect))
        return;
    const int cell = std::max(MulDiv(kCheckerCellAt96Dpi, dpi < 1 ? 96 : dpi, 96), kCheckerCellSmallest);
    ScopedGdiObject<HBRUSH> light(CreateSolidBrush(kCheckerboardLight));
    ScopedGdiObject<HBRUSH> dark(CreateSolidBrush(kCheckerboardDark));
    if (!light || !dark)
        return;
    int row = 0;
    for (int top = rect.top; top < rect.bottom; top += cell, ++row) {
        int column = 0;
        for (int left = rect.left; left < rect.right; left += cell, ++column) {
            const RECT square = {left, top, std::min(left + cell, static_cast<int>(rect.right)),
                                 std::min(top + cell, static_cast<int>(rect.bottom))};
            FillRect(dc, &square, (row + column) % 2 ? dark.get() : light.get());
        }
    }
}

bool drawPixelsRect(HDC dc, int x, int y, int width, int height, const void* pixels, int sourceWidth,
                    int sourceHeight, int sourceX, int sourceRow)
{
    if (!dc || !pixels || width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1 || sourceX < 0 ||
        sourceRow < 0)
        return false;
    if (static_cast<int64_t>(sourceX) + width > sourceWidth || static_cast<int64_t>(sourceRow) + height > sourceHeight)
        return false;
    // The header describes only the rows drawn, starting at the first of
    // them: the source row of a top-down DIB in StretchDIBits is easy to get
    // wrong, and row 0 of the header is never ambiguous.
    const BITMAPINFO info = topDownBitmapInfo(sourceWidth, height);
    const uint32_t* firstRow = static_cast<const uint32_t*>(pixels) + static_cast<size_t>(sourceRow) * sourceWidth;
    return StretchDIBits(dc, x, y, width, height, sourceX, 0, width, height, firstRow, &info, DIB_RGB_COLORS,
                         SRCCOPY) != static_cast<int>(GDI_ERROR);
}

void drawPixelsToDc(HDC dc, int x, int y, int width, int height, const void* pixels, int sourceWidth,
                    int sourceHeight)
{
    if (!dc || !pixels || width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1)
        return;
    std::vector<uint32_t> copy;
    if (!copyOfPixels(copy, pixels, sourceWidth, sourceHeight))
        return;
    MemCanvas source(copy.data(), sourceWidth, sourceHeight, sourceWidth * 4);
    DCCanvas target(dc);
    stretchWhole(source, sourceWidth, sourceHeight, &target, x, y, width, height, kAlphaPlainCopy);
}

void drawEntryThumbnail(HDC dc, const ClipboardEntry* entry, const RECT& rect, int dpi)
{
    if (!dc || !entry)
        return;
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry->viewThumbnail();
    if (!thumbnail || !thumbnail->isShown())
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width < 1 || height < 1 ||
        thumbnail->pixels.size() < static_cast<uint64_t>(thumbnail->width) * static_cast<uint64_t>(thumbnail->height))
        return;
    std::vector<uint32_t> copy;
    if (!copyOfPixels(copy, thumbnail->pixels.data(), thumbnail->width, thumbnail->height))
        return;
    MemCanvas source(copy.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4);
    DCCanvas target(dc);

    switch (thumbnail->alphaMode) {
    case ThumbnailBlended:
        stretchWhole(source, thumbnail->width, thumbnail->height, &target, rect.left, rect.top, width, height,
                     kAlphaPerPixel);
        return;
    case ThumbnailOverCheckerboard: {
        // Blended off-screen over the squares, so that transparent parts show
        // the squares rather than whatever the row had behind them.
        BltCanvas buffer(width, height);
        if (!buffer.bits())
            return;
        fillCheckerboard(buffer.deviceContext(), RECT{0, 0, width, height}, dpi);
        // The blend writes the pixels directly: GDI's squares must be there.
        GdiFlush();
        stretchWhole(source, thumbnail->width, thumbnail->height, &buffer, 0, 0, width, height, kAlphaPerPixel);
        buffer.blitTo(0, 0, &target, rect.left, rect.top, width, height, kAlphaPlainCopy);
        break;
    }
    case ThumbnailOpaque:
    default:
        stretchWhole(source, thumbnail->width, thumbnail->height, &target, rect.left, rect.top, width, height,
                     kAlphaPlainCopy);
        break;
    }
    // GDI leaves alpha 0 behind, which a translucent menu would show as a hole.
    makeDibRectOpaque(dc, &rect);
}

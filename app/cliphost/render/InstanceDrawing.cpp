/*
 * Turns the dispatch codes of a renderer instance into typed queries, measuring and drawing.
 * Queries go through answered, so an unanswered or throwing plug-in yields the caller's fallback.
 * Capability, size and bitmap-kind answers decide whether an instance offers a picture, a text or
 * nothing. drawRendererInstance paints into a given device context, while rasterizeInstance draws
 * into an off-screen DIB section to fill a thumbnail, and thumbnailFromRenderer creates and
 * releases an instance around that.
 */
#include "cliphost/render/InstanceDrawing.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/ResidentThumbnail.h"
#include "entries/view/ThumbnailDrawing.h"
#include "wnd/AlphaRepair.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include <cstring>

namespace {

// Both the bitmap kind the host rasterises and the fallback when GET_BITMAP_KIND goes unanswered,
// so a plug-in that never answers that code is still rasterised.
constexpr int kRasterisedBitmapKind = 1;

int askInstanceInt(RendererInstance* instance, int code, int fallback)
{
    // answered writes answer only on Answered, so an unanswered or failed call returns fallback
    // unchanged.
    int answer = fallback;
    answered(instance, code, answer);
    return answer;
}

// How the thumbnail of the instance is painted: blended when it draws with
// its own alpha and keeps it (background answer 0), over a checkerboard when
// it draws with alpha otherwise, else opaque.
int thumbnailAlphaMode(RendererInstance* instance)
{
    int capabilities = 0;
    if (!answered(instance, RendererInstance::GET_CAPABILITIES, capabilities) ||
        (capabilities & kRendererAlphaQuery) == 0)
        return ThumbnailOpaque;
    // Only the low byte of the background answer counts: 0x100 is treated as 0 and gives
    // ThumbnailBlended, while an unanswered call gives the checkerboard.
    int background = 0;
    if (!answered(instance, RendererInstance::GET_BACKGROUND, background) || (background & 0xFF) != 0)
        return ThumbnailOverCheckerboard;
    return ThumbnailBlended;
}

} // namespace

bool drawInstanceInto(RendererInstance* instance, HDC dc, const RECT& rect)
{
    // The plug-in gets a writable copy, so it cannot change the caller's rect; both arguments go
    // by address, the second as a RECT** through area.
    RECT copy = rect;
    RECT* area = &copy;
    void* params[] = {&dc, &area};
    return callRendererPlugin(instance, RendererInstance::DRAW, nullptr, params, 2) == PluginAnswer::Answered;
}

int instanceCapabilities(RendererInstance* instance)
{
    // An instance that does not answer GET_CAPABILITIES is taken to offer text only, never to
    // draw.
    return askInstanceInt(instance, RendererInstance::GET_CAPABILITIES, kRendererHasText);
}

bool instanceText(RendererInstance* instance, String& text)
{
    const char* answer = nullptr;
    // Cleared first, so text is "" on every false return, including an answered call whose text is
    // null.
    text = "";
    if (!answered(instance, RendererInstance::GET_TEXT, answer) || answer == nullptr)
        return false;
    text = answer;
    return true;
}

int instanceWidth(RendererInstance* instance)
{
    return askInstanceInt(instance, RendererInstance::GET_WIDTH, 0);
}

int instanceHeight(RendererInstance* instance)
{
    return askInstanceInt(instance, RendererInstance::GET_HEIGHT, 0);
}

bool instanceHasUsableBitmap(RendererInstance* instance)
{
    // The checks short-circuit left to right: a null instance is never dispatched to, and the size
    // is asked only when drawing is possible and the kind is rasterisable.
    return instance != nullptr && (instanceCapabilities(instance) & kRendererCanDraw) != 0 &&
           askInstanceInt(instance, RendererInstance::GET_BITMAP_KIND, kRasterisedBitmapKind) ==
               kRasterisedBitmapKind &&
           instanceWidth(instance) >= 1 && instanceHeight(instance) >= 1;
}

namespace {

bool instanceGivesText(RendererInstance* instance)
{
    String text;
    return instance != nullptr && (instanceCapabilities(instance) & kRendererHasText) != 0 &&
           instanceText(instance, text);
}

} // namespace

bool instanceOffersView(RendererInstance* instance)
{
    return instanceGivesText(instance) || instanceHasUsableBitmap(instance);
}

bool instanceIsTextOnly(RendererInstance* instance)
{
    return instanceGivesText(instance) && !instanceHasUsableBitmap(instance);
}

int rendererPreviewKind(RendererInstance* instance, String* text)
{
    if (text)
        *text = "";
    if (instance == nullptr)
        return PreviewNothing;
    // A picture wins over text when both are offered; unlike instanceHasUsableBitmap, the bitmap
    // kind is not asked here.
    const int capabilities = instanceCapabilities(instance);
    if ((capabilities & kRendererCanDraw) && instanceWidth(instance) >= 1 && instanceHeight(instance) >= 1)
        return PreviewPicture;
    String answer;
    if ((capabilities & kRendererHasText) && instanceText(instance, answer)) {
        if (text)
            *text = answer;
        return PreviewText;
    }
    return PreviewNothing;
}

void drawRendererInstance(HDC dc, RendererInstance* instance, const RECT& rect, int dpi, bool dark)
{
    if (dc == nullptr || instance == nullptr)
        return;
    int capabilities = 0;
    const bool alpha = answered(instance, RendererInstance::GET_CAPABILITIES, capabilities) &&
                       (capabilities & kRendererAlphaQuery) != 0;
    bool checkerboard = false;
    if (alpha) {
        int background = 1;
        // An unanswered call gives the checkerboard through the negation; unlike
        // thumbnailAlphaMode the whole int is compared, so 0x100 also gets it. The checkerboard is
        // filled before the instance paints over it.
        checkerboard = !answered(instance, RendererInstance::GET_BACKGROUND, background) || background != 0;
        if (checkerboard)
            fillCheckerboard(dc, rect, dpi);
    }
    // The variant is set only around the draw and the previous one restored, so other drawing
    // keeps its variant.
    const int previous = setCurrentPopupVariant(dark ? kVariantDark : kVariantLight);
    drawInstanceInto(instance, dc, rect);
    setCurrentPopupVariant(previous);
    // Only an alpha instance drawn without the checkerboard keeps the alpha it drew; every other
    // case is made opaque.
    if (!alpha || checkerboard)
        makeRectOpaque(dc, rect);
}

bool rasterizeInstance(RendererInstance* instance, GraphicalThumbnail& thumbnail)
{
    if (instance == nullptr ||
        askInstanceInt(instance, RendererInstance::GET_BITMAP_KIND, kRasterisedBitmapKind) != kRasterisedBitmapKind ||
        (instanceCapabilities(instance) & kRendererCanDraw) == 0)
        return false;
    const int sourceWidth = instanceWidth(instance);
    const int sourceHeight = instanceHeight(instance);
    if (sourceWidth < 1 || sourceHeight < 1)
        return false;
    int width = 0;
    int height = 0;
    thumbnailBoxSize(sourceWidth, sourceHeight, &width, &height);
    if (!drawInstancePixels(instance, width, height, thumbnail.pixels))
        return false;
    // These fields are written only after the pixels succeed, so a false return leaves width,
    // height and alpha mode as they were.
    thumbnail.width = width;
    thumbnail.height = height;
    thumbnail.sourceWidth = sourceWidth;
    thumbnail.sourceHeight = sourceHeight;
    thumbnail.alphaMode = thumbnailAlphaMode(instance);
    return true;
}

bool drawInstancePixels(RendererInstance* instance, int width, int height, MemBlock& pixels)
{
    uint64_t size = 0;
    // The byte count must fit an int, since it is cast for memset and MemBlock below.
    if (!bitmapByteSize(width, height, &size) || size > 0x7FFFFFFF)
        return false;
    void* bits = nullptr;
    ScopedGdiObject<HBITMAP> section(createTopDownDibSection(width, height, &bits));
    ScopedMemoryDC dc(section ? CreateCompatibleDC(nullptr) : nullptr);
    if (!dc || bits == nullptr)
        return false;
    ScopedSelectObject selected(dc.get(), section.get());
    if (!selected.isValid())
        return false;
    const int byteCount = static_cast<int>(size);
    // Zeroing first leaves every pixel the instance does not draw at zero, alpha included.
    std::memset(bits, 0, static_cast<size_t>(byteCount));
    drawInstanceInto(instance, dc.get(), RECT{0, 0, width, height});
    // GDI may batch drawing; the flush makes it reach the section's bits before they are copied.
    GdiFlush();
    MemBlock copy(byteCount, bits);
    // A copy of a different size returns false and leaves pixels untouched.
    if (copy.getSize() != byteCount)
        return false;
    pixels = std::move(copy);
    return true;
}

RendererInstance* createInstance(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter)
{
    void* instance = nullptr;
    QuiboContentAccess* access = adapter.access();
    if (!answered(renderer, FormatRenderer::CREATE_INSTANCE, instance, access) || instance == nullptr)
        return nullptr;
    return asRendererInstance(instance);
}

void releaseRendererInstance(FormatRenderer* renderer, RendererInstance* instance)
{
    if (renderer == nullptr || instance == nullptr)
        return;
    void* params[] = {&instance};
    callRendererPlugin(renderer, FormatRenderer::RELEASE_INSTANCE, nullptr, params, 1);
}

bool rendererCanRender(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter)
{
    int answer = 0;
    QuiboContentAccess* access = adapter.access();
    return answered(renderer, FormatRenderer::CAN_RENDER, answer, access) && answer != 0;
}

bool thumbnailFromRenderer(FormatRenderer* renderer, ScopedContentAccessAdapter& adapter,
                           GraphicalThumbnail& thumbnail)
{
    RendererInstance* instance = createInstance(renderer, adapter);
    if (instance == nullptr)
        return false;
    const bool drawn = rasterizeInstance(instance, thumbnail);
    // Released through the renderer that made it, whether or not rasterising succeeded.
    releaseRendererInstance(renderer, instance);
    return drawn;
}

void makeRectOpaque(HDC dc, const RECT& rect)
{
    opaqueRectIfAlphaPaint(dc, &rect);
}

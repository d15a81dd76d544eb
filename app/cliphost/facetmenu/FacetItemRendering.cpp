/*
 * Measures a renderer instance for a facet format item and later draws it into a bitmap that
 * becomes the item's content. measureFacetItem creates the instance over an adapter and keeps it
 * only when it can draw and its size gives a byte count. renderFacetItem draws through
 * drawItemBitmap, which sets the popup theme variant and alpha painting for the draw, restores
 * both, and then releases the instance.
 */
#include "cliphost/facetmenu/FacetFormatList.h"

#include "base/TopDownDibSection.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "clipui/PopupMenuParams.h"
#include "entries/facets/FacetEngine.h"
#include "wnd/theme/PaintState.h"

#include <new>

namespace {

// Upper bound, exclusive here, on the byte size of a drawn facet bitmap.
constexpr uint64_t kLargestFacetBitmap = 0x7FFFFFFF;

// The variant the program's menus are drawn in now: a renderer asked for a
// bitmap draws it to match them.
int themeVariantNow()
{
    MenuTrackParams params;
    resolveMenuAppearance(&params);
    return params.variant;
}

// Draws the instance at its measured size; the pixels, or nothing.
std::unique_ptr<ScopedContentAccessAdapter> drawItemBitmap(const FacetFormatItem& item)
{
    uint64_t size = 0;
    if (!bitmapByteSize(item.width, item.height, &size) || size >= kLargestFacetBitmap)
        return nullptr;
    // Both settings are restored in reverse order even when drawing fails, so later menu painting
    // sees the state it had before.
    const int previousVariant = setCurrentPopupVariant(themeVariantNow());
    const bool previousAlpha = setAlphaPaintMode(item.alpha != 0);
    MemBlock pixels;
    const bool drawn = drawInstancePixels(item.instance, item.width, item.height, pixels);
    setAlphaPaintMode(previousAlpha);
    setCurrentPopupVariant(previousVariant);
    if (!drawn)
        return nullptr;
    std::unique_ptr<ScopedContentAccessAdapter> content(new (std::nothrow) ScopedContentAccessAdapter(
        QuiboContentAccess::FORM_BITMAP, item.name.getValue(), pixels.getMemory(), pixels.getSize(), item.width,
        item.height));
    if (!content || !content->isValid())
        return nullptr;
    return content;
}

} // namespace

bool measureFacetItem(FacetFormatItem& item, FormatRenderer* renderer,
                      std::unique_ptr<ScopedContentAccessAdapter> adapter)
{
    if (renderer == nullptr || !adapter)
        return false;
    // The instance reads through the adapter, which is why the item keeps the adapter together
    // with the instance.
    RendererInstance* instance = createInstance(renderer, *adapter);
    if (instance == nullptr)
        return false;
    const int capabilities = instanceCapabilities(instance);
    const int width = instanceWidth(instance);
    const int height = instanceHeight(instance);
    uint64_t size = 0;
    // A renderer that cannot draw, or whose size bitmapByteSize rejects, gets its instance back at
    // once.
    if ((capabilities & kRendererCanDraw) == 0 || !bitmapByteSize(width, height, &size)) {
        releaseRendererInstance(renderer, instance);
        return false;
    }
    item.renderer = renderer;
    item.adapter = std::move(adapter);
    item.instance = instance;
    item.width = width;
    item.height = height;
    item.alpha = (capabilities & kRendererAlphaQuery) != 0 ? 1 : 0;
    return true;
}

bool renderFacetItem(FacetFormatItem& item)
{
    if (item.instance == nullptr)
        return false;
    // A renderer no longer offered may be gone with its plug-in: it is
    // neither drawn nor given its instance back.
    const bool offered = isRendererRegistered(item.renderer);
    if (offered) {
        item.content = drawItemBitmap(item);
        releaseRendererInstance(item.renderer, item.instance);
    }
    // Cleared whether or not the item was drawn, so neither prepare nor the destructor releases it
    // a second time.
    item.instance = nullptr;
    item.adapter.reset();
    return item.content != nullptr;
}

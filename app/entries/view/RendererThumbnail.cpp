/*
 * Asks the facet engine how a renderer instance's output should be blended, then has the renderer
 * paint a thumbnail into a 32-bpp top-down DIB section. The section's pixels are copied into a
 * ResidentThumbnail. The alpha mode is asked before drawing.
 */
#include "entries/view/RendererThumbnail.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "entries/facets/FacetEngine.h"

int rendererThumbnailAlphaMode(RendererInstance* instance)
{
    FacetEngine& engine = facetEngine();
    int capabilities = 0;
    // With no answer to the first query, or without the alpha-query bit, the pixels are treated as
    // opaque.
    if (!instance || !engine.askRenderer(instance, 10, &capabilities) || !(capabilities & kRendererAlphaQuery))
        return ThumbnailOpaque;
    int background = 0;
    // Only a background answer whose low byte is 0 means blending onto what lies behind; any other
    // answer means a checkerboard.
    if (!engine.askRenderer(instance, 70, &background) || (background & 0xFF) != 0)
        return ThumbnailOverCheckerboard;
    return ThumbnailBlended;
}

std::shared_ptr<ResidentThumbnail> drawRendererThumbnail(RendererInstance* instance, int viewWidth, int viewHeight)
{
    if (!instance || viewWidth < 1 || viewHeight < 1)
        return nullptr;
    int width = 0;
    int height = 0;
    thumbnailBoxSize(viewWidth, viewHeight, &width, &height);
    const int alphaMode = rendererThumbnailAlphaMode(instance);

    void* bits = nullptr;
    ScopedGdiObject<HBITMAP> section(createTopDownDibSection(width, height, &bits));
    // The DC is created only when the section exists, so this one null check covers both failures.
    ScopedMemoryDC dc(section ? CreateCompatibleDC(nullptr) : nullptr);
    if (!dc)
        return nullptr;
    ScopedSelectObject selected(dc.get(), section.get());
    if (!selected.isValid())
        return nullptr;
    const RECT rect = {0, 0, width, height};
    facetEngine().drawRenderer(instance, dc.get(), &rect);
    // GDI may still be drawing. The bits are read directly next, so the drawing must have reached
    // them first.
    GdiFlush();

    std::shared_ptr<ResidentThumbnail> thumbnail;
    try {
        thumbnail = std::make_shared<ResidentThumbnail>(bits, width, height);
    } catch (...) {
        return nullptr;
    }
    thumbnail->alphaMode = alphaMode;
    // A failed pixel copy leaves no pixels, and null is returned rather than an empty thumbnail.
    return thumbnail->isShown() ? thumbnail : nullptr;
}

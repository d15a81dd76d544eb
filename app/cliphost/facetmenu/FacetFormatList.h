#pragma once

#include "base/string/String.h"
#include "cliphost/facetmenu/FacetEntryHold.h"

#include <memory>
#include <vector>

class QuiboContentAccess;
class ScopedContentAccessAdapter;
struct FormatRenderer;
struct RendererInstance;

// One format a facet context offers as a bitmap: listed with the renderer
// that will draw it (measured, or deferred until its content is asked for),
// or already finished.
struct FacetFormatItem
{
    FacetFormatItem();
    ~FacetFormatItem();
    FacetFormatItem(const FacetFormatItem&) = delete;
    FacetFormatItem& operator=(const FacetFormatItem&) = delete;

    String name;
    int slot = -1;
    FormatRenderer* renderer = nullptr;
    // The content the instance was made over; it outlives the instance.
    std::unique_ptr<ScopedContentAccessAdapter> adapter;
    RendererInstance* instance = nullptr;
    // The finished bitmap (32-bpp, top-down).
    std::unique_ptr<ScopedContentAccessAdapter> content;
    bool prepared = false;
    int width = 0;
    int height = 0;
    // The renderer draws with per-pixel alpha.
    int alpha = 0;
};

// The formats of an entry that the preview renderers can draw, for a facet
// context: every listed slot, or only the slot of the filter (a facet
// view's menu). Built on first use; an item is drawn when its content or
// alpha is first asked for, at most once. Renderers read content under
// their own provider identifiers; the entry's own bitmap, offered when no
// renderer lists anything, is read with the provider's request. Nothing is
// read once the entry's content changed. UI thread only.
class FacetFormatList
{
public:
    // slotFilter: the one slot to convert, or -1 for all.
    FacetFormatList(const FacetEntryHold& hold, int slotFilter);
    ~FacetFormatList();
    FacetFormatList(const FacetFormatList&) = delete;
    FacetFormatList& operator=(const FacetFormatList&) = delete;

    int count();
    // Null for a bad index.
    const char* nameAt(int index);
    // Item i's bitmap, drawn on demand; null for a bad index or when it
    // cannot be drawn.
    QuiboContentAccess* contentAt(int index);
    int alphaAt(int index);

private:
    FacetFormatItem* itemAt(int index);
    void build();
    void convertSlot(int slot, const char* name);
    // Renderer code 80 (or code 60 over the entry's text): 2 lists the
    // format deferred, 0 and 3 pass, anything else measures at once.
    bool tryRenderer(int slot, const char* name, FormatRenderer* renderer, bool byText);
    void offerOwnBitmap();
    void prepare(FacetFormatItem& item);
    bool measureWith(FacetFormatItem& item, FormatRenderer* renderer);
    // The slot's content as the renderer reads it; null once the entry
    // changed or the renderer has no provider identifier.
    std::unique_ptr<ScopedContentAccessAdapter> slotAdapter(int slot, const char* name, FormatRenderer* renderer);
    bool isWinnerOfText(int slot) const;

    FacetEntryHold m_hold;
    int m_slotFilter;
    std::vector<std::unique_ptr<FacetFormatItem>> m_items;
    bool m_built = false;
};

// The measuring of a renderer over content: code 70 gives the instance,
// which must draw a bitmap (capability 2) of a size that fits in memory.
// On success the item keeps renderer, adapter, instance, size and alpha;
// otherwise the instance is given back and the adapter deleted.
bool measureFacetItem(FacetFormatItem& item, FormatRenderer* renderer,
                      std::unique_ptr<ScopedContentAccessAdapter> adapter);
// Draws a measured item into a zeroed 32-bpp top-down bitmap, in the
// current theme variant and with the alpha painting of the item, and keeps
// the pixels as its content; then gives the instance back (while the
// renderer is offered) and deletes the measuring adapter.
bool renderFacetItem(FacetFormatItem& item);

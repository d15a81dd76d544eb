/*
 * Builds, on first use, the list of an entry's formats that preview renderers can draw as bitmaps
 * for a facet context, and draws each one on demand. build walks the slots through convertSlot,
 * which asks each renderer of the format through tryRenderer, then the entry-text renderers for a
 * text winner. An accepted format is either measured at once or deferred. When nothing is listed,
 * offerOwnBitmap adds the entry's own bitmap. contentAt and alphaAt go through prepare, which
 * draws a measured item, or first measures a deferred one, at most once per item.
 */
#include "cliphost/facetmenu/FacetFormatList.h"

#include "base/TopDownDibSection.h"
#include "cliphost/HostCall.h"
#include "cliphost/render/FormatMatching.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "cliphost/render/SlotContent.h"
#include "entries/classes/ClipboardEntry.h"

#include <new>
#include <utility>

namespace {

// Renderer reads for a facet context's format list count apart from the
// engine's own (requester 1), under the renderer's provider identifier.
constexpr uint32_t kFacetListRequester = 3;

// What a renderer's answer to code 80 (or 60) makes of a format.
enum FacetFormatAnswer : int
{
    FormatRefused = 0,
    FormatDeferred = 2,
    FormatPassed = 3,
};

// The owner text is copied into the fixed-size label, bounded by sizeof(request.label).
ContentRequest facetListRequest(const String& owner)
{
    ContentRequest request = makeContentRequest(kFacetListRequester, ContentSurface::FacetEngine);
    copyTextToBuffer(request.label, sizeof(request.label), owner.getValue());
    return request;
}

} // namespace

FacetFormatItem::FacetFormatItem() = default;

FacetFormatItem::~FacetFormatItem()
{
    // An instance measured but never drawn goes back while its renderer is
    // still offered; the adapter it was made over goes after it.
    if (instance != nullptr && isRendererRegistered(renderer))
        releaseRendererInstance(renderer, instance);
}

FacetFormatList::FacetFormatList(const FacetEntryHold& hold, int slotFilter) : m_hold(hold), m_slotFilter(slotFilter)
{
}

FacetFormatList::~FacetFormatList() = default;

int FacetFormatList::count()
{
    // count and itemAt build first, so any query triggers the one-time scan.
    build();
    return static_cast<int>(m_items.size());
}

FacetFormatItem* FacetFormatList::itemAt(int index)
{
    build();
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

const char* FacetFormatList::nameAt(int index)
{
    FacetFormatItem* item = itemAt(index);
    return item != nullptr ? item->name.getValueSafe() : nullptr;
}

QuiboContentAccess* FacetFormatList::contentAt(int index)
{
    FacetFormatItem* item = itemAt(index);
    if (item == nullptr)
        return nullptr;
    // Drawing happens here, and only once per item, because prepare sets prepared before doing any
    // work.
    prepare(*item);
    return item->content ? item->content->access() : nullptr;
}

int FacetFormatList::alphaAt(int index)
{
    FacetFormatItem* item = itemAt(index);
    if (item == nullptr)
        return 0;
    prepare(*item);
    return item->alpha;
}

void FacetFormatList::build()
{
    if (m_built)
        return;
    // Set before scanning, so a build that finds nothing, or finds no entry or view, is never
    // retried.
    m_built = true;
    const std::shared_ptr<ResidentViewState>& view = m_hold.view;
    if (!m_hold.entry || !view)
        return;
    // A facet view's filter converts only its own slot, and only when the view lists it; otherwise
    // the list stays empty and falls through to offerOwnBitmap.
    if (m_slotFilter >= 0) {
        if (m_hold.isListed(m_slotFilter))
            convertSlot(m_slotFilter, m_hold.formatName(m_slotFilter));
    } else if (view->formatNames.empty()) {
        // A view that lists no formats has a single main slot, -1, named by its entry type.
        convertSlot(-1, m_hold.formatName(-1));
    } else {
        for (int slot = 0; slot < static_cast<int>(view->formatNames.size()); ++slot)
            convertSlot(slot, m_hold.formatName(slot));
    }
    // Only when no renderer took any format is the entry's own bitmap offered.
    if (m_items.empty())
        offerOwnBitmap();
}

bool FacetFormatList::isWinnerOfText(int slot) const
{
    // Only the winner of a text entry gets the second pass over the renderers of the entry's text.
    return m_hold.view && m_hold.view->typeCode == TextEntryType && m_hold.isWinner(slot);
}

void FacetFormatList::convertSlot(int slot, const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    std::vector<FormatRenderer*> renderers;
    renderersForFormat(name, PreviewViewKind, &renderers);
    for (FormatRenderer* renderer : renderers) {
        // The first renderer that takes the slot ends the search, so one call adds at most one
        // item.
        if (tryRenderer(slot, name, renderer, false))
            return;
    }
    if (!isWinnerOfText(slot))
        return;
    renderersForEntryText(m_hold.entry.get(), PreviewViewKind, &renderers);
    for (FormatRenderer* renderer : renderers) {
        if (tryRenderer(slot, name, renderer, true))
            return;
    }
}

bool FacetFormatList::tryRenderer(int slot, const char* name, FormatRenderer* renderer, bool byText)
{
    int answer = FormatRefused;
    std::unique_ptr<ScopedContentAccessAdapter> adapter;
    // The text probe hands over the entry's available text bytes and makes no adapter, so an
    // accepted answer below must make one.
    if (byText) {
        const String& text = m_hold.entry->availableText();
        const void* bytes = text.getValue();
        answered(renderer, FormatRenderer::PROBE_DATA, answer, bytes, text.len(), static_cast<int>(PreviewViewKind));
    } else {
        adapter = slotAdapter(slot, name, renderer);
        // No adapter means the renderer has no provider identifier or the entry changed, so this
        // renderer is skipped.
        if (!adapter)
            return false;
        QuiboContentAccess* access = adapter->access();
        answered(renderer, FormatRenderer::CAN_RENDER, answer, access);
    }
    // answer starts at FormatRefused, so a call that leaves it unwritten counts as a refusal.
    if (answer == FormatRefused || answer == FormatPassed)
        return false;

    std::unique_ptr<FacetFormatItem> item(new (std::nothrow) FacetFormatItem);
    if (!item)
        return false;
    item->name = name;
    item->slot = slot;
    // A deferred item (2) is listed without a renderer or instance, and prepare searches again
    // later; any other accepted answer measures now, reusing the probe's adapter when there is
    // one.
    if (answer != FormatDeferred) {
        if (!adapter)
            adapter = slotAdapter(slot, name, renderer);
        // On failure the adapter, moved into measureFacetItem, is destroyed there and the item is
        // dropped.
        if (!measureFacetItem(*item, renderer, std::move(adapter)))
            return false;
    }
    m_items.push_back(std::move(item));
    return true;
}

std::unique_ptr<ScopedContentAccessAdapter> FacetFormatList::slotAdapter(int slot, const char* name,
                                                                         FormatRenderer* renderer)
{
    const String owner = providerIdOf(renderer);
    // Nothing is read for an unnamed renderer or for an entry whose revision moved.
    if (owner.isEmpty() || !m_hold.unchanged())
        return nullptr;
    return contentAdapterFor(m_hold.entry.get(), m_hold.isWinner(slot), slot, facetListRequest(owner), name);
}

void FacetFormatList::offerOwnBitmap()
{
    const ResidentViewState& view = *m_hold.view;
    // With a filter, the filtered slot is tried whatever the entry type; without one, only a
    // bitmap entry's winner is offered.
    int slot = m_slotFilter;
    if (slot < 0) {
        if (view.typeCode != BitmapEntryType)
            return;
        slot = view.winner;
    }
    // A file list's main content is its names, never pixels.
    const bool main = m_hold.isWinner(slot);
    if (!m_hold.unchanged() || (main && view.typeCode == FileListEntryType))
        return;
    ContentResult result;
    // The winner is read as the entry's main content and other slots as facet content, both under
    // the provider's own request rather than a renderer's.
    if (main)
        m_hold.entry->getContent(result, m_hold.request);
    else
        m_hold.entry->resolveFacetContent(result, slot, m_hold.request);
    if (result.status != ContentOk || result.ref.isEmpty())
        return;
    const void* pixels = result.ref.bitmapPixels();
    const int width = result.ref.bitmapWidth();
    const int height = result.ref.bitmapHeight();
    uint64_t size = 0;
    // The byte size must be computable and at most 0x7FFFFFFF, because it is passed on as an int.
    if (pixels == nullptr || !bitmapByteSize(width, height, &size) || size > 0x7FFFFFFF)
        return;
    // A slot the view does not list is named CF_DIB.
    const char* name = m_hold.isListed(slot) ? m_hold.formatName(slot) : "CF_DIB";
    std::unique_ptr<FacetFormatItem> item(new (std::nothrow) FacetFormatItem);
    if (!item)
        return;
    item->content.reset(new (std::nothrow) ScopedContentAccessAdapter(
        QuiboContentAccess::FORM_BITMAP, name, pixels, static_cast<int>(size), width, height));
    if (!item->content || !item->content->isValid())
        return;
    item->name = name;
    item->slot = slot;
    item->width = width;
    item->height = height;
    // Marked prepared because the pixels already are the content, so prepare has nothing to draw.
    item->prepared = true;
    m_items.push_back(std::move(item));
}

void FacetFormatList::prepare(FacetFormatItem& item)
{
    if (item.prepared)
        return;
    // Set first, so a failed draw is never retried.
    item.prepared = true;
    if (item.content)
        return;
    // The item was measured in tryRenderer, so it only needs drawing.
    if (item.instance != nullptr) {
        renderFacetItem(item);
        return;
    }
    // Deferred: the first renderer of the format that measures draws it.
    std::vector<FormatRenderer*> renderers;
    renderersForFormat(item.name.getValue(), PreviewViewKind, &renderers);
    for (FormatRenderer* renderer : renderers) {
        if (measureWith(item, renderer)) {
            renderFacetItem(item);
            return;
        }
    }
    // The fallback over text renderers mirrors convertSlot and is only for a text entry's winner.
    if (!isWinnerOfText(item.slot))
        return;
    renderersForEntryText(m_hold.entry.get(), PreviewViewKind, &renderers);
    for (FormatRenderer* renderer : renderers) {
        if (measureWith(item, renderer)) {
            renderFacetItem(item);
            return;
        }
    }
}

bool FacetFormatList::measureWith(FacetFormatItem& item, FormatRenderer* renderer)
{
    // Each attempt makes a fresh adapter under that renderer's own provider identifier.
    std::unique_ptr<ScopedContentAccessAdapter> adapter = slotAdapter(item.slot, item.name.getValue(), renderer);
    return adapter && measureFacetItem(item, renderer, std::move(adapter));
}

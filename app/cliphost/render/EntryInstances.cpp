/*
 * Finds or creates the renderer instance that draws a clipboard entry and caches it in the entry's
 * rendererBindings. The bindings have a content binding and a row binding. The content binding is
 * reused while its renderer is still registered and first for the format, or, when it carries a
 * key, while the key matches. The row binding is reused while renderer, slot, probe and key match.
 * On a miss, each lookup resets the binding and builds a content adapter over the entry's data. It
 * then creates an instance and stores renderer, adapter and instance together.
 * dropEntryRendererCache and invalidateEntryRenderers clear the bindings.
 */
#include "cliphost/render/EntryInstances.h"

#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/FormatMatching.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "cliphost/render/SlotContent.h"
#include "cliphost/render/ViewRows.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetEngine.h"

#include <cstring>
#include <utility>

namespace {

// Which format instanceForFormat serves.
enum FormatMode
{
    OwnFormat = 0,   // the generic entry's own format name
    ViewFormat = 1,  // the view's main format name
};

// Upper bound, in bytes, for a format name that getCachedRendererIdentity reports.
constexpr int kMaxIdentityTextBytes = 256;

// A content binding made for another purpose carries a key.
void releaseKeyedBindings(RendererBindings& bindings)
{
    // Keyed content bindings come from instanceForRendererRow and instanceForRendererThumbnail;
    // dropping them here keeps the unkeyed lookup from ever reusing one.
    if (!bindings.content().name.isEmpty())
        bindings.resetAll();
}

// The content binding of the slot when its renderer is still offered and
// still the first for the format; else a new binding of the first renderer
// over the slot's content (the main content when main is set).
RendererInstance* firstRendererBinding(ClipboardEntry* entry, const String& formatName, int kind, int sourceIndex,
                                       bool main, int slot)
{
    RendererBindings& bindings = entry->rendererBindings;
    releaseKeyedBindings(bindings);
    const RendererBindings::Content& bound = bindings.content();
    // Reuse needs the same source index, a renderer still registered, and that renderer still
    // first for the format; otherwise both bindings are reset.
    if (bound.instance != nullptr && bound.sourceIndex == sourceIndex && isRendererRegistered(bound.renderer) &&
        firstRendererForFormat(formatName.getValue(), kind) == bound.renderer)
        return bound.instance;
    bindings.resetAll();
    FormatRenderer* renderer = firstRendererForFormat(formatName.getValue(), kind);
    if (renderer == nullptr)
        return nullptr;
    // The adapter is moved into the binding with the instance, so the content it exposes stays
    // available after this call.
    std::unique_ptr<ScopedContentAccessAdapter> adapter =
        contentAdapter(entry, main, slot, providerIdOf(renderer).getValue(), formatName.getValue());
    if (!adapter)
        return nullptr;
    // A failed creation leaves the bindings empty, so the next call tries again.
    RendererInstance* instance = createInstance(renderer, *adapter);
    if (instance == nullptr)
        return nullptr;
    bindings.setContent(renderer, std::move(adapter), instance, sourceIndex, nullptr);
    return instance;
}

RendererInstance* instanceForFormat(ClipboardEntry* entry, int kind, FormatMode mode)
{
    if (entry == nullptr)
        return nullptr;
    // Large payloads use the renderer row for the main entry view rather than the first renderer
    // for the format.
    if (mode == ViewFormat && kind == EntryViewKind && entry->isLargePayload())
        return instanceForRendererRow(entry);
    const String formatName = mode == OwnFormat ? genericFormatName(entry) : entry->viewMainFormatName();
    // Source index -1 marks a main-content binding, kept apart from slot-indexed bindings made by
    // instanceForFacetSlot.
    return firstRendererBinding(entry, formatName, kind, -1, true, entryMainSlot(entry));
}

// The registry knows the renderer as enabled (or there is no registry yet).
bool enabledInRegistry(const String& guidText)
{
    // With no lookup hook installed, every renderer counts as enabled.
    const RendererLookupHook lookup = rendererLookupHook();
    if (lookup == nullptr)
        return true;
    GUID guid = INVALID_GUID;
    bool enabled = false;
    // The text must parse strictly as a GUID, the lookup must succeed, and it must report the
    // renderer enabled.
    return parseStrictGuidText(guidText.getValue(), &guid) && lookup(guid, nullptr, &enabled) && enabled;
}

// The row binding's instance when it was made for these values.
RendererInstance* boundRowInstance(const RendererBindings& bindings, FormatRenderer* renderer, int slot, int probe,
                                   const String& key)
{
    RendererInstance* bound = bindings.row().instance;
    return bindings.rowMatches(renderer, bound, slot, probe, key.getValue()) ? bound : nullptr;
}

// A new row binding of the renderer over the slot's content.
RendererInstance* bindRow(ClipboardEntry* entry, FormatRenderer* renderer, int slot, int probe, const String& key)
{
    std::unique_ptr<ScopedContentAccessAdapter> adapter =
        contentAdapterForSlot(entry, slot, providerIdOf(renderer).getValue());
    if (!adapter)
        return nullptr;
    RendererBindings& bindings = entry->rendererBindings;
    // The old row binding is released only after the adapter is made, so a failed adapter leaves
    // it in place; a failed creation leaves the row empty.
    bindings.resetRow();
    RendererInstance* instance = createInstance(renderer, *adapter);
    if (instance == nullptr)
        return nullptr;
    bindings.setRow(renderer, std::move(adapter), instance, slot, probe, key.getValue());
    return instance;
}

// The content binding made for key while its renderer is still offered.
RendererInstance* boundContentInstance(const RendererBindings& bindings, const String& key)
{
    const RendererBindings::Content& bound = bindings.content();
    // A keyed binding is reused only for the same key and a renderer still registered.
    if (bound.instance == nullptr || !bound.name.equals(key.getValue()) || !isRendererRegistered(bound.renderer))
        return nullptr;
    return bound.instance;
}

bool isIdentityText(const String& text)
{
    // Non-empty, at most 256 bytes, and on one line.
    return !text.isEmpty() && text.len() <= kMaxIdentityTextBytes && std::strpbrk(text.getValue(), "\r\n") == nullptr;
}

} // namespace

RendererInstance* getMainFormatRenderer(ClipboardEntry* entry)
{
    return instanceForFormat(entry, EntryViewKind, OwnFormat);
}

RendererInstance* getPreviewFormatRenderer(ClipboardEntry* entry)
{
    return instanceForFormat(entry, PreviewViewKind, OwnFormat);
}

RendererInstance* getViewFormatRenderer(ClipboardEntry* entry)
{
    return instanceForFormat(entry, EntryViewKind, ViewFormat);
}

RendererInstance* facetSlotInstance(ClipboardEntry* entry, int slot)
{
    // Only secondary slots within the listed format names are served; the main slot and
    // out-of-range slots give null.
    if (entry == nullptr || !entry->viewState || slot < 0 ||
        slot >= static_cast<int>(entry->viewState->formatNames.size()) || isEntryMainSlot(entry, slot))
        return nullptr;
    return instanceForFacetSlot(entry, slot, PreviewViewKind);
}

RendererInstance* instanceForFacetSlot(ClipboardEntry* entry, int slot, int kind)
{
    if (entry == nullptr)
        return nullptr;
    const bool main = isEntryMainSlot(entry, slot);
    // The main slot of a generic entry binds through the entry's own format name; other slots
    // resolve their name from the slot and bind with the slot as source index.
    if (main && entry->typeCode() == GenericEntryType)
        return instanceForFormat(entry, kind, OwnFormat);
    String formatName;
    if (!slotFormatName(entry, slot, formatName))
        return nullptr;
    return firstRendererBinding(entry, formatName, kind, slot, main, slot);
}

RendererInstance* createRowRendererInstance(ClipboardEntry* entry, const FacetDescriptor& row)
{
    FormatRenderer* renderer = row.renderer;
    // The row's renderer must be set, registered and enabled in the registry.
    if (entry == nullptr || renderer == nullptr || row.rendererGuid.isEmpty() || !isRendererRegistered(renderer) ||
        !enabledInRegistry(row.rendererGuid))
        return nullptr;
    String formatName;
    // The slot's current format name and the renderer's GUID text must equal what the row
    // recorded.
    if (!slotFormatName(entry, row.slot, formatName) || !formatName.equals(row.formatName.getValue()) ||
        !rendererGuidText(renderer).equals(row.rendererGuid.getValue()))
        return nullptr;
    // The row must still hold for what the entry is now.
    if (row.matchSource == MatchByName) {
        // A by-name row needs the renderer to still rank the format.
        if (rankFormat(renderer, formatName.getValue(), row.kind) < 0)
            return nullptr;
    } else if (row.matchSource == MatchByProbe) {
        // A probe row needs the renderer to accept the slot's text again.
        if (!probeEntryText(entry, row.slot, renderer, row.kind))
            return nullptr;
    } else {
        // Other match sources, such as built-in views, have no renderer instance here.
        return nullptr;
    }
    // The binding is keyed by the row's match source as probe and its GUID text as key.
    if (RendererInstance* bound =
            boundRowInstance(entry->rendererBindings, renderer, row.slot, row.matchSource, row.rendererGuid))
        return bound;
    return bindRow(entry, renderer, row.slot, row.matchSource, row.rendererGuid);
}

RendererInstance* instanceForGuidText(ClipboardEntry* entry, const char* guidText)
{
    // A null entry skips the GUID lookup, so the null renderer ends the call before entry is used.
    FormatRenderer* renderer = entry != nullptr ? rendererByGuidText(guidText) : nullptr;
    const int slot = entryMainSlot(entry);
    if (renderer == nullptr || !probeEntryText(entry, slot, renderer, PreviewViewKind))
        return nullptr;
    // Keyed by GUID text with MatchByProbe, like a probe row from createRowRendererInstance on the
    // same slot, so either call can reuse the other's binding.
    const String key(guidText);
    if (RendererInstance* bound = boundRowInstance(entry->rendererBindings, renderer, slot, MatchByProbe, key))
        return bound;
    return bindRow(entry, renderer, slot, MatchByProbe, key);
}

RendererInstance* instanceForRendererRow(ClipboardEntry* entry)
{
    if (entry == nullptr || !entry->hasRendererRow())
        return nullptr;
    // Example: renderer text G, index 0, probe 0 and name N give "rendererrow|G|0|0|N".
    const String key = StringPrintf("rendererrow|%s|%d|%d|%s", entry->rendererRowRenderer.getValueSafe(),
                                    entry->rendererRowSourceIndex, entry->rendererRowProbe,
                                    entry->rendererRowSourceName.getValueSafe());
    RendererBindings& bindings = entry->rendererBindings;
    if (RendererInstance* bound = boundContentInstance(bindings, key))
        return bound;
    // Every binding is released before the checks, so a failed check leaves the entry with none.
    bindings.resetAll();
    // Only a row for source index 0, with no probe, whose source name is the current main format,
    // is served.
    if (entry->rendererRowSourceIndex != 0 || entry->rendererRowProbe != 0 ||
        !entry->rendererRowSourceName.equals(entry->viewMainFormatName().getValue()))
        return nullptr;
    FormatRenderer* renderer = rendererByGuidText(entry->rendererRowRenderer.getValue());
    if (renderer == nullptr)
        return nullptr;
    std::unique_ptr<ScopedContentAccessAdapter> adapter = contentAdapter(
        entry, true, 0, providerIdOf(renderer).getValue(), entry->rendererRowSourceName.getValue());
    // rendererCanRender is asked before an instance is made, so a renderer that refuses the
    // content gets no instance.
    if (!adapter || !rendererCanRender(renderer, *adapter))
        return nullptr;
    RendererInstance* instance = createInstance(renderer, *adapter);
    if (instance == nullptr)
        return nullptr;
    bindings.setContent(renderer, std::move(adapter), instance, -1, key.getValue());
    return instance;
}

RendererInstance* instanceForRendererThumbnail(ClipboardEntry* entry)
{
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry != nullptr ? entry->rendererThumbnail() : nullptr;
    if (!thumbnail)
        return nullptr;
    // Key of the renderer name, source kind, source index and source name, with no prefix.
    const String key =
        StringPrintf("%s|%d|%d|%s", thumbnail->rendererName.getValueSafe(), thumbnail->sourceKind,
                     thumbnail->sourceIndex, thumbnail->sourceName.getValueSafe());
    RendererBindings& bindings = entry->rendererBindings;
    if (RendererInstance* bound = boundContentInstance(bindings, key))
        return bound;
    bindings.resetAll();
    FormatRenderer* renderer = rendererByGuidText(thumbnail->rendererName.getValue());
    const String owner = providerIdOf(renderer);
    // The probe value must be 1 or 2, and 1 also needs the renderer to rank the source name for
    // the entry view.
    if (renderer == nullptr || owner.isEmpty() || (thumbnail->probe != 1 && thumbnail->probe != 2) ||
        (thumbnail->probe == 1 &&
         rankFormat(renderer, thumbnail->sourceName.getValue(), EntryViewKind) < 0))
        return nullptr;
    SlotContentRecord record;
    // The slot record is loaded for the thumbnail's source under the renderer's provider id and
    // must still carry the recorded format name.
    if (!loadSlotRecord(entry, thumbnail->sourceKind, thumbnail->sourceIndex, owner.getValue(), record) ||
        !record.formatName.equals(thumbnail->sourceName.getValue()))
        return nullptr;
    // The first adapter only answers rendererCanRender; a second adapter from the same record goes
    // to createInstance and into the binding.
    std::unique_ptr<ScopedContentAccessAdapter> asked = adapterForRecord(record);
    if (!asked || !rendererCanRender(renderer, *asked))
        return nullptr;
    std::unique_ptr<ScopedContentAccessAdapter> adapter = adapterForRecord(record);
    RendererInstance* instance = adapter ? createInstance(renderer, *adapter) : nullptr;
    if (instance == nullptr)
        return nullptr;
    // An instance that cannot draw or reports a zero size is released and nothing is bound.
    if ((instanceCapabilities(instance) & kRendererCanDraw) == 0 || instanceWidth(instance) < 1 ||
        instanceHeight(instance) < 1) {
        releaseRendererInstance(renderer, instance);
        return nullptr;
    }
    bindings.setContent(renderer, std::move(adapter), instance, thumbnail->sourceIndex, key.getValue());
    return instance;
}

bool getCachedRendererIdentity(ClipboardEntry* entry, String& guidText, String& formatName)
{
    // Both outputs are cleared first, so a false result always leaves them empty.
    guidText = "";
    formatName = "";
    if (entry == nullptr)
        return false;
    FormatRenderer* renderer = entry->rendererBindings.content().renderer;
    const String own = genericFormatName(entry);
    // Uses the content binding's renderer, which must be registered and rank the entry's own
    // format name; that name must pass isIdentityText.
    if (renderer == nullptr || !isRendererRegistered(renderer) ||
        rankFormat(renderer, own.getValue(), EntryViewKind) < 0 || !isIdentityText(own))
        return false;
    const GUID guid = queryRendererGuid(renderer);
    // The GUID must be non-null and map back to this same renderer.
    if (guidIsNull(guid) || rendererByGuid(guid) != renderer)
        return false;
    guidText = StringFromGuid(guid);
    formatName = own;
    return true;
}

void dropEntryRendererCache(ClipboardEntry* entry)
{
    // Only the row binding is dropped; the content binding stays.
    if (entry != nullptr)
        entry->rendererBindings.resetRow();
}

void invalidateEntryRenderers(ClipboardEntry* entry)
{
    // Both the content and the row bindings are cleared.
    if (entry != nullptr)
        entry->rendererBindings.resetAll();
}

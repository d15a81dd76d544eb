/*
 * Decides what the history menu and the preview show of a clipboard entry once renderers are
 * involved. computeEntryFacets runs after content changes: it drops any renderer-made thumbnail,
 * then walks the entry-view rows and stores the first result a row's renderer gives (a label from
 * a text-only instance for a text entry, otherwise a thumbnail), or returns the entry to its own
 * view. refreshEntryView picks the preview row from what was stored, in a fixed order of
 * preference. renderEntryViewText turns a requested view into an instance, a text, a thumbnail
 * flag or the entry's own bitmap, then fills in sizes.
 */
#include "cliphost/render/EntryRendererViews.h"

#include "cliphost/render/EntryInstances.h"
#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererRegistry.h"
#include "cliphost/render/RendererWalk.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "cliphost/render/SlotContent.h"
#include "cliphost/render/ViewRows.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentRef.h"

#include <map>
#include <utility>

namespace {

// Upper bound, in bytes, on a loaded slot record's format name; storeThumbnail skips the row when
// the name is longer.
constexpr int kMaxSourceNameBytes = 256;

// The probe a renderer thumbnail records: 1 matched by name, 2 by probing.
int thumbnailProbe(int matchSource)
{
    // Any other match source gives 0, which storeThumbnail treats as a row that cannot make a
    // thumbnail; viewRowFromThumbnail maps 2 back to MatchByProbe and anything else to
    // MatchByName.
    switch (matchSource) {
    case MatchByName:
        return 1;
    case MatchByProbe:
        return 2;
    default:
        return 0;
    }
}

// Records on the thumbnail which row made it (probe, source kind and slot, renderer GUID text,
// source format name), so viewRowFromThumbnail can later rebuild an equivalent preview row from
// the thumbnail alone.
void describeThumbnail(GraphicalThumbnail& thumbnail, const FacetDescriptor& row, const String& sourceName)
{
    thumbnail.probe = thumbnailProbe(row.matchSource);
    thumbnail.sourceKind = row.isFacet ? SourceFacetSlot : SourceMainPayload;
    thumbnail.sourceIndex = row.slot;
    thumbnail.rendererName = row.rendererGuid;
    thumbnail.sourceName = sourceName;
}

// A text entry: the row's renderer labels it, or gives it a thumbnail.
bool storeTextEntryResult(ClipboardEntry* entry, const FacetDescriptor& row)
{
    // A null instance (the row no longer holds) fails this row, so the caller moves on to the next
    // one.
    RendererInstance* instance = createRowRendererInstance(entry, row);
    if (instance == nullptr)
        return false;
    // A text-only instance becomes the entry's label: the renderer row is stored with the row's
    // GUID, slot, match source and format name, plus the instance's text.
    if (instanceIsTextOnly(instance)) {
        String label;
        instanceText(instance, label);
        entry->setRendererRowAndReset(row.rendererGuid.getValue(), row.slot, row.matchSource,
                                      row.formatName.getValue(), label.getValue());
        return true;
    }
    // Any other instance is rasterized; a failed rasterization also lets the next row try.
    GraphicalThumbnail thumbnail;
    if (!rasterizeInstance(instance, thumbnail))
        return false;
    describeThumbnail(thumbnail, row, row.formatName);
    entry->setResidentThumbnailAndReset(thumbnail);
    return true;
}

// One slot's content, read once for all the rows that draw it.
struct LoadedSlot
{
    // loaded marks that a read was attempted, so a slot whose read failed (present false) is not
    // read again for later rows.
    bool loaded = false;
    bool present = false;
    SlotContentRecord record;
};
using LoadedSlots = std::map<std::pair<int, int>, LoadedSlot>;

// Any other entry: the row's renderer draws its thumbnail.
bool storeThumbnail(ClipboardEntry* entry, const FacetDescriptor& row, LoadedSlots& slots)
{
    // The row's facet flag picks the source, a facet slot or the main payload; with row.slot it
    // keys the slot cache.
    const int sourceKind = row.isFacet ? SourceFacetSlot : SourceMainPayload;
    String sourceName;
    const String owner = providerIdOf(row.renderer);
    // The row is skipped unless it matched by name or by probing, its source still resolves to a
    // format name equal to the row's, and its renderer reports a provider id to load the content
    // under.
    if (thumbnailProbe(row.matchSource) == 0 || !sourceFormatName(entry, sourceKind, row.slot, sourceName) ||
        !sourceName.equals(row.formatName.getValue()) || owner.isEmpty())
        return false;
    // The record is read once per (source kind, slot), with the owner of the first row that
    // reaches it; later rows on the same source reuse that result, a failed read included.
    LoadedSlot& slot = slots[{sourceKind, row.slot}];
    if (!slot.loaded) {
        slot.loaded = true;
        slot.present = loadSlotRecord(entry, sourceKind, row.slot, owner.getValue(), slot.record);
    }
    // The loaded record must still carry the same format name, no longer than kMaxSourceNameBytes,
    // or the row is skipped.
    if (!slot.present || slot.record.formatName.len() > kMaxSourceNameBytes ||
        !slot.record.formatName.equals(sourceName.getValue()))
        return false;
    // The adapter gives the renderer access to the record's content; without one, or when the
    // renderer draws nothing, the next row is tried.
    std::unique_ptr<ScopedContentAccessAdapter> adapter = adapterForRecord(slot.record);
    GraphicalThumbnail thumbnail;
    if (!adapter || !thumbnailFromRenderer(row.renderer, *adapter, thumbnail))
        return false;
    describeThumbnail(thumbnail, row, sourceName);
    entry->setResidentThumbnail(thumbnail);
    return true;
}

// The first entry-view row whose renderer gives a result stores it.
bool storeFirstRendererResult(ClipboardEntry* entry)
{
    std::vector<FacetDescriptor> rows;
    // Rows come in the order listEntryViewRows gives for the entry-view kind, so that order
    // decides which renderer wins.
    listEntryViewRows(entry, EntryViewKind, rows);
    const bool text = entry->typeCode() == TextEntryType;
    // One slot cache serves the whole walk and is shared by every storeThumbnail call below.
    LoadedSlots slots;
    for (const FacetDescriptor& row : rows) {
        // Rows are skipped when they have no renderer, their renderer is no longer registered, or
        // its GUID text differs from the GUID the row names.
        if (row.renderer == nullptr || !isRendererRegistered(row.renderer) ||
            !rendererGuidText(row.renderer).equals(row.rendererGuid.getValue()))
            continue;
        // The first row whose store succeeds ends the walk; false leaves the caller to restore the
        // entry's own view.
        if (text ? storeTextEntryResult(entry, row) : storeThumbnail(entry, row, slots))
            return true;
    }
    return false;
}

// The renderer's display name while it is offered and answers, else the
// fallback.
String offeredDisplayName(const String& guidText, const String& fallback)
{
    // A renderer missing for that GUID, no answer to GET_DISPLAY_NAME, or a null name all give the
    // fallback.
    FormatRenderer* renderer = rendererByGuidText(guidText.getValue());
    const char* name = nullptr;
    if (renderer != nullptr && answered(renderer, FormatRenderer::GET_DISPLAY_NAME, name) && name != nullptr)
        return String(name);
    return fallback;
}

// Inverts describeThumbnail into a preview row that names the renderer only by GUID text and sets
// no renderer pointer; its display name falls back to the source format name.
FacetDescriptor viewRowFromThumbnail(const ResidentThumbnail& thumbnail)
{
    FacetDescriptor row;
    row.slot = thumbnail.sourceIndex;
    row.isFacet = thumbnail.sourceKind == SourceFacetSlot ? 1 : 0;
    row.matchSource = thumbnail.probe == 2 ? MatchByProbe : MatchByName;
    row.kind = PreviewViewKind;
    row.formatName = thumbnail.sourceName;
    row.rendererGuid = thumbnail.rendererName;
    row.displayName = offeredDisplayName(thumbnail.rendererName, thumbnail.sourceName);
    return row;
}

// The renderer the entry stored (its renderer row, else the identity of its
// bound renderer) as a row; false when it names none.
bool viewRowFromStoredIdentity(ClipboardEntry* entry, FacetDescriptor& row)
{
    String guid;
    String name;
    int slot = 0;
    int probe = 0;
    // A stored renderer row supplies GUID, source name, slot and probe; otherwise the bound
    // renderer's identity supplies GUID and format name, with slot and probe left at 0.
    if (entry->hasRendererRow()) {
        guid = entry->rendererRowRenderer;
        name = entry->rendererRowSourceName;
        slot = entry->rendererRowSourceIndex;
        probe = entry->rendererRowProbe;
    } else {
        getCachedRendererIdentity(entry, guid, name);
    }
    // getCachedRendererIdentity leaves both outputs empty when it fails, so this test also covers
    // its false return.
    if (guid.isEmpty() || name.isEmpty())
        return false;
    row = FacetDescriptor();
    row.slot = slot;
    // The row always describes the main payload, never a facet slot, and the stored probe value is
    // taken unchanged as the match source.
    row.isFacet = 0;
    row.matchSource = probe;
    row.kind = PreviewViewKind;
    row.formatName = name;
    row.rendererGuid = guid;
    row.displayName = offeredDisplayName(guid, name);
    return true;
}

bool viewThumbnailShown(const ClipboardEntry* entry)
{
    // True only when a view thumbnail exists and reports itself shown.
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry->viewThumbnail();
    return thumbnail && thumbnail->isShown();
}

// A generic entry's chosen view from what it stored; false to go on.
bool genericStoredView(ClipboardEntry* entry, FacetDescriptor& row)
{
    FacetDescriptor identity;
    // When the view format's renderer offers a view, the stored identity alone decides: it is used
    // if it names a preview-capable renderer, otherwise refreshEntryView goes on to its row list.
    if (instanceOffersView(getViewFormatRenderer(entry))) {
        if (viewRowFromStoredIdentity(entry, identity) && isPreviewCapable(identity.rendererGuid.getValue())) {
            row = identity;
            return true;
        }
        return false;
    }
    // Without such a renderer, only a large, renderable payload may use the stored identity, and
    // only while the view is of kind 1 with its thumbnail shown.
    if (!entry->isLargePayload() || !entry->viewRenderable())
        return false;
    if (entry->viewKind() == 1 && viewThumbnailShown(entry) && viewRowFromStoredIdentity(entry, identity) &&
        isPreviewCapable(identity.rendererGuid.getValue()))
        row = identity;
    // Success means row names a GUID, either the identity just copied or one row already held from
    // the caller.
    return !row.rendererGuid.isEmpty();
}

// A picture (its size) or, when allowed, a text of the instance; false when
// it gives neither.
bool takeInstance(EntryViewRendering& out, RendererInstance* instance, bool textAllowed)
{
    String text;
    // A picture keeps the instance, a text is copied only when textAllowed, and nothing or any
    // other kind leaves out untouched.
    switch (rendererPreviewKind(instance, &text)) {
    case PreviewPicture:
        out.instance = instance;
        return true;
    case PreviewText:
        if (!textAllowed)
            return false;
        out.hasText = 1;
        out.text = text;
        return true;
    default:
        return false;
    }
}

// A generic entry's own-format row: it names a GUID but has no renderer object, sits on the main
// slot and matched by name; renderChosenView serves it from the view-format renderer instead of a
// row instance.
bool isGenericOwnRow(const ClipboardEntry* entry, const FacetDescriptor& row)
{
    return entry->typeCode() == GenericEntryType && row.renderer == nullptr && !row.rendererGuid.isEmpty() &&
           isEntryMainSlot(entry, row.slot) && row.matchSource == MatchByName;
}

// A reference taken from the entry as it is now (or none given).
bool isCurrentReference(const ClipboardEntry* entry, const ContentRef* content)
{
    // No reference counts as current; a given one must be non-empty and carry this entry's id and
    // current content revision, else every branch that needs live content is skipped.
    return content == nullptr || (!content->isEmpty() && content->entryId() == entry->id &&
                                  content->revision() == entry->contentRevision);
}

void showThumbnailIfShown(EntryViewRendering& out, const ClipboardEntry* entry)
{
    if (viewThumbnailShown(entry))
        out.showThumbnail = 1;
}

// The chosen view of the entry.
void renderChosenView(EntryViewRendering& out, ClipboardEntry* entry, bool current)
{
    FacetDescriptor row;
    // With current false, refreshEntryView leaves row as the entry's own main view row.
    refreshEntryView(entry, current, row);
    const std::shared_ptr<ResidentThumbnail> made = entry->rendererThumbnail();
    // A renderer thumbnail made by the chosen row's GUID is redrawn from its renderer; if that
    // instance is unavailable, the view thumbnail is used when it is shown.
    if (current && made && made->rendererName.equals(row.rendererGuid.getValue())) {
        out.instance = instanceForRendererThumbnail(entry);
        if (out.instance == nullptr)
            showThumbnailIfShown(out, entry);
    } else if (row.matchSource == MatchBuiltInBitmap) {
        out.showMainContent = 1;
    } else if (isGenericOwnRow(entry, row)) {
        // The generic entry's own row is served by its view-format renderer, falling back to the
        // shown view thumbnail when that renderer gives neither picture nor text.
        if (!takeInstance(out, getViewFormatRenderer(entry), true))
            showThumbnailIfShown(out, entry);
    } else if (row.renderer != nullptr) {
        // Any other renderer row gets its own instance; when it gives nothing, out stays empty.
        takeInstance(out, createRowRendererInstance(entry, row), true);
    }
}

void fillSizes(EntryViewRendering& out, ClipboardEntry* entry, const ContentRef* content)
{
    // Sizes follow the same priority as the flags: instance, then thumbnail, then main content.
    // Example: a 0x40 resident thumbnail with a 120x80 view thumbnail gives 120x80, since the
    // resident size counts only when both sides are positive.
    if (out.instance != nullptr) {
        out.width = instanceWidth(out.instance);
        out.height = instanceHeight(out.instance);
    } else if (out.showThumbnail) {
        const std::shared_ptr<ResidentThumbnail> resident = entry->residentThumbnail;
        const std::shared_ptr<ResidentThumbnail> shown = entry->viewThumbnail();
        const bool ownSize = resident && resident->width > 0 && resident->height > 0;
        out.width = ownSize ? resident->width : (shown ? shown->width : 0);
        out.height = ownSize ? resident->height : (shown ? shown->height : 0);
    } else if (out.showMainContent) {
        // A reference supplies its bitmap size; without one the entry's stored content size is
        // used.
        out.width = content != nullptr ? content->bitmapWidth() : entry->contentWidth();
        out.height = content != nullptr ? content->bitmapHeight() : entry->contentHeight();
    }
}

} // namespace

int computeEntryFacets(ClipboardEntry* entry, FacetComputation* outcome)
{
    FacetComputation result;
    // A null entry still writes an all-false outcome before returning 0.
    if (entry == nullptr) {
        if (outcome)
            *outcome = result;
        return 0;
    }
    // viewChanged starts true when a renderer thumbnail existed, because the next line drops it
    // whichever branch follows.
    result.viewChanged = entry->rendererThumbnail() != nullptr;
    entry->dropRendererThumbnail();
    if (entry->typeCode() == GenericEntryType && instanceOffersView(getMainFormatRenderer(entry))) {
        // The renderer of its own format shows a generic entry already.
        entry->rebuildView();
    } else if (storeFirstRendererResult(entry)) {
        result.rendererResultStored = true;
        result.viewChanged = true;
    } else {
        // No row gave a result, so the renderer bindings are released before the entry rebuilds
        // its own view.
        dropEntryRendererCache(entry);
        entry->rebuildView();
    }
    if (outcome)
        *outcome = result;
    // Returns 1 for any non-null entry, whichever branch ran.
    return 1;
}

int refreshEntryView(ClipboardEntry* entry, bool mainPayloadPresent, FacetDescriptor& row)
{
    // row is reset first, so a null entry leaves an empty row.
    row = FacetDescriptor();
    if (entry == nullptr)
        return 0;
    row = entryMainViewRow(entry);
    // Without the main content only the entry's own view can be chosen.
    if (!mainPayloadPresent)
        return 1;
    const std::shared_ptr<ResidentThumbnail> shown = entry->viewThumbnail();
    // Preference order: a renderer-made view thumbnail whose renderer can preview, then a text
    // entry's stored renderer row found among the preview rows, then a generic entry's stored
    // view, then the first preview row that shows something; otherwise the main view row stays.
    if (shown && shown->isRendererMade() && isPreviewCapable(shown->rendererName.getValue())) {
        row = viewRowFromThumbnail(*shown);
        return 1;
    }
    FacetDescriptor found;
    if (entry->typeCode() == TextEntryType && entry->hasRendererRow() &&
        findViewRow(entry, entry->rendererRowSourceIndex, entry->rendererRowRenderer.getValue(),
                    entry->rendererRowProbe, PreviewViewKind, found)) {
        row = found;
        return 1;
    }
    if (entry->typeCode() == GenericEntryType && genericStoredView(entry, row))
        return 1;
    std::vector<FacetDescriptor> rows;
    listEntryViewRows(entry, PreviewViewKind, rows);
    for (const FacetDescriptor& candidate : rows) {
        // A row without a renderer object is taken as it is; a renderer row is taken only if its
        // instance gives a picture or text.
        if (candidate.renderer == nullptr ||
            rendererPreviewKind(createRowRendererInstance(entry, candidate), nullptr) != PreviewNothing) {
            row = candidate;
            return 1;
        }
    }
    // Returns 1 even when no row replaced the main view row.
    return 1;
}

EntryViewRendering renderEntryViewText(ClipboardEntry* entry, int viewIndex, const char* rendererGuid,
                                       const ContentRef* content, const FacetDescriptor* row)
{
    EntryViewRendering out;
    if (entry == nullptr)
        return out;
    // A stale reference leaves current false, so branches needing live content produce nothing.
    const bool current = isCurrentReference(entry, content);
    const int formatCount = entry->viewState ? static_cast<int>(entry->viewState->formatNames.size()) : 0;
    // Out-of-range indexes become the chosen view. Example: with 3 listed formats, 5 or -3 becomes
    // kChosenView while -2 stays kMainPayloadView; with no listed formats every index of 0 or more
    // becomes kChosenView.
    if (viewIndex >= formatCount || (viewIndex < 0 && viewIndex != kMainPayloadView))
        viewIndex = kChosenView;
    const bool mainView = viewIndex == kMainPayloadView || (viewIndex >= 0 && isEntryMainSlot(entry, viewIndex));

    // Branch order is the precedence: an explicit row, then a GUID, then a facet slot, then the
    // main view, then the chosen view.
    if (row != nullptr) {
        // An explicit row applies only to the slot being viewed: for the main payload view its
        // slot must be a main slot (or -1), otherwise it must equal the index.
        const bool onSlot = viewIndex == kMainPayloadView ? isEntryMainSlot(entry, row->slot) : row->slot == viewIndex;
        if (current && onSlot)
            takeInstance(out, createRowRendererInstance(entry, *row), true);
    } else if (rendererGuid != nullptr && *rendererGuid != '\0') {
        if (current)
            takeInstance(out, instanceForGuidText(entry, rendererGuid), true);
    } else if (viewIndex >= 0 && !mainView) {
        // Facet slots take only pictures; text from a facet slot's renderer is refused.
        if (current && facetSlotHasPreviewRenderer(entry, viewIndex))
            takeInstance(out, facetSlotInstance(entry, viewIndex), false);
    } else if (mainView) {
        // A bitmap entry paints its own bitmap even for a stale reference; a generic entry uses
        // its preview-format renderer only with current content and only for a picture.
        if (entry->typeCode() == BitmapEntryType)
            out.showMainContent = 1;
        else if (entry->typeCode() == GenericEntryType && current)
            takeInstance(out, getPreviewFormatRenderer(entry), false);
    } else {
        renderChosenView(out, entry, current);
    }
    fillSizes(out, entry, content);
    return out;
}

bool restoreSavedRendererView(ClipboardEntry* entry)
{
    if (entry == nullptr || entry->typeCode() != TextEntryType || !entry->hasRendererRow())
        return false;
    FacetDescriptor row;
    // The saved row is looked up among the entry-view rows by its slot, renderer GUID and probe.
    if (findViewRow(entry, entry->rendererRowSourceIndex, entry->rendererRowRenderer.getValue(),
                    entry->rendererRowProbe, EntryViewKind, row)) {
        RendererInstance* instance = createRowRendererInstance(entry, row);
        String label;
        // Only a text-only instance that returns text can relabel the entry.
        if (instanceIsTextOnly(instance) && instanceText(instance, label)) {
            // The name fields are copied to locals so the pointers passed to setRendererRow come
            // from strings separate from the entry it updates.
            const String renderer = entry->rendererRowRenderer;
            const String sourceName = entry->rendererRowSourceName;
            entry->setRendererRow(renderer.getValue(), entry->rendererRowSourceIndex, entry->rendererRowProbe,
                                  sourceName.getValue(), label.getValue());
            return true;
        }
    }
    // No matching row or no label: the row binding is released and false returned.
    dropEntryRendererCache(entry);
    return false;
}

int firstRenderedViewSlot(ClipboardEntry* entry)
{
    std::vector<FacetDescriptor> rows;
    listEntryViewRows(entry, PreviewViewKind, rows);
    for (const FacetDescriptor& row : rows) {
        // Rows without a renderer object, such as built-in views, are passed over.
        if (row.renderer != nullptr)
            return row.slot;
    }
    return -1;
}

FacetDescriptor entryMainViewRow(const ClipboardEntry* entry)
{
    FacetDescriptor row;
    if (entry == nullptr)
        return row;
    // A missing view state or a negative winner falls back to slot 0.
    const int winner = entry->viewState ? entry->viewState->winner : -1;
    row.slot = winner >= 0 ? winner : 0;
    row.isFacet = 0;
    row.kind = PreviewViewKind;
    row.formatName = entryMainFormatName(entry);
    // Text and bitmap entries get their built-in view descriptions; any other type is matched by
    // name and shown under its main format name.
    switch (entry->typeCode()) {
    case TextEntryType:
        describeBuiltInView(row, MatchBuiltInText);
        break;
    case BitmapEntryType:
        describeBuiltInView(row, MatchBuiltInBitmap);
        break;
    default:
        row.matchSource = MatchByName;
        row.displayName = row.formatName;
        break;
    }
    return row;
}

bool isPreviewCapable(const char* guidText)
{
    FormatRenderer* renderer = rendererByGuidText(guidText);
    // A GUID with no offered renderer counts as capable; an offered one must answer GET_KINDS with
    // the preview bit set.
    if (renderer == nullptr)
        return true;
    int kinds = 0;
    return answered(renderer, FormatRenderer::GET_KINDS, kinds) && (kinds & PreviewViewKind) != 0;
}

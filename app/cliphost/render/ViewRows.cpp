/*
 * Lists the view rows for an entry. For each slot it takes every plug-in renderer that ranks the
 * slot's format name or accepts it by probing, plus one built-in Text or Bitmap row for text and
 * bitmap entries. orderViewRows then keeps only rows whose GUID the registry lookup knows and
 * reports enabled, and sorts them with registry position first. findViewRow and listSlotViewRows
 * rebuild and order the rows of a single slot. Every listing runs renderer walks afresh, so the
 * results follow the providers' current offers.
 */
#include "cliphost/render/ViewRows.h"

#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/FormatMatching.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererRegistry.h"
#include "cliphost/render/RendererWalk.h"
#include "entries/classes/ClipboardEntry.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

bool listed(const std::vector<FacetDescriptor>& rows, FormatRenderer* renderer, int slot, const String& guid)
{
    // Renderer, slot and GUID text are tested together, so the probe pass does not add a renderer
    // the name pass already listed for the slot.
    return std::any_of(rows.begin(), rows.end(), [&](const FacetDescriptor& row) {
        return row.renderer == renderer && row.slot == slot && row.rendererGuid.equals(guid.getValue());
    });
}

template <class Matches>
void appendMatching(const ClipboardEntry* entry, int slot, int kind, const String& formatName, int matchSource,
                    std::vector<FacetDescriptor>& rows, Matches matches)
{
    RendererWalk walk;
    while (FormatRenderer* renderer = walk.next()) {
        int rank = -1;
        // A renderer that claims a built-in GUID, or that shares its GUID with another offered
        // renderer, fails isPlugInRenderer and is left out.
        if (!matches(renderer, &rank) || !isPlugInRenderer(renderer))
            continue;
        const GUID guid = queryRendererGuid(renderer);
        const String guidText = StringFromGuid(guid);
        if (guidIsNull(guid) || listed(rows, renderer, slot, guidText))
            continue;
        FacetDescriptor row;
        row.slot = slot;
        // isFacet is the second sort key, so at the same registry position main-slot rows come
        // before facet rows.
        row.isFacet = isEntryMainSlot(entry, slot) ? 0 : 1;
        row.matchSource = matchSource;
        row.rank = rank;
        row.kind = kind;
        row.renderer = renderer;
        row.providerName = providerNameOf(renderer);
        row.formatName = formatName;
        row.rendererGuid = guidText;
        row.displayName = rendererDisplayName(renderer);
        rows.push_back(row);
    }
}

// Format names byte by byte with A to Z folded: names that differ only in
// letter case are equal here and left to the slots. Folding, rather than
// taking the bytes of names that differ otherwise, keeps the order strict
// weak.
int compareFormatNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        // When both strings end together, x is 0 and the result is 0. When only one ends, the
        // shorter name sorts first; for example, "png" comes before "pngx".
        if (x != y || x == 0)
            return x - y;
    }
}

FacetDescriptor builtInRow(const ClipboardEntry* entry, int kind)
{
    FacetDescriptor row;
    row.slot = entryMainSlot(entry);
    row.isFacet = 0;
    row.kind = kind;
    // The result is ignored, so the built-in row is added even when the main slot has no format
    // name.
    slotFormatName(entry, row.slot, row.formatName);
    // Text entries get the Text row; any other entry type reaching here gets Bitmap.
    describeBuiltInView(row, entry->typeCode() == TextEntryType ? MatchBuiltInText : MatchBuiltInBitmap);
    return row;
}

} // namespace

void describeBuiltInView(FacetDescriptor& row, int matchSource)
{
    const bool text = matchSource == MatchBuiltInText;
    row.matchSource = matchSource;
    row.providerName = "Quibo";
    row.rendererGuid = StringFromGuid(text ? kTextRendererGuid : kBitmapRendererGuid);
    row.displayName = text ? "Text" : "Bitmap";
}

bool viewRowBefore(const RankedViewRow& a, const RankedViewRow& b)
{
    // The keys in order are registry position, main before facet, rank, case-folded format name,
    // slot, then match source. The name comparison sits in a's tuple against a 0 in b's, so only
    // its sign counts. For example, two main rows at position 2 with rank 1 named "Text" and
    // "text" compare 0 there, and the slot decides.
    const int names = compareFormatNames(a.row.formatName.getValueSafe(), b.row.formatName.getValueSafe());
    return std::make_tuple(a.position, a.row.isFacet, a.row.rank, names, a.row.slot, a.row.matchSource) <
           std::make_tuple(b.position, b.row.isFacet, b.row.rank, 0, b.row.slot, b.row.matchSource);
}

void appendSlotViewRows(const ClipboardEntry* entry, int slot, int kind, std::vector<FacetDescriptor>& rows)
{
    String formatName;
    // Slots with no format name, or an empty one, get no rows.
    if (entry == nullptr || !slotFormatName(entry, slot, formatName) || formatName.isEmpty())
        return;
    // In the name pass, a renderer ranking the format at 0 or above is taken with that rank.
    appendMatching(entry, slot, kind, formatName, MatchByName, rows, [&](FormatRenderer* renderer, int* rank) {
        *rank = rankFormat(renderer, formatName.getValue(), kind);
        return *rank >= 0;
    });
    // Probe rows get rank -1, so at equal position and facet flag they sort ahead of ranked rows.
    appendMatching(entry, slot, kind, formatName, MatchByProbe, rows, [&](FormatRenderer* renderer, int* rank) {
        *rank = -1;
        return probeEntryText(entry, slot, renderer, kind);
    });
}

void listEntryViewRows(const ClipboardEntry* entry, int kind, std::vector<FacetDescriptor>& rows)
{
    rows.clear();
    if (entry == nullptr)
        return;
    const int count = entryViewSlotCount(entry);
    for (int slot = 0; slot < count; ++slot)
        appendSlotViewRows(entry, slot, kind, rows);
    const uint32_t type = entry->typeCode();
    // Only text and bitmap entries get a built-in row, and only one, for the main slot.
    if (type == TextEntryType || type == BitmapEntryType)
        rows.push_back(builtInRow(entry, kind));
    orderViewRows(rows);
}

void orderViewRows(std::vector<FacetDescriptor>& rows)
{
    // Without a lookup hook, the rows are left as built and unsorted.
    const RendererLookupHook lookup = rendererLookupHook();
    if (lookup == nullptr)
        return;
    std::vector<RankedViewRow> ranked;
    for (FacetDescriptor& row : rows) {
        GUID guid = INVALID_GUID;
        int position = 0;
        bool enabled = false;
        // A row is dropped when its GUID text is not the strict form, when the lookup does not
        // know the GUID, or when the renderer is disabled.
        if (parseStrictGuidText(row.rendererGuid.getValue(), &guid) && lookup(guid, &position, &enabled) && enabled)
            ranked.push_back({position, std::move(row)});
    }
    std::sort(ranked.begin(), ranked.end(), viewRowBefore);
    // The moved-from rows are discarded here, so none of them is read again.
    rows.clear();
    for (RankedViewRow& item : ranked)
        rows.push_back(std::move(item.row));
}

bool findViewRow(const ClipboardEntry* entry, int slot, const char* rendererGuid, int matchSource, int kind,
                 FacetDescriptor& row)
{
    row = FacetDescriptor();
    if (entry == nullptr || rendererGuid == nullptr || *rendererGuid == '\0')
        return false;
    const bool listsFormats = entry->viewState && !entry->viewState->formatNames.empty();
    // When the entry has no format-name list, a request for the main slot is looked up as slot 0.
    if (!listsFormats && isEntryMainSlot(entry, slot))
        slot = 0;
    std::vector<FacetDescriptor> rows;
    appendSlotViewRows(entry, slot, kind, rows);
    orderViewRows(rows);
    // The first match in sorted order is returned.
    for (const FacetDescriptor& candidate : rows) {
        if (candidate.matchSource == matchSource && candidate.rendererGuid.equals(rendererGuid)) {
            row = candidate;
            return true;
        }
    }
    return false;
}

void listSlotViewRows(const ClipboardEntry* entry, int slot, std::vector<FacetDescriptor>& rows)
{
    rows.clear();
    // Only preview rows are listed, and the caller's list is replaced.
    appendSlotViewRows(entry, slot, PreviewViewKind, rows);
    orderViewRows(rows);
}

bool facetSlotHasPreviewRenderer(const ClipboardEntry* entry, int slot)
{
    // Only facet slots inside the format-name list qualify; the main slot is excluded.
    if (entry == nullptr || !entry->viewState || slot < 0 ||
        slot >= static_cast<int>(entry->viewState->formatNames.size()) || isEntryMainSlot(entry, slot))
        return false;
    String name;
    // True only when the slot has a non-empty format name and some renderer is found for it in the
    // preview kind.
    return slotFormatName(entry, slot, name) && !name.isEmpty() &&
           firstRendererForFormat(name.getValue(), PreviewViewKind) != nullptr;
}

/*
 * Maps an entry's slot numbers to format names and tests stored renderer results against them. Two
 * numberings meet here: slotFormatName and entryMainSlot follow the view state's format list and
 * winner, while sourceFormatName and entryFormatNameMatches follow the facet state's winner and
 * facet names. The main format name comes from the facet winner's name when it has one, otherwise
 * from the entry's type.
 */
#include "cliphost/render/EntrySlots.h"

#include "entries/classes/GenericClipboardEntry.h"

namespace {

int viewFormatCount(const ClipboardEntry* entry)
{
    return entry->viewState ? static_cast<int>(entry->viewState->formatNames.size()) : 0;
}

// The facet state's winner name when there is one with a name.
const char* winnerName(const ClipboardEntry* entry)
{
    // Null when there is no winner or its name is null or empty, so callers fall back to the
    // type's default name.
    const int winner = entry->facetWinner();
    const char* name = winner >= 0 ? entry->facetName(winner) : nullptr;
    return name != nullptr && *name != '\0' ? name : nullptr;
}

bool isValidFacetSlot(const ClipboardEntry* entry, int slot)
{
    // A facet slot is any index within the facet count except the winner, which stands for the
    // main payload.
    return slot >= 0 && slot < entry->facetCount() && slot != entry->facetWinner();
}

} // namespace

String genericFormatName(const ClipboardEntry* entry)
{
    // A non-generic entry fails the cast and yields an empty name.
    const GenericClipboardEntry* generic = dynamic_cast<const GenericClipboardEntry*>(entry);
    return generic ? generic->formatName : String("");
}

String entryMainFormatName(const ClipboardEntry* entry)
{
    if (entry == nullptr)
        return String("");
    if (const char* name = winnerName(entry))
        return String(name);
    switch (entry->typeCode()) {
    case TextEntryType:
        return String("CF_UNICODETEXT");
    case BitmapEntryType:
        return String("CF_BITMAP");
    case FileListEntryType:
        return String("CF_HDROP");
    case GenericEntryType:
        return genericFormatName(entry);
    default:
        return String("");
    }
}

int entryMainSlot(const ClipboardEntry* entry)
{
    if (entry == nullptr || viewFormatCount(entry) == 0)
        return 0;
    // With listed formats this is the view's winner as stored, even when negative.
    return entry->viewState->winner;
}

bool isEntryMainSlot(const ClipboardEntry* entry, int slot)
{
    // -1 always counts as main, so a row or thumbnail naming slot -1 refers to the main payload.
    return slot == -1 || slot == entryMainSlot(entry);
}

int entryViewSlotCount(const ClipboardEntry* entry)
{
    const int count = entry != nullptr ? viewFormatCount(entry) : 0;
    return count > 0 ? count : 1;
}

bool slotFormatName(const ClipboardEntry* entry, int slot, String& name)
{
    name = "";
    if (entry == nullptr)
        return false;
    // The main slot is checked before the range test, so -1 resolves to the main format name.
    if (isEntryMainSlot(entry, slot)) {
        name = entryMainFormatName(entry);
        return true;
    }
    if (slot < 0 || slot >= viewFormatCount(entry))
        return false;
    name = entry->viewState->formatNames[static_cast<size_t>(slot)];
    return true;
}

bool sourceFormatName(const ClipboardEntry* entry, int sourceKind, int slot, String& name)
{
    name = "";
    if (entry == nullptr)
        return false;
    const int winner = entry->facetWinner();
    // The main payload matches only at the facet winner, or at slot 0 when there is no winner.
    if (sourceKind == SourceMainPayload && slot == (winner >= 0 ? winner : 0)) {
        name = entryMainFormatName(entry);
        return true;
    }
    if (sourceKind == SourceFacetSlot && isValidFacetSlot(entry, slot)) {
        name = entry->facetName(slot);
        return true;
    }
    return false;
}

bool entryFormatNameMatches(const ClipboardEntry* entry, int slot, const char* name)
{
    if (entry == nullptr || name == nullptr)
        return false;
    if (entry->typeCode() == GenericEntryType) {
        const String own = genericFormatName(entry);
        // A generic entry matches only at slot 0, and only while its own format name is also its
        // main format name, that is, no facet winner names it otherwise.
        return slot == 0 && !own.isEmpty() && own.equals(entryMainFormatName(entry).getValue()) && own.equals(name);
    }
    String slotName;
    // Example: 3 facets with winner 1: slot 1 compares the main format name, slot 2 facet 2's
    // name, and slot 3 fails.
    if ((entry->facetCount() == 0 && slot == 0) || slot == entry->facetWinner())
        slotName = entryMainFormatName(entry);
    else if (isValidFacetSlot(entry, slot))
        slotName = entry->facetName(slot);
    else
        return false;
    return slotName.equals(name);
}

bool sourceNameMatches(const ClipboardEntry* entry, int sourceKind, int slot, const char* name)
{
    String sourceName;
    return name != nullptr && sourceFormatName(entry, sourceKind, slot, sourceName) && sourceName.equals(name);
}

#pragma once

#include "base/string/String.h"

class ClipboardEntry;

// The format slots of an entry as the facet engine numbers them: by the
// order of the view state's format list, one of them the main slot (the
// view's winner; slot 0 when the view lists no formats; -1 always counts as
// the main slot). Every other listed slot is a facet slot.

// Where a stored renderer result took its content from.
enum RendererSourceKind : int
{
    SourceMainPayload = 1,
    SourceFacetSlot = 2,
};

// The winner's name when it has one, else by type: "CF_UNICODETEXT",
// "CF_BITMAP", "CF_HDROP", a generic entry's format name; "" for no entry.
String entryMainFormatName(const ClipboardEntry* entry);
// The main slot (0 when the view lists no formats).
int entryMainSlot(const ClipboardEntry* entry);
bool isEntryMainSlot(const ClipboardEntry* entry, int slot);
// The number of slots to list: the view's format count, at least 1.
int entryViewSlotCount(const ClipboardEntry* entry);
// The main format name for the main slot, the view's name of any other
// listed slot; false for a slot out of range.
bool slotFormatName(const ClipboardEntry* entry, int slot, String& name);
// The format name of (source kind, slot): the main format name for the
// main payload at the facet state's winner (0 when none), the facet's name
// for a facet slot other than the winner; false otherwise.
bool sourceFormatName(const ClipboardEntry* entry, int sourceKind, int slot, String& name);

// Whether a stored renderer result still fits the entry's formats.
bool entryFormatNameMatches(const ClipboardEntry* entry, int slot, const char* name);
bool sourceNameMatches(const ClipboardEntry* entry, int sourceKind, int slot, const char* name);

// The entry's own format name (generic entries only, "" otherwise).
String genericFormatName(const ClipboardEntry* entry);

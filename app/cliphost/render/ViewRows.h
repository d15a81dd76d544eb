#pragma once

#include "base/string/String.h"

#include <vector>

class ClipboardEntry;
struct FormatRenderer;

// How a view row was matched.
enum ViewRowMatch : int
{
    MatchByName = 0,         // the renderer ranks the slot's format name (code 50)
    MatchByProbe = 1,        // the renderer accepts the entry's text (code 60)
    MatchBuiltInText = 2,
    MatchBuiltInBitmap = 3,
};

// One view of an entry: a renderer (or a built-in view) for one format slot.
struct FacetDescriptor
{
    int slot = -1;
    int isFacet = 0;              // not the main slot
    int matchSource = MatchByName;
    int rank = -1;                // code 50's answer; -1 for rows not matched by name
    int kind = 2;                 // the view kind the row was made for
    FormatRenderer* renderer = nullptr;  // null for built-in rows; not owned
    String providerName;          // "Quibo" for built-in rows
    String formatName;            // the slot's format name
    String rendererGuid;          // braced upper-case GUID text
    String displayName;           // code 20, or "Text" / "Bitmap"
};

// Makes the row the built-in Text or Bitmap view (the match source).
void describeBuiltInView(FacetDescriptor& row, int matchSource);

// A row with its renderer's position in the registry's effective order, as
// orderViewRows sorts them.
struct RankedViewRow
{
    int position = 0;
    FacetDescriptor row;
};
// Registry position, main slot first, rank, format name ignoring case,
// slot, match source: a strict weak ordering, so that a sort is defined
// whatever the rows.
bool viewRowBefore(const RankedViewRow& a, const RankedViewRow& b);

// Appends the plug-in rows of one slot: first every renderer ranking its
// format name, then every renderer accepting the entry's text; a renderer
// is listed once per slot (its name row wins).
void appendSlotViewRows(const ClipboardEntry* entry, int slot, int kind, std::vector<FacetDescriptor>& rows);
// The rows of every listed slot, then the built-in Text or Bitmap row of
// the main slot, in registry order.
void listEntryViewRows(const ClipboardEntry* entry, int kind, std::vector<FacetDescriptor>& rows);
// Drops rows of renderers the registry does not know or has disabled and
// sorts the rest; nothing before the registry's lookup hook is installed.
void orderViewRows(std::vector<FacetDescriptor>& rows);
// The row of the slot with that renderer and match source; false and an
// empty row when there is none.
bool findViewRow(const ClipboardEntry* entry, int slot, const char* rendererGuid, int matchSource, int kind,
                 FacetDescriptor& row);
// The preview rows of one slot (the Search & Manage window's facet views).
void listSlotViewRows(const ClipboardEntry* entry, int slot, std::vector<FacetDescriptor>& rows);
// A listed facet slot (not the winner) whose format some renderer previews.
bool facetSlotHasPreviewRenderer(const ClipboardEntry* entry, int slot);

#pragma once

#include "base/string/String.h"

class ClipboardEntry;
class ContentRef;
struct FacetDescriptor;
struct RendererInstance;

// How renderers change what the user sees of an entry: the label or
// thumbnail the history menu shows, and the view the preview paints.

// What computeEntryFacets did besides answering.
struct FacetComputation
{
    // A renderer's label or thumbnail was stored on the entry.
    bool rendererResultStored = false;
    // The entry's view changed: a renderer result was stored, or one made
    // before was dropped.
    bool viewChanged = false;
};

// After a change of the entry's content or facets: drops a renderer-made
// thumbnail, then stores the first kind-1 renderer result (a text entry's
// label, or a thumbnail) or returns the entry to its own view. Nonzero for
// every entry (the entry model takes 0 as a failed reload); 0 only for
// null.
int computeEntryFacets(ClipboardEntry* entry, FacetComputation* outcome = nullptr);

// The entry's chosen preview view (mainPayloadPresent: the caller holds the
// main content, or the entry is a file list). 1, or 0 for a null entry.
int refreshEntryView(ClipboardEntry* entry, bool mainPayloadPresent, FacetDescriptor& row);

// What the preview paints for a view of an entry.
struct EntryViewRendering
{
    int showMainContent = 0;  // the entry's own bitmap
    int showThumbnail = 0;    // the entry's view thumbnail
    RendererInstance* instance = nullptr;  // owned by the entry's bindings
    int width = 0;
    int height = 0;
    int hasText = 0;          // the renderer gives a text instead of a picture
    String text;
};
// View indexes besides the entry's format slots.
inline constexpr int kChosenView = -1;
inline constexpr int kMainPayloadView = -2;
// Resolves a view (the chosen one, the main payload, a facet slot, a given
// row or a renderer named by its GUID text) into what the preview paints;
// rendererGuid, content and row may be null. All empty (the entry's text as
// usual) when a reference from an older state of the entry is given.
EntryViewRendering renderEntryViewText(ClipboardEntry* entry, int viewIndex, const char* rendererGuid,
                                       const ContentRef* content, const FacetDescriptor* row);

// A loaded text entry with a complete renderer row: the row's renderer
// labels it again; false (the row binding released) when it cannot.
bool restoreSavedRendererView(ClipboardEntry* entry);
// The slot of the first preview row with a renderer; -1 without one.
int firstRenderedViewSlot(ClipboardEntry* entry);
// The entry's own view as a row: Text, Bitmap, or its main format.
FacetDescriptor entryMainViewRow(const ClipboardEntry* entry);
// True unless an offered renderer of that GUID serves no preview views.
bool isPreviewCapable(const char* guidText);

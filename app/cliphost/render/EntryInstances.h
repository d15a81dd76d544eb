#pragma once

#include "base/string/String.h"

class ClipboardEntry;
struct FacetDescriptor;
struct RendererInstance;

// The renderer instances an entry uses, kept in its renderer bindings so
// that painting the same entry again reuses them. Each returns the
// instance, owned by the bindings, or null. UI thread only.

// The generic entry's own format: kind 1 (how it shows in the menu) and
// kind 2 (the preview).
RendererInstance* getMainFormatRenderer(ClipboardEntry* entry);
RendererInstance* getPreviewFormatRenderer(ClipboardEntry* entry);
// Kind 1 for the view's main format; a large payload is served from the
// renderer its stored renderer row names.
RendererInstance* getViewFormatRenderer(ClipboardEntry* entry);
// A listed slot other than the winner, for the preview.
RendererInstance* facetSlotInstance(ClipboardEntry* entry, int slot);
RendererInstance* instanceForFacetSlot(ClipboardEntry* entry, int slot, int kind);
// The row's renderer over the row's slot, while the row still holds
// (enabled, still ranking or accepting the content).
RendererInstance* createRowRendererInstance(ClipboardEntry* entry, const FacetDescriptor& row);
// The preview's explicitly chosen renderer of a text entry, by GUID text.
RendererInstance* instanceForGuidText(ClipboardEntry* entry, const char* guidText);
// The renderer named by the entry's stored renderer row, over its main
// content.
RendererInstance* instanceForRendererRow(ClipboardEntry* entry);
// The renderer that made the entry's resident thumbnail, over the same
// source, when it still draws a bitmap.
RendererInstance* instanceForRendererThumbnail(ClipboardEntry* entry);

// The GUID text and own format name of a generic entry's bound renderer,
// while it is offered, still ranks the format and is the one renderer of
// its GUID; false otherwise (both outputs then empty).
bool getCachedRendererIdentity(ClipboardEntry* entry, String& guidText, String& formatName);

// Releases the row binding; the content binding and then the row binding.
void dropEntryRendererCache(ClipboardEntry* entry);
void invalidateEntryRenderers(ClipboardEntry* entry);

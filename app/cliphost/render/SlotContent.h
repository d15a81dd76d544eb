#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "entries/content/ContentRequest.h"

#include <memory>

class ClipboardEntry;
class ScopedContentAccessAdapter;

// What a renderer reads of an entry. Every read names the renderer's
// provider identifier as its owner: a renderer without one gets nothing.

// A read for a renderer plug-in: requester kind 1 (render), request kind 6
// (facet engine), the owner's first 255 bytes as label.
ContentRequest rendererContentRequest(const char* owner);

// An adapter over the slot's content (the main content for the main slot,
// the facet's otherwise), named by the slot's format name; null when the
// slot has no name, there is no owner or the content cannot be had.
std::unique_ptr<ScopedContentAccessAdapter> contentAdapterForSlot(ClipboardEntry* entry, int slot, const char* owner);
// An adapter over the entry's main content (main set) or the facet of the
// slot, named formatName; null without an owner or content.
std::unique_ptr<ScopedContentAccessAdapter> contentAdapter(ClipboardEntry* entry, bool main, int slot,
                                                           const char* owner, const char* formatName);
// The same read under another request (its label names the owner).
std::unique_ptr<ScopedContentAccessAdapter> contentAdapterFor(ClipboardEntry* entry, bool main, int slot,
                                                              const ContentRequest& request, const char* formatName);

// A copy of one slot's content, kept while the entry's thumbnail is made
// so that several renderers read it once.
struct SlotContentRecord
{
    int form = 4;
    int width = -1;
    int height = -1;
    String formatName;
    MemBlock bytes;
};
// Fills the record from (source kind, slot): a facet's bytes; the main
// text (without its terminator), pixels or bytes; a file list's view text.
// True when at least one byte was copied.
bool loadSlotRecord(ClipboardEntry* entry, int sourceKind, int slot, const char* owner, SlotContentRecord& record);
// A new adapter over a copy of the record.
std::unique_ptr<ScopedContentAccessAdapter> adapterForRecord(const SlotContentRecord& record);

/*
 * Builds the readers a renderer uses for an entry's content. Requests are labelled with the
 * renderer's owner, content comes from the entry's main content or one of its facets, and the
 * result is wrapped in a ScopedContentAccessAdapter. The record path copies one slot's bytes once
 * into a SlotContentRecord. adapterForRecord can then hand each renderer a fresh private copy
 * without reading the entry again.
 */
#include "cliphost/render/SlotContent.h"

#include "base/TopDownDibSection.h"
#include "cliphost/HostCall.h"
#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "entries/classes/ClipboardEntry.h"

#include <new>

namespace {

constexpr uint64_t kLargestCopy = 0x7FFFFFFF;

bool copyInto(MemBlock& block, const void* bytes, uint64_t size)
{
    // Empty content fails, and so does content too large for an int. A size of exactly 0x7FFFFFFF
    // is refused, so the casts below never overflow.
    if (bytes == nullptr || size == 0 || size >= kLargestCopy)
        return false;
    MemBlock copy(static_cast<int>(size), bytes);
    // A short block means allocation failed, and block keeps what it held.
    if (copy.getSize() != static_cast<int>(size))
        return false;
    block = std::move(copy);
    return true;
}

} // namespace

ContentRequest rendererContentRequest(const char* owner)
{
    ContentRequest request = makeContentRequest(ContentPurpose::Render, ContentSurface::FacetEngine);
    copyTextToBuffer(request.label, sizeof(request.label), owner);
    return request;
}

std::unique_ptr<ScopedContentAccessAdapter> contentAdapter(ClipboardEntry* entry, bool main, int slot,
                                                           const char* owner, const char* formatName)
{
    // Without an owner there is no read, since every content request must name one.
    if (owner == nullptr || *owner == '\0')
        return nullptr;
    return contentAdapterFor(entry, main, slot, rendererContentRequest(owner), formatName);
}

std::unique_ptr<ScopedContentAccessAdapter> contentAdapterFor(ClipboardEntry* entry, bool main, int slot,
                                                              const ContentRequest& request, const char* formatName)
{
    if (entry == nullptr)
        return nullptr;
    ContentResult result;
    if (main)
        entry->getContent(result, request);
    else
        entry->resolveFacetContent(result, slot, request);
    // A ContentOk status with an empty reference still counts as no content.
    if (result.status != ContentOk || result.ref.isEmpty())
        return nullptr;
    std::unique_ptr<ScopedContentAccessAdapter> adapter(
        new (std::nothrow) ScopedContentAccessAdapter(std::move(result.ref), formatName));
    // The nothrow new yields null on allocation failure instead of throwing.
    if (!adapter || !adapter->isValid())
        return nullptr;
    return adapter;
}

std::unique_ptr<ScopedContentAccessAdapter> contentAdapterForSlot(ClipboardEntry* entry, int slot, const char* owner)
{
    String formatName;
    if (!slotFormatName(entry, slot, formatName))
        return nullptr;
    // Whether the slot is the entry's main one decides between its main content and the facet's.
    return contentAdapter(entry, isEntryMainSlot(entry, slot), slot, owner, formatName.getValue());
}

bool loadSlotRecord(ClipboardEntry* entry, int sourceKind, int slot, const char* owner, SlotContentRecord& record)
{
    // The record starts from defaults. A false return after the name check may still leave
    // formatName set.
    record = SlotContentRecord();
    String name;
    if (entry == nullptr || owner == nullptr || *owner == '\0' || !sourceFormatName(entry, sourceKind, slot, name))
        return false;
    record.formatName = name;
    const ContentRequest request = rendererContentRequest(owner);
    ContentResult result;
    if (sourceKind == SourceFacetSlot) {
        entry->resolveFacetContent(result, slot, request);
        // Facet bytes keep the default form 4, raw bytes, whatever they hold.
        return result.status == ContentOk && copyInto(record.bytes, result.ref.bytes(), result.ref.byteSize());
    }
    // File lists are read from the entry's view text, so no content request is made for them.
    if (entry->typeCode() == FileListEntryType) {
        const String& text = entry->viewText();
        record.form = 0;
        return copyInto(record.bytes, text.getValue(), static_cast<uint64_t>(text.len()));
    }
    entry->getContent(result, request);
    if (result.status != ContentOk || result.ref.isEmpty())
        return false;
    switch (entry->typeCode()) {
    case TextEntryType:
        record.form = 0;
        // Only byteSize bytes of the text are copied; adapterForRecord gives the copy room for a
        // terminator again.
        return copyInto(record.bytes, result.ref.text(), result.ref.byteSize());
    case BitmapEntryType: {
        const int width = result.ref.bitmapWidth();
        const int height = result.ref.bitmapHeight();
        uint64_t size = 0;
        // The byte count comes from the dimensions, so the copy matches the size check the adapter
        // makes for pixels.
        if (!bitmapByteSize(width, height, &size) || !copyInto(record.bytes, result.ref.bitmapPixels(), size))
            return false;
        record.form = 1;
        record.width = width;
        record.height = height;
        return true;
    }
    // Other entry types keep form 4 and copy the raw bytes.
    default:
        return copyInto(record.bytes, result.ref.bytes(), result.ref.byteSize());
    }
}

std::unique_ptr<ScopedContentAccessAdapter> adapterForRecord(const SlotContentRecord& record)
{
    // The record's bytes are copied again into each adapter, so one record can serve many
    // renderers.
    std::unique_ptr<ScopedContentAccessAdapter> adapter(new (std::nothrow) ScopedContentAccessAdapter(
        record.form, record.formatName.getValue(), record.bytes.getMemory(), record.bytes.getSize(), record.width,
        record.height));
    if (!adapter || !adapter->isValid())
        return nullptr;
    return adapter;
}

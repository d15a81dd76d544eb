/*
 * Builds a new clipboard entry from what a plug-in passes (text, bitmap pixels, a file-list string
 * or named generic data) and hands it to addNewEntry. In the formats mode, addNewEntry parks the
 * entry in a pending-add facet session through beginPendingAdd, after estimating the payload the
 * session will pin and the byte budget to charge for it. In any other mode it inserts the entry
 * into the monitor's history at once, finalizes it, and merges it into a duplicate when one
 * exists. Each function returns -1 when its input is refused or the allocation fails.
 */
#include "cliphost/QuiboHostI.h"

#include "base/TopDownDibSection.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetEngine.h"

#include <cstring>
#include <new>

namespace {

// The add mode that keeps the entry back for formats the plug-in adds.
constexpr int kAddWithFormats = 1;

// Adds without wrapping: a sum past UINT64_MAX pins at UINT64_MAX (UINT64_MAX - 1 plus 5 gives
// UINT64_MAX), so an oversized estimate fails the budget check instead of slipping under it.
uint64_t saturatingSum(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// What the pending add of the entry may pin: its payload, the NUL of a
// text or file-list text, and the pixels of its view thumbnail.
uint64_t pendingAddBudget(ClipboardEntry& entry, uint64_t payloadSize)
{
    uint64_t budget = payloadSize;
    const uint32_t type = entry.typeCode();
    if (type == TextEntryType || type == FileListEntryType)
        budget = saturatingSum(budget, 1);
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry.viewThumbnail();
    if (thumbnail && thumbnail->width > 0 && thumbnail->height > 0) {
        // Four bytes per thumbnail pixel: a 200 by 100 thumbnail adds 80000 bytes. The sides are
        // widened before multiplying, and a product past UINT64_MAX / 4 saturates.
        const uint64_t pixels = static_cast<uint64_t>(thumbnail->width) * static_cast<uint64_t>(thumbnail->height);
        budget = saturatingSum(budget, pixels > UINT64_MAX / 4 ? UINT64_MAX : pixels * 4);
    }
    return budget;
}

// A file list is measured by the length of its persisted text (0 without one). Any other entry
// goes by winnerBytes of its view state, or its own winnerBytes when it has no view state. A zero
// or negative count gives 0.
uint64_t pendingAddPayloadSize(ClipboardEntry& entry, const char* fileListText)
{
    if (entry.typeCode() == FileListEntryType)
        return fileListText != nullptr ? std::strlen(fileListText) : 0;
    const int bytes = entry.viewState ? entry.viewState->winnerBytes : entry.winnerBytes;
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

}

// Takes created over: it is deleted when there is no monitor, wrapped for a pending add, or passed
// to insertEntryOwned. A null created, which is what a failed nothrow new gives the callers,
// returns -1.
int QuiboHostI::addNewEntry(ClipboardEntry* created, const char* title, int mode)
{
    if (created == nullptr)
        return -1;
    if (g_clipboardMonitor == nullptr) {
        delete created;
        return -1;
    }
    // A null or empty title leaves the entry's own title as it is.
    if (title != nullptr && *title != '\0')
        created->setTitle(title);

    // This mode returns the pending session's key rather than 0, and that key is what the
    // facet-format codes take.
    if (mode == kAddWithFormats) {
        String fileListText;
        if (created->typeCode() == FileListEntryType)
            created->persistString(fileListText);
        const uint64_t payload = pendingAddPayloadSize(*created, fileListText.getValue());
        const uint64_t budget = pendingAddBudget(*created, payload);
        // Held as the history holds its entries, which it joins on commit.
        std::shared_ptr<ClipboardEntry> entry = ClipboardMonitor::wrapEntry(created);
        // Returns -1 when wrapping fails. Otherwise it returns beginPendingAdd's result: the key,
        // or -1 when the store refuses.
        return entry ? beginPendingAdd(std::move(entry), payload, budget) : -1;
    }

    // A plug-in's add never trims the history: the next capture does.
    ClipboardEntry* entry = g_clipboardMonitor->insertEntryOwned(created, 0, true);
    if (entry == nullptr)
        return -1;
    entry->finalizeCapture(FinalizeReason::FacetsChanged, 0);
    // When mergeIntoDuplicate returns an existing entry, the freshly inserted one is removed
    // again, and 0 is still returned.
    if (g_clipboardMonitor->mergeIntoDuplicate(entry) != nullptr) {
        g_clipboardMonitor->removeEntry(entry);
        return 0;
    }
    // Only an entry that stays in the history is saved and has its renderers invalidated.
    entry->saveFolder();
    facetEngine().invalidateEntryRenderers(entry);
    return 0;
}

int QuiboHostI::addTextEntry(const char* text, const char* title, int mode)
{
    if (text == nullptr)
        return -1;
    // A failed nothrow allocation passes null on, which addNewEntry turns into -1.
    return addNewEntry(new (std::nothrow) ClipboardEntry(text), title, mode);
}

int QuiboHostI::addBitmapEntry(int width, int height, const void* pixels, const char* title, int mode)
{
    uint64_t size = 0;
    // The dimensions must pass bitmapByteSize before the pixels reach the entry; the size it
    // computes is not used further.
    if (pixels == nullptr || !bitmapByteSize(width, height, &size))
        return -1;
    return addNewEntry(new (std::nothrow) PersistedClipboardBitmapEntry(width, height, pixels), title, mode);
}

int QuiboHostI::addFileListEntry(const char* files, const char* title, int mode)
{
    if (files == nullptr)
        return -1;
    ClipboardFileListEntry* entry = new (std::nothrow) ClipboardFileListEntry();
    // The list is restored only on a successful allocation; a null entry still goes on and yields
    // -1.
    if (entry != nullptr)
        entry->restoreFromPersistString(files);
    return addNewEntry(entry, title, mode);
}

int QuiboHostI::addGenericEntry(const char* formatName, const void* data, int length, const char* title, int mode)
{
    // Empty format names and lengths below 1 are refused before any entry is built.
    if (formatName == nullptr || *formatName == '\0' || data == nullptr || length < 1)
        return -1;
    return addNewEntry(new (std::nothrow) PersistedGenericClipboardEntry(formatName, data, length), title, mode);
}

/*
 * Answers plug-in queries about the clipboard history by index, and deletes and moves entries,
 * each through the global clipboard monitor. Counts and type-specific queries return 0 without a
 * monitor, and -1 for an entry of another type. Pointer queries return null. Thumbnail pixels are
 * copied into the bitmap entry's cache on first request and served from there afterwards.
 */
#include "cliphost/HistoryCodes.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"

#include <climits>

namespace {

ClipboardEntry* listedEntry(int index)
{
    return g_clipboardMonitor != nullptr ? g_clipboardMonitor->entryAt(index) : nullptr;
}

ClipboardBitmapEntry* bitmapEntry(ClipboardEntry* entry)
{
    // The downcast relies on typeCode: only BitmapEntryType entries are treated as
    // ClipboardBitmapEntry.
    return entry != nullptr && entry->typeCode() == BitmapEntryType ? static_cast<ClipboardBitmapEntry*>(entry)
                                                                     : nullptr;
}

// A bitmap entry's view thumbnail side: 0 without a thumbnail, -1 for other
// types and an index out of range.
int thumbnailSide(int index, bool width)
{
    // Without a monitor 0 comes back, unlike the -1 for an index with no bitmap entry.
    if (g_clipboardMonitor == nullptr)
        return 0;
    ClipboardBitmapEntry* bitmap = bitmapEntry(listedEntry(index));
    if (bitmap == nullptr)
        return -1;
    const std::shared_ptr<ResidentThumbnail> thumbnail = bitmap->viewThumbnail();
    // A thumbnail that exists but is not shown counts as none.
    if (!thumbnail || !thumbnail->isShown())
        return 0;
    return width ? thumbnail->width : thumbnail->height;
}

}

int historyCountForPlugin()
{
    return g_clipboardMonitor != nullptr ? g_clipboardMonitor->entryCount() : 0;
}

int entryTypeForPlugin(int index)
{
    if (g_clipboardMonitor == nullptr)
        return 0;
    ClipboardEntry* entry = listedEntry(index);
    // -1 marks an index that names no entry.
    return entry != nullptr ? static_cast<int>(entry->typeCode()) : -1;
}

const char* entryTextForPlugin(int index)
{
    ClipboardEntry* entry = listedEntry(index);
    return entry != nullptr ? entry->viewText().getValueSafe() : nullptr;
}

int thumbnailWidthForPlugin(int index)
{
    return thumbnailSide(index, true);
}

int thumbnailHeightForPlugin(int index)
{
    return thumbnailSide(index, false);
}

const void* thumbnailBitsForPlugin(int index)
{
    ClipboardBitmapEntry* bitmap = bitmapEntry(listedEntry(index));
    if (bitmap == nullptr)
        return nullptr;
    // Pixels are copied only while the cache is empty; later calls return the cached copy.
    if (bitmap->thumbPixelCache.getSize() == 0) {
        const std::shared_ptr<ResidentThumbnail> thumbnail = bitmap->viewThumbnail();
        // Keeps the byte count within int: more than INT_MAX / 4 pixels (536870911) returns null.
        if (!thumbnail || !thumbnail->isShown() || thumbnail->pixels.size() > INT_MAX / sizeof(uint32_t))
            return nullptr;
        const int bytes = static_cast<int>(thumbnail->pixels.size() * sizeof(uint32_t));
        bitmap->thumbPixelCache = MemBlock(bytes, thumbnail->pixels.data());
    }
    return bitmap->thumbPixelCache.getSize() > 0 ? bitmap->thumbPixelCache.getMemory() : nullptr;
}

int fileCountForPlugin(int index)
{
    ClipboardEntry* entry = listedEntry(index);
    if (entry == nullptr)
        return 0;
    // 0 for an index with no entry, -1 for an entry that is not a file list.
    return entry->typeCode() == FileListEntryType ? entry->viewFileNameCount() : -1;
}

const char* fileNameForPlugin(int index, int j)
{
    ClipboardEntry* entry = listedEntry(index);
    if (entry == nullptr || entry->typeCode() != FileListEntryType)
        return nullptr;
    return entry->viewFileName(j);
}

void deleteEntryForPlugin(int index)
{
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->removeEntryAt(index);
}

void moveEntryForPlugin(int from, int to)
{
    // Only from is range-checked here; to goes to moveEntry as given.
    if (g_clipboardMonitor != nullptr && from >= 0 && from < g_clipboardMonitor->entryCount())
        g_clipboardMonitor->moveEntry(from, to);
}

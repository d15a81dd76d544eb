/*
 * Builds fixed copies of history entries and answers reads against them. Each item holds shared
 * references to its entry and view plus the entry's content revision at snapshot time. Content
 * reads go through resolveUnchanged, which refuses an item with no revision as missing and a
 * changed revision as stale, and counts those refusals in the payload diagnostics as the entry's
 * own would be. A snapshot is registered as a diagnostics holder on creation and unregistered in
 * deleteHistorySnapshotData before it is freed.
 */
#include "clipmon/HistorySnapshotData.h"

#include "entries/classes/ClipboardEntry.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "entries/folder/EntryFolder.h"

#include <new>

namespace {

// A refusal has no load reason to count.
constexpr uint32_t kNoLoadReason = 6;

void makeSnapshotItem(const std::shared_ptr<ClipboardEntry>& entry, uint64_t lastWrittenBackId,
                      const TIME_ZONE_INFORMATION* zone, HistorySnapshotItem& item)
{
    item.entry = entry;
    item.view = entry->viewState;
    item.contentToken = entry->contentRevision;
    // Without a view, or with a lastWrittenBackId of 0, no item is marked.
    item.isLastWrittenBack = item.view && lastWrittenBackId != 0 && item.view->entryId == lastWrittenBackId ? 1 : 0;
    // A folder name that yields no time leaves hasCaptureTime at 0.
    item.hasCaptureTime = parseEntryFolderTime(*entry, item.captureTime, zone) ? 1 : 0;
}

// What a snapshot refuses before the entry is asked is counted as the
// entry's own refusals are.
ContentResult refuseSnapshotContent(uint32_t status, const ContentRequest& request)
{
    // Request, outcome and cell are counted together, under the reason that stands for no load.
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countRequest(request);
        registry.countOutcome(status);
        registry.countCell(request, status, kNoLoadReason);
    });
    ContentResult result;
    result.status = status;
    return result;
}

// What the item's entry resolves while its content is still what the
// snapshot saw; a refusal otherwise.
template <class Resolve>
ContentResult resolveUnchanged(const HistorySnapshotData* data, int index, const ContentRequest& request,
                               Resolve resolve)
{
    const HistorySnapshotItem* item = HistorySnapshotData::itemAt(data, index);
    // A token of 0 means no revision was recorded, so the item is refused as missing before the
    // stale check.
    if (item == nullptr || !item->entry || !item->view || item->contentToken == 0)
        return refuseSnapshotContent(ContentMissing, request);
    // Any later content change refuses the read, even when the entry is still listed.
    if (item->entry->contentRevision != item->contentToken)
        return refuseSnapshotContent(ContentStale, request);
    ContentResult result;
    resolve(*item->entry, result);
    return result;
}

}

int HistorySnapshotData::count(const HistorySnapshotData* data)
{
    return data != nullptr ? static_cast<int>(data->items.size()) : 0;
}

const HistorySnapshotItem* HistorySnapshotData::itemAt(const HistorySnapshotData* data, int index)
{
    if (index < 0 || index >= count(data))
        return nullptr;
    return &data->items[static_cast<size_t>(index)];
}

ClipboardEntry* HistorySnapshotData::entryAt(const HistorySnapshotData* data, int index)
{
    const HistorySnapshotItem* item = itemAt(data, index);
    return item != nullptr ? item->entry.get() : nullptr;
}

std::shared_ptr<ClipboardEntry> HistorySnapshotData::entryRefAt(const HistorySnapshotData* data, int index)
{
    const HistorySnapshotItem* item = itemAt(data, index);
    return item != nullptr ? item->entry : nullptr;
}

std::shared_ptr<ResidentViewState> HistorySnapshotData::viewStateRefAt(const HistorySnapshotData* data, int index)
{
    const HistorySnapshotItem* item = itemAt(data, index);
    return item != nullptr ? item->view : nullptr;
}

bool HistorySnapshotData::isItemCurrent(const HistorySnapshotData* data, int index)
{
    const HistorySnapshotItem* item = itemAt(data, index);
    // Uses the same tests as resolveUnchanged, except that no view is required.
    return item != nullptr && item->entry && item->contentToken != 0 &&
           item->entry->contentRevision == item->contentToken;
}

ContentResult HistorySnapshotData::openMainContent(const HistorySnapshotData* data, int index,
                                                   const ContentRequest& request)
{
    return resolveUnchanged(data, index, request,
                            [&](ClipboardEntry& entry, ContentResult& result) { entry.getContent(result, request); });
}

ContentResult HistorySnapshotData::openFacetContent(const HistorySnapshotData* data, int index, int slot,
                                                    const ContentRequest& request)
{
    return resolveUnchanged(data, index, request, [&](ClipboardEntry& entry, ContentResult& result) {
        entry.resolveFacetContent(result, slot, request);
    });
}

HistorySnapshotData* newHistorySnapshotData(const std::vector<std::shared_ptr<ClipboardEntry>>& entries,
                                            const ContentRequest& request, uint64_t lastWrittenBackId,
                                            const TIME_ZONE_INFORMATION* zone)
{
    // The non-throwing new turns an allocation failure into a null result.
    auto* data = new (std::nothrow) HistorySnapshotData;
    if (data == nullptr)
        return nullptr;
    // resize and the item copies can throw bad_alloc. The catch frees the partly built snapshot
    // and answers null.
    try {
        data->items.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            makeSnapshotItem(entries[i], lastWrittenBackId, zone, data->items[i]);
    } catch (...) {
        delete data;
        return nullptr;
    }
    // The snapshot is registered only once all items exist, so a failed build leaves no
    // registration behind.
    data->diagnosticsTicket = PayloadDiagnosticsTicket::registerHolder(request, data->items.size());
    return data;
}

void deleteHistorySnapshotData(HistorySnapshotData* data)
{
    if (data == nullptr)
        return;
    data->diagnosticsTicket.drop();
    delete data;
}

std::shared_ptr<ClipboardEntry> findEntryInOpenSnapshots(const PtrList<HistorySnapshotData>& open,
                                                         const ClipboardEntry* entry)
{
    if (entry == nullptr)
        return {};
    // Every item of every open snapshot is compared by pointer until the first match.
    for (HistorySnapshotData* data : open) {
        for (int i = 0; i < HistorySnapshotData::count(data); ++i) {
            if (HistorySnapshotData::entryAt(data, i) == entry)
                return HistorySnapshotData::entryRefAt(data, i);
        }
    }
    return {};
}

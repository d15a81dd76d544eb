#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"
#include "entries/content/ContentRef.h"
#include "entries/content/ContentRequest.h"
#include "entries/diagnostics/PayloadDiagnosticsTicket.h"
#include "entries/view/ResidentViewState.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class ClipboardEntry;

// One history entry as a snapshot took it. The shared references keep the
// entry and the view it had alive after the entry left the history; the
// token tells later whether its content changed since.
struct HistorySnapshotItem
{
    std::shared_ptr<ClipboardEntry> entry;
    // Empty when the entry had no view.
    std::shared_ptr<ResidentViewState> view;
    // UTC "%04d-%02d-%02dT%02d:%02d:%02dZ" from the folder name's local time.
    String captureTime;
    int hasCaptureTime = 0;
    // The entry was the one on the clipboard when the snapshot was taken.
    int isLastWrittenBack = 0;
    // The entry's content revision at snapshot time.
    uint64_t contentToken = 0;
};

// An immutable copy of history entries, taken at one moment, that plug-ins
// and the entry preview read while the live history moves on. The history
// monitor keeps every open one in its list until its releaser gives it
// back, so that entries only a snapshot still holds keep their folders.
// While it lives it is registered with the payload diagnostics as a holder
// of its request. UI thread only.
//
// The operations accept a null snapshot and any index, answering null,
// empty or 0 where there is nothing.
class HistorySnapshotData
{
public:
    HistorySnapshotData() = default;
    HistorySnapshotData(const HistorySnapshotData&) = delete;
    HistorySnapshotData& operator=(const HistorySnapshotData&) = delete;

    static int count(const HistorySnapshotData* data);
    static const HistorySnapshotItem* itemAt(const HistorySnapshotData* data, int index);
    static ClipboardEntry* entryAt(const HistorySnapshotData* data, int index);
    static std::shared_ptr<ClipboardEntry> entryRefAt(const HistorySnapshotData* data, int index);
    static std::shared_ptr<ResidentViewState> viewStateRefAt(const HistorySnapshotData* data, int index);
    // The item's entry exists, its token is not 0 and the entry's content
    // has not changed since.
    static bool isItemCurrent(const HistorySnapshotData* data, int index);

    // The main content of the item as it was when the snapshot was taken:
    // status 4 (missing) for no item or one without entry, view or token,
    // 1 (stale) when the entry's content changed since; both refusals are
    // counted in the payload diagnostics under the request. Otherwise what
    // the entry resolves, reloading its payload when it must.
    static ContentResult openMainContent(const HistorySnapshotData* data, int index, const ContentRequest& request);
    // The same for one format slot other than the main one.
    static ContentResult openFacetContent(const HistorySnapshotData* data, int index, int slot,
                                          const ContentRequest& request);

    std::vector<HistorySnapshotItem> items;
    PayloadDiagnosticsTicket diagnosticsTicket;
};

// A snapshot of the entries, with the id of the entry the clipboard holds
// (0: none). The capture times are converted from the local time of the
// zone given, the current zone when it is null. Null when memory runs out.
HistorySnapshotData* newHistorySnapshotData(const std::vector<std::shared_ptr<ClipboardEntry>>& entries,
                                            const ContentRequest& request, uint64_t lastWrittenBackId,
                                            const TIME_ZONE_INFORMATION* zone = nullptr);
// Drops the diagnostics registration, then the items; null is ignored.
void deleteHistorySnapshotData(HistorySnapshotData* data);

// The shared pointer of the entry in the first item of the open snapshots
// that holds it, in list order; empty when none does or the entry is null.
std::shared_ptr<ClipboardEntry> findEntryInOpenSnapshots(const PtrList<HistorySnapshotData>& open,
                                                         const ClipboardEntry* entry);

/*
 * Keeps the ordered in-memory history: index 0 is the newest entry. Lookups, insertion, removal,
 * reordering, trimming to the size and memory limits, and the current and pinned entry are handled
 * here. Entries live in the list as shared pointers made by wrapEntry. Removal sets the entry's
 * removedFromHistory flag before erasing it, so whichever holder lets go last clears the payload.
 * Every change to the list's order or content calls historyListChanged, which passes the new list
 * to the capture facet sessions, and most changes also markDirty. postHistoryChanged then tells
 * the Search & Manage window to reload.
 */
#include "clipmon/ClipboardMonitor.h"

#include "base/TimeFunctions.h"
#include "clipmon/CaptureFacetSessions.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "liveclipboard/DuplicateMatch.h"

#include <algorithm>

namespace {

// Posted to the Search & Manage window, which then reloads its list.
constexpr UINT kHistoryChangedMessage = 0x800;
// After promoteWrittenEntry stamps m_quietStart, handleClipboardEmptied keeps the top entry for
// this many milliseconds.
constexpr unsigned long kQuietPeriodMs = 500;
// A file time counts 100 ns units: 60 s × 10,000,000 = 600,000,000 per minute.
constexpr uint64_t kFileTimeUnitsPerMinute = 600000000ULL;
// A memory facet whose byte count is at or above this is left out of entryMemorySize.
constexpr uint64_t kMemoryFacetLimit = 0x80000000ULL;

// A limit below one minute disables the test. A timestamp at or after now is never old, so clock
// changes cannot expire fresh entries. Example: minutes 5 gives an age of 3,000,000,000 units, and
// an entry must be older than that.
bool isOlderThanMinutes(const ClipboardEntry* entry, int minutes, uint64_t now)
{
    if (minutes < 1)
        return false;
    const uint64_t age = static_cast<uint64_t>(minutes) * kFileTimeUnitsPerMinute;
    return entry->timestamp < now && now - entry->timestamp > age;
}

// What an entry keeps in memory in StorageMode::Memory: its main payload and
// the facets held in memory.
uint64_t entryMemorySize(const ClipboardEntry* entry)
{
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    if (!view)
        return 0;
    // A negative winnerBytes counts as 0.
    const uint64_t mainBytes = view->winnerBytes > 0 ? static_cast<uint64_t>(view->winnerBytes) : 0;
    // An entry whose only format is its main one has no format slots; its
    // payload is in memory all the same.
    if (view->formatNames.empty())
        return mainBytes;
    // Pending facet state is preferred, so facets still being captured count toward the budget.
    const std::shared_ptr<FacetState> facets = entry->pendingFacetState ? entry->pendingFacetState : entry->facetState;
    uint64_t size = 0;
    for (int slot = 0; slot < static_cast<int>(view->formatNames.size()); ++slot) {
        // The winner slot's bytes are already mainBytes; counting its facet record as well would
        // count them twice.
        if (slot == view->winner) {
            size += mainBytes;
            continue;
        }
        const FacetRecord* record = facets ? facets->record(slot) : nullptr;
        if (record != nullptr && record->backing && record->backing->isMemory() && record->bytes < kMemoryFacetLimit)
            size += record->bytes;
    }
    return size;
}

}

ClipboardEntry* ClipboardMonitor::entryAt(int index) const
{
    if (index < 0 || index >= entryCount())
        return nullptr;
    // Returns a raw pointer; the entry stays alive only while the list or another holder keeps a
    // reference.
    return m_history[static_cast<size_t>(index)].get();
}

int ClipboardMonitor::indexOfEntry(const ClipboardEntry* entry) const
{
    if (entry == nullptr)
        return -1;
    for (size_t i = 0; i < m_history.size(); ++i) {
        if (m_history[i].get() == entry)
            return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<ClipboardEntry> ClipboardMonitor::findEntryRef(const ClipboardEntry* entry) const
{
    const int index = indexOfEntry(entry);
    return index >= 0 ? m_history[static_cast<size_t>(index)] : nullptr;
}

// The current entry is looked up by id, not by pointer, so an id whose entry has been removed
// yields empty.
std::shared_ptr<ClipboardEntry> ClipboardMonitor::currentEntry() const
{
    if (m_currentEntryId == 0)
        return {};
    for (const auto& entry : m_history) {
        if (entry->id == m_currentEntryId)
            return entry;
    }
    return {};
}

int ClipboardMonitor::countEntriesOlderThan(int minutes) const
{
    const uint64_t now = fileTimeNow();
    int count = 0;
    for (const auto& entry : m_history)
        count += isOlderThanMinutes(entry.get(), minutes, now) ? 1 : 0;
    return count;
}

std::shared_ptr<ClipboardEntry> ClipboardMonitor::wrapEntry(ClipboardEntry* entry)
{
    if (entry == nullptr)
        return {};
    // Removal from the history marks the entry; whoever lets go of it last
    // then deletes its payload file with it. Entries released at shutdown
    // keep their files.
    return std::shared_ptr<ClipboardEntry>(entry, [](ClipboardEntry* e) {
        // Only entries removed from the history clear their payload; one released with the list
        // still holding it, such as at shutdown, keeps its files.
        if (e->removedFromHistory)
            e->clear();
        delete e;
    });
}

ClipboardEntry* ClipboardMonitor::insertEntryAt(const std::shared_ptr<ClipboardEntry>& entry, int position)
{
    // Entries with private storage are never listed. A null result tells the caller the entry was
    // refused.
    if (!entry || entry->hasPrivateStorage())
        return nullptr;
    // The entry is committed before it becomes visible in the list.
    entry->commitToHistory();
    // Any position outside 0..count, such as -1, appends at the oldest end.
    if (position >= 0 && position <= entryCount())
        m_history.insert(m_history.begin() + position, entry);
    else
        m_history.push_back(entry);
    historyListChanged();
    markDirty();
    return entry.get();
}

ClipboardEntry* ClipboardMonitor::insertEntryShared(const std::shared_ptr<ClipboardEntry>& entry, int position,
                                                    bool noTrim)
{
    ClipboardEntry* inserted = insertEntryAt(entry, position);
    // Trimming runs after the insertion, so the new entry counts toward the limit. Because index 0
    // is never removed, an entry inserted at the top survives.
    if (!noTrim)
        trimHistory(true);
    return inserted;
}

ClipboardEntry* ClipboardMonitor::insertEntryOwned(ClipboardEntry* entry, int position, bool noTrim)
{
    // The entry is the history's from here on: one it refuses goes with its
    // wrapper.
    const std::shared_ptr<ClipboardEntry> owned = wrapEntry(entry);
    // An entry refused here is deleted by the wrapper when owned goes out of scope. Its
    // removedFromHistory is still false, so its payload is not cleared.
    if (owned && owned->hasPrivateStorage())
        return nullptr;
    return insertEntryShared(owned, position, noTrim);
}

void ClipboardMonitor::trimHistory(bool reserve)
{
    // With reserve, the history is cut to one below historySize. Example: historySize 20 and 21
    // entries leave 19.
    const int limit = reserve ? captureSettings().historySize - 1 : captureSettings().historySize;
    // Removal works from the oldest end.
    while (entryCount() > 0 && entryCount() > limit)
        removeEntry(entryAt(entryCount() - 1));
    trimToMemoryBudget();
    postHistoryChanged();
}

void ClipboardMonitor::trimToMemoryBudget()
{
    if (currentStorageMode() != StorageMode::Memory || entryCount() <= 1)
        return;
    // A memoryHistoryMb below 1 counts as 1 MiB.
    const uint64_t budget = static_cast<uint64_t>(std::max(captureSettings().memoryHistoryMb, 1)) * 1048576ULL;
    uint64_t total = 0;
    for (const auto& entry : m_history)
        total += entryMemorySize(entry.get());
    int drop = 0;
    // The loop stops at i > 0, so the newest entry stays even when it alone exceeds the budget.
    // Example: a 1 MiB budget (1,048,576) and sizes 600,000, 500,000 and 400,000 total 1,500,000.
    // Dropping index 2 leaves 1,100,000 and index 1 leaves 600,000, so two entries go.
    for (int i = entryCount() - 1; i > 0 && total > budget; --i) {
        total -= entryMemorySize(entryAt(i));
        ++drop;
    }
    // Drops are counted first and removed afterwards, so the sizes are read while the indexes are
    // still stable.
    for (int i = 0; i < drop; ++i)
        removeEntry(entryAt(entryCount() - 1));
    if (drop > 0)
        postHistoryChanged();
}

void ClipboardMonitor::removeEntry(ClipboardEntry* entry)
{
    if (entry == nullptr)
        return;
    // The pin, capture tracker and current id are released even when the entry is not listed.
    if (m_pinnedEntry.get() == entry)
        setPinnedCurrent(nullptr);
    m_captureTracker.forget(entry->id);
    if (m_currentEntryId == entry->id)
        m_currentEntryId = 0;
    const int index = indexOfEntry(entry);
    if (index < 0)
        return;
    // Held for the moment: a snapshot, a view or a plug-in may keep the
    // entry alive beyond its erasure.
    std::shared_ptr<ClipboardEntry> held = m_history[static_cast<size_t>(index)];
    held->removedFromHistory = true;
    m_history.erase(m_history.begin() + index);
    historyListChanged();
    markDirty();
}

void ClipboardMonitor::removeEntryAt(int index)
{
    if (index >= 0 && index < entryCount())
        removeEntry(entryAt(index));
}

void ClipboardMonitor::removeEntryIfListed(ClipboardEntry* entry)
{
    if (containsEntry(entry))
        removeEntry(entry);
}

void ClipboardMonitor::removeAllEntries()
{
    // Removal goes from the end, so each removal erases the last element and shifts nothing.
    while (entryCount() > 0)
        removeEntry(entryAt(entryCount() - 1));
    m_captureTracker.reset();
    m_currentEntryId = 0;
}

void ClipboardMonitor::moveEntryToTop(int index, bool quiet)
{
    if (index > 0 && index < entryCount()) {
        // Rotating [first, index, index + 1) brings the entry to the front and shifts the newer
        // ones down by one. Example: index 3 in a,b,c,d,e gives d,a,b,c,e.
        std::rotate(m_history.begin(), m_history.begin() + index, m_history.begin() + index + 1);
        historyListChanged();
    }
    // The new top's folder is touched even when index is 0, so its folder time marks its latest
    // return to the top. adoptionPosition orders folders by that time.
    if (entryCount() > 0)
        m_history.front()->touchFolder();
    markDirty();
    if (!quiet)
        postHistoryChanged();
}

void ClipboardMonitor::moveEntry(int from, int to)
{
    // A to of -1 means after the last entry.
    if (to == -1)
        to = entryCount();
    if (from >= 0 && from < entryCount() && to != from) {
        std::shared_ptr<ClipboardEntry> entry = m_history[static_cast<size_t>(from)];
        m_history.erase(m_history.begin() + from);
        // The erase shifts later entries up, so a target past from moves back one. Example: from 1
        // to 4 among five entries inserts at 3, just before the entry that was at 4.
        int target = to > from ? to - 1 : to;
        target = std::clamp(target, 0, entryCount());
        m_history.insert(m_history.begin() + target, entry);
        historyListChanged();
    }
    // The history is marked dirty and the window is told even when nothing moved.
    markDirty();
    postHistoryChanged();
}

bool ClipboardMonitor::mainContentAvailable(ClipboardEntry* entry)
{
    if (entry == nullptr)
        return false;
    // A file list entry counts as available without reading its content.
    if (entry->typeCode() == FileListEntryType)
        return true;
    ContentResult result;
    entry->getContent(result, makeContentRequest(ContentPurpose::Hold, ContentSurface::ClipboardMonitor));
    return result.status == ContentOk && !result.ref.isEmpty();
}

bool ClipboardMonitor::promoteDuplicate(int index, uint32_t kind, const ClipboardFormatList& formats, const char* text)
{
    ClipboardEntry* entry = entryAt(index);
    if (entry == nullptr)
        return false;
    // The content stays readable while the entry is promoted.
    ContentResult content;
    // The content is requested before the move, and a failed or empty result leaves the history
    // untouched.
    if (entry->typeCode() != FileListEntryType) {
        entry->getContent(content, makeContentRequest(ContentPurpose::Hold, ContentSurface::ClipboardMonitor));
        if (content.status != ContentOk || content.ref.isEmpty())
            return false;
    }
    moveEntryToTop(index, false);
    // When the listed entry already has more formats, only its time is refreshed. Otherwise the
    // clipboard's formats are captured into it.
    if (kind == MatchEntryHasMore)
        entry->touch();
    else
        captureClipboardFacets(entry, formats, kCaptureFacetsExisting);
    makeCurrent(entry);
    playCopySound();
    notifyEntryAdded(text);
    return true;
}

void ClipboardMonitor::promoteWrittenEntry(ClipboardEntry* entry, uint32_t sequence, bool quiet)
{
    const int index = indexOfEntry(entry);
    if (index < 0)
        return;
    m_quietStart = getTickCountMs();
    moveEntryToTop(index, quiet);
    // entryAt(0) is the promoted entry after moveEntryToTop.
    makeCurrent(entryAt(0));
    // The tracker records the capture sequence only while capture is enabled and a sequence is
    // given. handleClipboardEmptied needs it to tie a later emptying to this entry.
    if (captureSettings().enabled != 0 && sequence != 0)
        m_captureTracker.setCurrent(entryAt(0)->id, sequence);
    captureServices().refreshTrayIcon();
}

ClipboardEntry* ClipboardMonitor::mergeIntoDuplicate(ClipboardEntry* entry)
{
    // Only an already-listed duplicate is updated and moved to the top; the entry passed in is not
    // inserted.
    const DuplicateMatch match = findDuplicateOfEntry(m_history, entry, entry, false);
    if (!match.found())
        return nullptr;
    ClipboardEntry* duplicate = entryAt(match.index);
    // When the listed duplicate has fewer formats it adopts the new entry's facets; otherwise the
    // two are merged.
    if (match.kind == MatchOtherHasMore)
        duplicate->adoptFacetsFrom(entry);
    else
        duplicate->mergeFacetsFrom(entry);
    moveEntryToTop(indexOfEntry(duplicate), false);
    return duplicate;
}

void ClipboardMonitor::setPinnedCurrent(ClipboardEntry* entry)
{
    if (m_pinnedEntry.get() == entry)
        return;
    if (m_pinnedEntry)
        m_pinnedEntry->setPinned(false);
    const int index = indexOfEntry(entry);
    // An entry not in the list, or null, leaves nothing pinned after the old pin is released.
    m_pinnedEntry = index >= 0 ? m_history[static_cast<size_t>(index)] : nullptr;
    if (m_pinnedEntry)
        m_pinnedEntry->setPinned(true);
}

void ClipboardMonitor::makeCurrent(ClipboardEntry* entry)
{
    setPinnedCurrent(entry);
    m_currentEntryId = entry != nullptr ? entry->id : 0;
    if (entry != nullptr) {
        m_captureTracker.setEntry(entry->id);
        // A pending source title goes to the first entry made current afterwards and is then
        // cleared.
        if (!m_sourceTitle.isEmpty()) {
            entry->setTitle(m_sourceTitle.getValue());
            m_sourceTitle = "";
        }
    }
    captureServices().refreshTrayIcon();
    // Passing (SIZE_T)-1 for both sizes asks Windows to trim the process working set.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void ClipboardMonitor::onHistoryReplaced()
{
    m_captureTracker.reset();
    postHistoryChanged();
    // After a load the list matches the stored index, so no deferred save is pending.
    m_dirty = false;
    killClientTimer(TIMER_DEFERRED_SAVE);
    m_currentEntryId = 0;
    rearmDeferredWork();
}

void ClipboardMonitor::clearHistory(bool ask)
{
    if (ask && captureServices().messageBox(captureServices().mainWindow(),
                                            "Are you sure you want to clear the entire clipboard history ? (no undo)",
                                            "Quibo - Clear History", 0x10131) != IDOK)
        return;
    removeAllEntries();
    saveSilently();
    captureServices().refreshTrayIcon();
    postHistoryChanged();
}

void ClipboardMonitor::clearBitmapEntries(bool ask)
{
    if (ask && captureServices().messageBox(captureServices().mainWindow(),
                                            "Are you sure you want to clear the bitmap entries ? (no undo)",
                                            "Quibo - Clear Bitmap Entries", 0x10131) != IDOK)
        return;
    clearEntriesOfTypes(1u << BitmapEntryType);
}

void ClipboardMonitor::clearEntriesOfTypes(uint32_t typeMask)
{
    // The loop runs from the end so that removals do not shift indexes not yet visited. Only the
    // four listed types can be removed, each selected by its bit in typeMask.
    for (int i = entryCount() - 1; i >= 0; --i) {
        const uint32_t type = entryAt(i)->typeCode();
        const bool removable = type == TextEntryType || type == BitmapEntryType || type == FileListEntryType ||
                               type == GenericEntryType;
        if (removable && (typeMask & (1u << type)) != 0)
            removeEntry(entryAt(i));
    }
    saveSilently();
    captureServices().refreshTrayIcon();
    postHistoryChanged();
}

void ClipboardMonitor::expireOldEntries()
{
    // Expiry is skipped while a job is busy.
    if (captureSettings().ageClear == 0 || m_jobBusy)
        return;
    const uint64_t now = fileTimeNow();
    bool removed = false;
    for (int i = entryCount() - 1; i >= 0; --i) {
        if (isOlderThanMinutes(entryAt(i), captureSettings().ageClearMinutes, now)) {
            removeEntry(entryAt(i));
            removed = true;
        }
    }
    if (removed)
        postHistoryChanged();
}

void ClipboardMonitor::handleClipboardEmptied(const ClipboardEmptyProbe& probe)
{
    captureServices().setSensitiveContentPresent(false);
    ClipboardEntry* top = entryAt(0);
    const CaptureTracker::Slot& current = m_captureTracker.current();
    // The top is removed only when capture and clearLastOnReset are on and the quiet period has
    // passed. The tracker must also show the top as the last capture, with the probe's sequence
    // exactly one past it. Example: a capture at sequence 41 and an emptied probe at 42 qualify; a
    // probe at 43 does not.
    const bool removeTop = top != nullptr && probe.ok && probe.empty && captureSettings().enabled != 0 &&
                           getTickCountMs() - m_quietStart >= kQuietPeriodMs && captureSettings().clearLastOnReset != 0 &&
                           current.valid && current.entryId == top->id && current.sequence + 1 == probe.sequence;
    // The tracker is reset in every case, so a later emptying cannot match the same capture again.
    m_captureTracker.reset();
    if (removeTop) {
        removeEntryIfListed(top);
        postHistoryChanged();
    }
}

void ClipboardMonitor::historyListChanged()
{
    if (CaptureFacetSessions* sessions = captureFacetSessions())
        sessions->historyListChanged(m_history);
}

void ClipboardMonitor::postHistoryChanged()
{
    HWND manage = captureServices().manageWindow();
    if (manage != nullptr)
        PostMessageA(manage, kHistoryChangedMessage, 0, 0);
}

/*
 * Runs the window's text search on a worker in two passes. A quick job matches the view texts of
 * the snapshot's entries that pass the type filter while the list fills. Then a timer-driven
 * background pass loads the full content of large text entries, one per tick, and sends it to be
 * matched. Each job carries a fresh generation, and any report whose generation differs from
 * s.generation is dropped, so stopping or restarting only needs a new number. Reports come back as
 * posted window messages, which onSearchReport handles on the UI thread by adding the matched rows
 * to the list.
 */
#include "base/string/EncodedStr.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageWindowState.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentRef.h"
#include "entries/view/ResidentViewState.h"

namespace {

// Size of the buffer used to read the search box, in UTF-16 units; longer text is cut to 255 units
// plus the terminator.
constexpr int kSearchTextUnits = 256;

// Posts each report to the window, which frees it on the UI thread; a
// report for a window that is gone is dropped here.
class PostedReports : public SearchReportSink
{
public:
    explicit PostedReports(HWND window) : m_window(window) {}
    void report(std::unique_ptr<SearchReport> record) override
    {
        // If posting fails, the record is still owned here and is freed on return; on success the
        // posted message holds the only pointer to it.
        if (PostMessageW(m_window, kManageSearchReport, 0, reinterpret_cast<LPARAM>(record.get())))
            record.release();
    }

private:
    HWND m_window;
};

// The sink and worker are made on first use, the sink first, because the worker is given a
// reference to it. Returns whether the worker accepted the job.
bool submitJob(ManageWindowState& s, std::unique_ptr<SearchJob> job)
{
    if (!s.worker) {
        s.sink = std::make_unique<PostedReports>(s.window);
        s.worker = std::make_unique<SearchWorker>(*s.sink);
    }
    s.worker->releaseFinishedJobs();
    return s.worker->submit(std::move(job));
}

std::shared_ptr<const String> viewTextOf(ClipboardEntry* entry)
{
    // Prefers the resident view's text over the entry's own text; the local shared_ptr keeps the
    // view alive across the check.
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    if (view && view->viewText)
        return view->viewText;
    return entry->text;
}

// Ends the background pass: the timer is stopped, no job is in flight, the queue is emptied, and
// then any pending selection is applied.
void endBackgroundSearch(ManageWindowState& s)
{
    KillTimer(s.window, MANAGESEARCH_TIMERID);
    s.backgroundRunning = false;
    s.backgroundJob = 0;
    s.backgroundQueue.clear();
    if (applyPendingSelection(s, true))
        onManageSelectionChanged(s);
}

// The full texts resolved so far go to the worker as one job.
void submitBackgroundTexts(ManageWindowState& s)
{
    if (s.backgroundQueue.empty())
        return;
    auto job = std::make_unique<SearchJob>();
    // A fresh generation makes the reports of every earlier job stale in onSearchReport.
    job->generation = ++s.generation;
    job->pattern = s.fillText;
    job->flags = s.fillFlags;
    job->fullTexts = std::move(s.backgroundQueue);
    s.backgroundQueue.clear();
    // backgroundJob holds the in-flight job's generation. A value of 0 means no job is in flight,
    // and it is reset to 0 when the submit fails.
    s.backgroundJob = job->generation;
    if (!submitJob(s, std::move(job)))
        s.backgroundJob = 0;
}

}

void readSearchText(ManageWindowState& s, String& out)
{
    wchar_t buffer[kSearchTextUnits] = {};
    GetWindowTextW(s.search, buffer, kSearchTextUnits);
    out = "";
    EncodedStr(buffer).toUtf8String(out);
}

void rerunManageSearch(ManageWindowState& s)
{
    // The entry and selection count from before the refill are compared afterwards, so
    // onManageSelectionChanged runs only on a real change.
    s.entryBefore = currentManageEntry(s);
    s.selectedBefore = static_cast<int>(SendMessageW(s.list, LB_GETSELCOUNT, 0, 0));
    fillHistoryList(s);
    // While the fill is still going on, the comparison waits; compareAfterFill marks it as owed.
    if (s.filling) {
        s.compareAfterFill = true;
        return;
    }
    const int selected = static_cast<int>(SendMessageW(s.list, LB_GETSELCOUNT, 0, 0));
    if (currentManageEntry(s) != s.entryBefore || selected != s.selectedBefore)
        onManageSelectionChanged(s);
}

void stopManageSearch(ManageWindowState& s)
{
    KillTimer(s.window, MANAGESEARCH_TIMERID);
    s.backgroundRunning = false;
    s.backgroundJob = 0;
    s.backgroundQueue.clear();
    // Reports of the jobs before are recognised by their generation.
    ++s.generation;
}

void startQuickSearch(ManageWindowState& s)
{
    auto job = std::make_unique<SearchJob>();
    job->generation = ++s.generation;
    job->pattern = s.fillText;
    job->flags = s.fillFlags;
    s.snapshot.generation = job->generation;
    for (size_t i = 0; i < s.snapshot.entries.size(); ++i) {
        ClipboardEntry* entry = s.snapshot.entries[i].get();
        if (entry == nullptr || !typeFilterChecked(s, entry))
            continue;
        // Keys are snapshot indices, which are later mapped back to entries when the report
        // arrives.
        job->viewTexts.push_back({static_cast<uint64_t>(i), viewTextOf(entry)});
    }
    // With no worker job there will be no report to wait for, so the quick pass is marked done
    // here and the fill goes on.
    if (!submitJob(s, std::move(job))) {
        s.quickJobDone = true;
        continueFill(s);
    }
}

void onSearchReport(ManageWindowState& s, std::unique_ptr<SearchReport> report)
{
    if (report->generation != s.generation)
        return;
    if (s.filling) {
        if (report->done)
            s.quickJobDone = true;
        addSearchRows(s, report->keys);
        return;
    }
    // Once the fill is over, only the background job's reports add rows.
    if (report->generation != s.backgroundJob)
        return;
    for (uint64_t key : report->keys) {
        const int index = static_cast<int>(key);
        ClipboardMonitor* monitor = manageMonitor();
        if (monitor == nullptr || static_cast<size_t>(index) >= s.snapshot.entries.size())
            continue;
        ClipboardEntry* entry = s.snapshot.entries[static_cast<size_t>(index)].get();
        // Skipped when the history no longer holds the snapshot's entry at that index, or when the
        // entry is already listed.
        if (monitor->entryAt(index) != entry || s.matched[static_cast<size_t>(index)] != 0)
            continue;
        const EncodedStr wide(historyRowLabel(entry, true).getValueSafe());
        const int row = static_cast<int>(SendMessageW(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L""))));
        // If a row's index could not be set, the scan goes back to that entry once;
        // backgroundRetry prevents a second retry of the same index.
        if (!setHistoryRowIndex(s, row, index) && s.backgroundRetry != index) {
            s.backgroundRetry = index;
            s.backgroundNext = index;
        } else {
            s.backgroundRetry = -1;
        }
    }
    if (report->done) {
        s.backgroundJob = 0;
        if (applyPendingSelection(s, false))
            onManageSelectionChanged(s);
        submitBackgroundTexts(s);
        // The pass ends once no job is in flight and the scan is past the last entry. Example:
        // five entries, where only index 3 is large text. If the tick scanning index 4 has already
        // run when index 3's done report arrives, this report ends the pass; otherwise that later
        // tick ends it.
        if (s.backgroundJob == 0 && s.backgroundNext >= static_cast<int>(s.snapshot.entries.size()))
            endBackgroundSearch(s);
    }
}

void startBackgroundSearch(ManageWindowState& s)
{
    KillTimer(s.window, MANAGESEARCH_TIMERID);
    s.backgroundNext = 0;
    s.backgroundRetry = -1;
    s.backgroundJob = 0;
    s.backgroundQueue.clear();
    // With no search text, there is no background pass.
    s.backgroundRunning = !s.fillText.isEmpty();
    if (s.backgroundRunning)
        SetTimer(s.window, MANAGESEARCH_TIMERID, kManageSearchTickMs, nullptr);
}

void backgroundSearchStep(ManageWindowState& s)
{
    ClipboardMonitor* monitor = manageMonitor();
    // While the list is filling, the timer keeps running and each tick just waits.
    if (monitor == nullptr || s.fillText.isEmpty() || s.filling) {
        if (!s.filling) {
            KillTimer(s.window, MANAGESEARCH_TIMERID);
            s.backgroundRunning = false;
        }
        return;
    }
    // One entry per tick is read; while the worker matches the ones before,
    // the texts read meanwhile wait for its answer and go as one job.
    const bool textShown = s.typeShown[0];
    const int n = static_cast<int>(s.snapshot.entries.size());
    while (s.backgroundNext < n) {
        const int index = s.backgroundNext++;
        ClipboardEntry* entry = s.snapshot.entries[static_cast<size_t>(index)].get();
        // Only large text entries that are not yet matched need their full content, and only while
        // the first type filter is shown.
        if (!textShown || entry == nullptr || monitor->entryAt(index) != entry || entry->typeCode() != TextEntryType ||
            !isLargeEntry(entry) || s.matched[static_cast<size_t>(index)] != 0)
            continue;
        ContentResult content;
        entry->getContent(content, makeContentRequest(ContentPurpose::Search, ContentSurface::ManageWindow));
        auto* text = dynamic_cast<TextContentGeneration*>(content.ref.generation().get());
        // A failed load is skipped, and the scan goes on within the same tick.
        if (content.status != ContentOk || text == nullptr || !text->text()) {
            s.backgroundRetry = -1;
            continue;
        }
        s.backgroundQueue.push_back({static_cast<uint64_t>(index), text->text()});
        // With a job already in flight, the text waits in the queue and is sent after that job's
        // done report.
        if (s.backgroundJob == 0)
            submitBackgroundTexts(s);
        return;
    }
    if (s.backgroundJob == 0 && s.backgroundQueue.empty())
        endBackgroundSearch(s);
}

/*
 * Builds the monitor around a hidden listener window whose window procedure routes clipboard
 * updates to the capture, releases private format handles when the clipboard drops the program's
 * content, and asks the application to quit if the window is destroyed from outside. One timer
 * switch runs the hourly save, the working-set trim, the deferred save, the capture retry, the
 * closing of the job notice, the bundle job steps and the deferred entry work. The program's own
 * writes are recorded by the sequence number that followed them, which also feeds the capture
 * tracker. The monitor hosts the forced text save and the text capture, and it hands out history
 * snapshots that are given back through releaseSnapshot. Listening begins only in startListening,
 * after construction.
 */
#include "clipmon/ClipboardMonitor.h"

#include "api/application/api_application.h"
#include "base/Assert.h"
#include "base/Fnv1a.h"
#include "base/HiddenWindow.h"
#include "base/TimeFunctions.h"
#include "clipboard/ClipboardText.h"
#include "clipboard/PrivateFormatHandles.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Set while a monitor is being destroyed: its listener window then goes
// without asking the application to quit.
std::atomic<bool> g_monitorClosing{false};

// One hour between silent saves, and half an hour between working-set trims.
constexpr int kHourlySaveMs = 3600000;
constexpr int kTrimWorkingSetMs = 1800000;
constexpr int kDeferredSaveMs = 1500;
constexpr int kDeferredWorkDelayMs = 5000;

void trimWorkingSet()
{
    // Passing -1 for both sizes asks Windows to remove as many pages as it can from the process's
    // working set.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}

ClipboardMonitor::ClipboardMonitor()
{
    // Cleared so that, after an earlier monitor was destroyed, this monitor's listener window
    // again asks the application to quit if it is destroyed from outside.
    g_monitorClosing = false;
    captureServices().sweepTransientFolder();

    // The privacy markers are registered before the first capture looks
    // for them.
    privacyMarkerFormats();

    setClientTimer(TIMER_HOURLY_SAVE, kHourlySaveMs);
    setClientTimer(TIMER_TRIM_WORKING_SET, kTrimWorkingSetMs);

    m_instance = KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : nullptr;
    m_window = createHiddenWindow(m_instance, QUIBO_MON_CLASS, windowProc, nullptr);
    if (m_window != nullptr)
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_clipboard.setOwner(m_window);
}

ClipboardMonitor::~ClipboardMonitor()
{
    // Removing the listener first stops clipboard updates during teardown. The closing flag is set
    // before the window is destroyed, so its WM_DESTROY does not request a quit.
    RemoveClipboardFormatListener(m_window);
    g_monitorClosing = true;
    endBundleJob();
    destroyHiddenWindow(m_window, m_instance, QUIBO_MON_CLASS);
    m_window = nullptr;

    // Saved while the history is still full; the list is emptied only afterwards.
    saveSilently();

    // Every snapshot handed out must have been released by now.
    KO_ASSERT(m_openSnapshots.getNumItems() == 0);

    setPinnedCurrent(nullptr);
    m_history.clear();
    historyListChanged();
    m_captureTracker.reset();
    m_currentEntryId = 0;

    killClientTimer(TIMER_HOURLY_SAVE);
    killClientTimer(TIMER_DEFERRED_SAVE);
    killClientTimer(TIMER_DEFERRED_WORK);
    captureServices().stopSoundPlayback();
}

LRESULT CALLBACK ClipboardMonitor::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* monitor = reinterpret_cast<ClipboardMonitor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (monitor == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CLIPBOARDUPDATE:
        monitor->onClipboardUpdate();
        return 0;
    case WM_DESTROYCLIPBOARD:
        // The listener window owns what the program writes to the clipboard.
        releasePrivateFormatHandles();
        return 0;
    case WM_DESTROY:
        // A listener window destroyed from outside leaves the program deaf
        // to the clipboard: end it rather than run on unnoticed.
        if (!g_monitorClosing && KORRIN_API_APP != nullptr)
            KORRIN_API_APP->requestQuit(1);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ClipboardMonitor::startListening()
{
    m_quietStart = getTickCountMs();
    // Clamped to 0..2000 ms: a setting of 5000 gives 2000, and -3 gives 0.
    m_bundleStepDelayMs = std::clamp(captureServices().readSettingInt("debug", "bundleStepDelayMs", 0), 0, 2000);
    // At start the foreground window has nothing to do with what the
    // clipboard holds.
    if (captureSettings().enabled != 0)
        m_sourceUnknown = true;
    // The listener is added before the first capture, so a change made while that capture runs
    // still posts WM_CLIPBOARDUPDATE.
    AddClipboardFormatListener(m_window);
    captureClipboardChange();
    rearmDeferredWork();
}

void ClipboardMonitor::onTimer(int id)
{
    switch (id) {
    case TIMER_HOURLY_SAVE:
        saveSilently();
        break;
    case TIMER_TRIM_WORKING_SET:
        trimWorkingSet();
        break;
    case TIMER_DEFERRED_SAVE:
        onDeferredSaveTimer();
        break;
    case TIMER_CAPTURE_RETRY:
        // Client timers repeat, so the retry timer is killed first to make each retry fire once.
        // m_retryPending chooses the probing retry over a full capture.
        killClientTimer(TIMER_CAPTURE_RETRY);
        if (m_retryPending)
            retryCapture();
        else
            captureClipboardChange();
        break;
    case TIMER_CLOSE_JOB_NOTICE:
        killClientTimer(TIMER_CLOSE_JOB_NOTICE);
        if (m_jobNoticeId != 0)
            captureServices().closeNotice(m_jobNoticeId);
        m_jobNoticeId = 0;
        break;
    case TIMER_JOB_STEP:
        stepBundleJob();
        break;
    case TIMER_DEFERRED_WORK:
        runDeferredEntryWork();
        break;
    default:
        TimerClientDI::onTimer(id);
        break;
    }
}

void ClipboardMonitor::onDeferredSaveTimer()
{
    killClientTimer(TIMER_DEFERRED_SAVE);
    // While a bundle job runs, the save is put off another 1.5 s and m_dirty stays set.
    if (m_jobBusy) {
        setClientTimer(TIMER_DEFERRED_SAVE, kDeferredSaveMs);
        return;
    }
    if (m_dirty) {
        // The flag is cleared before saving, so a markDirty call made during the save arms a new
        // timer.
        m_dirty = false;
        captureServices().saveHistorySilently();
    }
}

void ClipboardMonitor::saveSilently()
{
    captureServices().saveHistorySilently();
}

void ClipboardMonitor::rearmDeferredWork()
{
    // Killing the timer before setting it restarts the 5 s count from now.
    killClientTimer(TIMER_DEFERRED_WORK);
    setClientTimer(TIMER_DEFERRED_WORK, kDeferredWorkDelayMs);
}

void ClipboardMonitor::markDirty()
{
    // A second change while already dirty does not restart the timer, so the save follows the
    // first change by 1.5 s, not the last one.
    if (m_dirty)
        return;
    m_dirty = true;
    setClientTimer(TIMER_DEFERRED_SAVE, kDeferredSaveMs);
}

bool ClipboardMonitor::forceSaveClipboardText(const SensitiveMark& expected)
{
    return forceSaveClipboardTextVia(*this, expected);
}

void ClipboardMonitor::forgetClipboardMarks()
{
    m_sensitiveMark = SensitiveMark();
    // A record of a non-sensitive own write survives; only a sensitive one is dropped with the
    // marks.
    if (m_ownWrite.valid && m_ownWrite.sensitive)
        m_ownWrite = OwnWriteRecord();
}

uint32_t ClipboardMonitor::recordOwnWrite(HWND owner, bool sensitive, uint64_t entryId)
{
    m_captureTracker.reset();
    // If another window owns the clipboard, the sequence is 0: the record is cleared, and the
    // reset tracker and the marks stay empty.
    const uint32_t sequence = GetClipboardOwner() == owner ? GetClipboardSequenceNumber() : 0;
    if (sequence == 0) {
        m_ownWrite = OwnWriteRecord();
        return 0;
    }
    m_ownWrite = {sequence, true, sensitive, entryId};
    // The written entry becomes current only while monitoring is on and the write names an entry.
    if (captureSettings().enabled != 0 && entryId != 0)
        m_captureTracker.setCurrent(entryId, sequence);
    m_sensitiveMark = sensitive ? SensitiveMark{sequence, true} : SensitiveMark();
    return sequence;
}

// ClipForcedTextSaveHost.

bool ClipboardMonitor::open()
{
    return m_clipboard.open();
}

uint32_t ClipboardMonitor::sequenceNumber()
{
    return m_clipboard.sequenceNumber();
}

void ClipboardMonitor::close()
{
    m_clipboard.close();
}

bool ClipboardMonitor::readUnicodeText(ClipTextRecord& record)
{
    String text;
    // An unreadable or empty text counts as no text.
    if (!readUnicodeTextHandle(GetClipboardData(CF_UNICODETEXT), text) || text.isEmpty())
        return false;
    record.text = text;
    record.length = text.len();
    // The hash covers exactly the text's length in bytes.
    record.hash = fnv1a64(text.getValue(), static_cast<size_t>(record.length));
    listLiveClipboardFormats(CF_UNICODETEXT, privacyMarkerFormats().viewerIgnore, false, record.formats);
    return true;
}

ClipboardEntry* ClipboardMonitor::captureText(const ClipTextRecord& record, bool force)
{
    return captureText(record.text.getValue(), record.formats, record.length, record.hash, force);
}

ClipboardEntry* ClipboardMonitor::captureText(const char* text, const ClipboardFormatList& formats, int length,
                                              uint64_t hash, bool force)
{
    return captureTextEntry(*this, text, formats, length, hash, force);
}

void ClipboardMonitor::finishForcedEntry(ClipboardEntry* entry)
{
    entry->setSensitive(true);
    entry->saveFolder();
}

void ClipboardMonitor::afterForcedSave()
{
    forgetClipboardMarks();
    captureServices().setSensitiveContentPresent(false);
}

// ClipTextCaptureHost.

ClipboardEntry* ClipboardMonitor::newTextEntry(const char* text)
{
    // Answers null instead of throwing when allocation fails.
    return new (std::nothrow) ClipboardEntry(text);
}

void ClipboardMonitor::addCapturedEntry(ClipboardEntry* entry, const ClipboardFormatList& formats)
{
    addNewCapture(entry, formats, nullptr);
}

void ClipboardMonitor::noteDeclined(const MonitorDecline& decline)
{
    // Outside a capture, m_openSequence is 0 and the clipboard's present sequence number is used
    // instead.
    m_declineSequence = m_openSequence != 0 ? m_openSequence : GetClipboardSequenceNumber();
    m_declinePlugin = decline.plugin;
    m_declineReason = decline.reason;
}

// Snapshots.

HistorySnapshotHandle ClipboardMonitor::openHistorySnapshot(const ContentRequest& request)
{
    HistorySnapshotData* snapshot = newHistorySnapshotData(m_history, request, m_currentEntryId);
    // A failed allocation adds nothing to the list, but the handle is still returned with a null
    // snapshot.
    if (snapshot != nullptr)
        m_openSnapshots.addItem(snapshot);
    return {this, snapshot};
}

HistorySnapshotHandle ClipboardMonitor::openEntrySnapshot(ClipboardEntry* entry, const ContentRequest& request)
{
    HistoryList entries;
    const int index = indexOfEntry(entry);
    // An entry the history does not list gives a snapshot with no entries.
    if (index >= 0)
        entries.push_back(m_history[static_cast<size_t>(index)]);
    HistorySnapshotData* snapshot = newHistorySnapshotData(entries, request, m_currentEntryId);
    if (snapshot != nullptr)
        m_openSnapshots.addItem(snapshot);
    return {this, snapshot};
}

void ClipboardMonitor::releaseSnapshot(HistorySnapshotData* snapshot)
{
    if (snapshot == nullptr)
        return;
    // Removed from the open list before deletion, so the destructor's check finds no released
    // snapshot left in the list.
    m_openSnapshots.removeFirst(snapshot);
    deleteHistorySnapshotData(snapshot);
}

std::shared_ptr<ClipboardEntry> ClipboardMonitor::sharedEntryFor(ClipboardEntry* entry) const
{
    if (entry == nullptr)
        return {};
    const int index = indexOfEntry(entry);
    if (index >= 0)
        return m_history[static_cast<size_t>(index)];
    // An entry the history no longer lists may still be held by an open snapshot, and that
    // reference is returned.
    return findEntryInOpenSnapshots(m_openSnapshots, entry);
}

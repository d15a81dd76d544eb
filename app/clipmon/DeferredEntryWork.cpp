#include "clipmon/ClipboardMonitor.h"

#include "clipmon/CaptureServices.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

// The work waits this long after anything that shows the user is busy, and
// then repairs one entry per second, so that a repair never stalls a copy,
// a menu or the manage window for long.
constexpr int kDeferredWorkPauseMs = 5000;
constexpr int kDeferredWorkStepMs = 1000;

}

void ClipboardMonitor::runDeferredEntryWork()
{
    killClientTimer(TIMER_DEFERRED_WORK);
    // A capture that runs a plug-in's message loop may be using the entry.
    if (m_jobBusy || m_capturing || captureServices().menuOpen() || captureServices().manageWindow() != nullptr) {
        setClientTimer(TIMER_DEFERRED_WORK, kDeferredWorkPauseMs);
        return;
    }
    std::shared_ptr<ClipboardEntry> next;
    for (const std::shared_ptr<ClipboardEntry>& entry : m_history) {
        if (entry->needsCacheRepair() && m_deferredWorkDone.count(entry->id) == 0) {
            next = entry;
            break;
        }
    }
    if (!next)
        return;
    // Visited once per run whatever the outcome: a repair that failed would
    // fail again the same way.
    m_deferredWorkDone.insert(next->id);
    next->repairCache();
    setClientTimer(TIMER_DEFERRED_WORK, kDeferredWorkStepMs);
}

/*
 * Repairs the stale history entries inside a task dialog whose timer drives the work, one entry
 * per tick. The entries are captured up front as shared pointers, and the progress bar and content
 * text are redrawn whenever the index moves. The run is kept in the OptimisationState steps:
 * running, paused while the stop confirmation is open, stopped, processed after the last entry,
 * and marked once the marker is written. After the last entry the callback posts WM_CLOSE;
 * runHistoryOptimisation then writes the marker and reports failures or a marker that could not be
 * saved.
 */
#include "clipui/migrations/HistoryOptimisation.h"

#include "base/string/EncodedStr.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/SettingsSession.h"
#include "clipui/migrations/TaskDialogCall.h"
#include "entries/classes/ClipboardEntry.h"

#include <commctrl.h>

#include <memory>
#include <vector>

namespace {

enum OptimisationStep
{
    kOptimisationRunning = 0,
    kOptimisationPaused = 1,
    kOptimisationStopped = 2,
    kOptimisationProcessed = 3,
    kOptimisationMarked = 4,
};

constexpr int kContinueInBackgroundButton = 201;
constexpr int kKeepOptimizingButton = 202;

constexpr char kOptimisationContent[] = "Quibo is preparing previews so your history is ready to use.";

struct OptimisationState
{
    int state = kOptimisationRunning;
    int count = 0;
    // The index of the next entry to repair, which is also the count already processed.
    int index = 0;
    int failures = 0;
    bool cancelled = false;
};

struct OptimisationRun
{
    // Held until the run ends, so that a repair never works on an entry the
    // history let go meanwhile.
    std::vector<std::shared_ptr<ClipboardEntry>> entries;
    OptimisationState optimisation;
    bool completed = false;
    // Starts at -1 so that the first showOptimisationProgress call always draws.
    int shownIndex = -1;
};

std::vector<std::shared_ptr<ClipboardEntry>> staleEntriesNewestFirst(const ClipboardMonitor& monitor)
{
    std::vector<std::shared_ptr<ClipboardEntry>> stale;
    // Keeps the monitor's order from index 0 and skips null entries and those that need no repair.
    for (int i = 0; i < monitor.entryCount(); ++i) {
        ClipboardEntry* entry = monitor.entryAt(i);
        if (entry != nullptr && entry->needsCacheRepair())
            stale.push_back(monitor.sharedEntryFor(entry));
    }
    return stale;
}

void showOptimisationProgress(HWND dialog, OptimisationRun& run)
{
    // Timer ticks continue while paused and after the end, so this skips resending unchanged text.
    if (run.shownIndex == run.optimisation.index)
        return;
    run.shownIndex = run.optimisation.index;
    SendMessageW(dialog, TDM_SET_PROGRESS_BAR_POS, static_cast<WPARAM>(run.optimisation.index), 0);
    const String content = StringPrintf("%s\r\n\r\n%d of %d history entries optimized.", kOptimisationContent,
                                        run.optimisation.index, run.optimisation.count);
    const EncodedStr wide(content.getValue());
    SendMessageW(dialog, TDM_SET_ELEMENT_TEXT, TDE_CONTENT, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
}

void repairNextStaleEntry(OptimisationRun& run)
{
    OptimisationState& optimisation = run.optimisation;
    // Does nothing while paused, stopped or past the end, so ticks that arrive during the
    // confirmation repair nothing.
    if (optimisation.state != kOptimisationRunning || optimisation.index >= optimisation.count)
        return;
    const std::shared_ptr<ClipboardEntry>& entry = run.entries[static_cast<size_t>(optimisation.index)];
    // Only a return of exactly 1 counts as repaired; a null pointer or any other result adds a
    // failure. The index advances either way, so a failing entry is not retried.
    const bool repaired = entry && entry->repairCache() == 1;
    ++optimisation.index;
    if (!repaired)
        ++optimisation.failures;
    if (optimisation.index >= optimisation.count)
        optimisation.state = kOptimisationProcessed;
}

// Only "Continue in background" stops; "Keep optimizing", Cancel and a
// dialog that cannot be shown keep the optimisation going.
bool confirmOptimisationStop(HWND progress)
{
    const TASKDIALOG_BUTTON buttons[] = {
        {kContinueInBackgroundButton, L"Continue in background"},
        {kKeepOptimizingButton, L"Keep optimizing"},
    };
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof(config);
    config.hwndParent = progress;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Quibo";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = L"Stop optimizing now?";
    config.pszContent = L"Some history entries will remain partly migrated. Quibo will repair them over time as you use it.";
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = kKeepOptimizingButton;
    int button = 0;
    // Cancel, closing the confirmation, or a failing call all keep the optimisation going.
    return SUCCEEDED(callTaskDialogIndirect(&config, &button)) && button == kContinueInBackgroundButton;
}

HRESULT onOptimisationButton(HWND dialog, OptimisationRun& run, int button)
{
    // The close posted after the last entry ends the dialog.
    if (run.completed)
        return S_OK;
    // S_FALSE keeps the progress dialog open for any other button.
    if (button != kContinueInBackgroundButton && button != IDCANCEL)
        return S_FALSE;
    OptimisationState& optimisation = run.optimisation;
    // Pausing first stops the ticks of the nested confirmation's modal loop from repairing
    // entries.
    if (optimisation.state == kOptimisationRunning) {
        optimisation.state = kOptimisationPaused;
        optimisation.cancelled = button == IDCANCEL;
    }
    if (confirmOptimisationStop(dialog)) {
        if (optimisation.state == kOptimisationPaused)
            optimisation.state = kOptimisationStopped;
        // S_OK lets the dialog close with the state left at stopped, so no marker is written.
        return S_OK;
    }
    if (optimisation.state == kOptimisationPaused)
        optimisation.state = kOptimisationRunning;
    return S_FALSE;
}

HRESULT CALLBACK optimisationProgressCallback(HWND dialog, UINT notification, WPARAM wParam, LPARAM, LONG_PTR data)
{
    OptimisationRun& run = *reinterpret_cast<OptimisationRun*>(data);
    switch (notification) {
    case TDN_CREATED:
        SendMessageW(dialog, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(0, run.optimisation.count));
        showOptimisationProgress(dialog, run);
        return S_OK;
    case TDN_TIMER:
        // One entry per tick keeps the dialog responsive.
        repairNextStaleEntry(run);
        showOptimisationProgress(dialog, run);
        // The completed flag makes sure WM_CLOSE is posted only once.
        if (run.optimisation.state == kOptimisationProcessed && !run.completed) {
            run.completed = true;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return S_OK;
    case TDN_BUTTON_CLICKED:
        return onOptimisationButton(dialog, run, static_cast<int>(wParam));
    default:
        return S_OK;
    }
}

// False when the dialog could not be shown.
bool runOptimisationDialog(HWND owner, OptimisationRun& run)
{
    const TASKDIALOG_BUTTON buttons[] = {{kContinueInBackgroundButton, L"Continue in background"}};
    const EncodedStr content(kOptimisationContent);
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    // TDF_CALLBACK_TIMER makes the dialog send TDN_TIMER periodically, and cancellation lets
    // Escape or the close button arrive as IDCANCEL.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SHOW_PROGRESS_BAR | TDF_CALLBACK_TIMER;
    config.pszWindowTitle = L"Optimizing your history...";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszMainInstruction = L"Optimizing your history...";
    config.pszContent = content.wideOrDefault(L"");
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = kContinueInBackgroundButton;
    config.pfCallback = optimisationProgressCallback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&run);

    // Raised only around the modal loop and lowered in reverse order when it returns.
    ++g_uiBusy;
    ++g_menuDepth;
    int button = 0;
    const HRESULT result = callTaskDialogIndirect(&config, &button);
    --g_menuDepth;
    --g_uiBusy;
    return SUCCEEDED(result);
}

bool markOptimisationRun(OptimisationState& optimisation)
{
    // The state becomes marked only when the marker was written.
    if (!markOptimisationDone())
        return false;
    optimisation.state = kOptimisationMarked;
    return true;
}

} // namespace

void runHistoryOptimisation(HWND owner)
{
    if (g_clipboardMonitor == nullptr)
        return;
    // Once marked, the popup repairs what may still be stale.
    if (g_settings.winnerviewmigration == 1)
        return;
    OptimisationRun run;
    run.entries = staleEntriesNewestFirst(*g_clipboardMonitor);
    OptimisationState& optimisation = run.optimisation;
    optimisation.count = static_cast<int>(run.entries.size());
    // An empty list starts as processed, skipping the dialog entirely.
    optimisation.state = run.entries.empty() ? kOptimisationProcessed : kOptimisationRunning;
    if (optimisation.state == kOptimisationProcessed) {
        // Nothing to repair: the marker is written without a word, and a
        // start that cannot write it tries again next time.
        markOptimisationRun(optimisation);
        return;
    }
    // Stopped by the user, or no dialog: offered again at the next start.
    if (!runOptimisationDialog(owner, run) || optimisation.state != kOptimisationProcessed)
        return;
    const bool saved = markOptimisationRun(optimisation);
    if (optimisation.failures > 0) {
        // Example: 1 failure reads "1 history entry … repair it"; 3 read "3 history entries …
        // repair them".
        const bool one = optimisation.failures == 1;
        const String text =
            StringPrintf("%d history entr%s could not be optimized. Quibo will repair %s over time as you use it.",
                         optimisation.failures, one ? "y" : "ies", one ? "it" : "them");
        showMessageBox(owner, text.getValue(), "History optimization finished", MB_ICONWARNING);
    }
    // Shown after the failure message when both apply.
    if (!saved)
        showMessageBox(owner,
                       "Quibo could not save the history optimization marker. Your history is safe, but optimization "
                       "may be offered again the next time Quibo starts.",
                       "Quibo", MB_ICONWARNING);
}

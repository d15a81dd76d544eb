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

enum OptimisationStateCode
{
    kRunning = 0,
    kPaused = 1,
    kStopped = 2,
    kProcessed = 3,
    kMarked = 4,
};

constexpr int kContinueInBackground = 201;
constexpr int kKeepOptimizing = 202;

constexpr char kPreparing[] = "Quibo is preparing previews so your history is ready to use.";

struct OptimisationState
{
    int state = kRunning;
    int count = 0;
    int index = 0;
    int failures = 0;
    bool cancelled = false;
};

struct ProgressRun
{
    // Held until the run ends, so that a repair never works on an entry the
    // history let go meanwhile.
    std::vector<std::shared_ptr<ClipboardEntry>> entries;
    OptimisationState optimisation;
    bool completed = false;
    int shownIndex = -1;
};

std::vector<std::shared_ptr<ClipboardEntry>> staleEntriesNewestFirst(const ClipboardMonitor& monitor)
{
    std::vector<std::shared_ptr<ClipboardEntry>> stale;
    for (int i = 0; i < monitor.entryCount(); ++i) {
        ClipboardEntry* entry = monitor.entryAt(i);
        if (entry != nullptr && entry->needsCacheRepair())
            stale.push_back(monitor.sharedEntryFor(entry));
    }
    return stale;
}

void showProgress(HWND dialog, ProgressRun& run)
{
    if (run.shownIndex == run.optimisation.index)
        return;
    run.shownIndex = run.optimisation.index;
    SendMessageW(dialog, TDM_SET_PROGRESS_BAR_POS, static_cast<WPARAM>(run.optimisation.index), 0);
    const String content = StringPrintf("%s\r\n\r\n%d of %d history entries optimized.", kPreparing,
                                        run.optimisation.index, run.optimisation.count);
    const EncodedStr wide(content.getValue());
    SendMessageW(dialog, TDM_SET_ELEMENT_TEXT, TDE_CONTENT, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
}

void repairNext(ProgressRun& run)
{
    OptimisationState& optimisation = run.optimisation;
    if (optimisation.state != kRunning || optimisation.index >= optimisation.count)
        return;
    const std::shared_ptr<ClipboardEntry>& entry = run.entries[static_cast<size_t>(optimisation.index)];
    const bool repaired = entry && entry->repairCache() == 1;
    ++optimisation.index;
    if (!repaired)
        ++optimisation.failures;
    if (optimisation.index >= optimisation.count)
        optimisation.state = kProcessed;
}

// Only "Continue in background" stops; "Keep optimizing", Cancel and a
// dialog that cannot be shown keep the optimisation going.
bool confirmStop(HWND progress)
{
    const TASKDIALOG_BUTTON buttons[] = {
        {kContinueInBackground, L"Continue in background"},
        {kKeepOptimizing, L"Keep optimizing"},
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
    config.nDefaultButton = kKeepOptimizing;
    int button = 0;
    return SUCCEEDED(callTaskDialogIndirect(&config, &button)) && button == kContinueInBackground;
}

HRESULT onButton(HWND dialog, ProgressRun& run, int button)
{
    // The close posted after the last entry ends the dialog.
    if (run.completed)
        return S_OK;
    if (button != kContinueInBackground && button != IDCANCEL)
        return S_FALSE;
    OptimisationState& optimisation = run.optimisation;
    if (optimisation.state == kRunning) {
        optimisation.state = kPaused;
        optimisation.cancelled = button == IDCANCEL;
    }
    if (confirmStop(dialog)) {
        if (optimisation.state == kPaused)
            optimisation.state = kStopped;
        return S_OK;
    }
    if (optimisation.state == kPaused)
        optimisation.state = kRunning;
    return S_FALSE;
}

HRESULT CALLBACK progressCallback(HWND dialog, UINT notification, WPARAM wParam, LPARAM, LONG_PTR data)
{
    ProgressRun& run = *reinterpret_cast<ProgressRun*>(data);
    switch (notification) {
    case TDN_CREATED:
        SendMessageW(dialog, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(0, run.optimisation.count));
        showProgress(dialog, run);
        return S_OK;
    case TDN_TIMER:
        // One entry per tick keeps the dialog responsive.
        repairNext(run);
        showProgress(dialog, run);
        if (run.optimisation.state == kProcessed && !run.completed) {
            run.completed = true;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return S_OK;
    case TDN_BUTTON_CLICKED:
        return onButton(dialog, run, static_cast<int>(wParam));
    default:
        return S_OK;
    }
}

// False when the dialog could not be shown.
bool runProgressDialog(HWND owner, ProgressRun& run)
{
    const TASKDIALOG_BUTTON buttons[] = {{kContinueInBackground, L"Continue in background"}};
    const EncodedStr content(kPreparing);
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SHOW_PROGRESS_BAR | TDF_CALLBACK_TIMER;
    config.pszWindowTitle = L"Optimizing your history...";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszMainInstruction = L"Optimizing your history...";
    config.pszContent = content.wideOrDefault(L"");
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = kContinueInBackground;
    config.pfCallback = progressCallback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&run);

    ++g_uiBusy;
    ++g_menuDepth;
    int button = 0;
    const HRESULT result = callTaskDialogIndirect(&config, &button);
    --g_menuDepth;
    --g_uiBusy;
    return SUCCEEDED(result);
}

bool markDone(OptimisationState& optimisation)
{
    if (!markOptimisationDone())
        return false;
    optimisation.state = kMarked;
    return true;
}

} // namespace

void runHistoryOptimisation(HWND owner)
{
    if (g_clipboardMonitor == nullptr)
        return;
    ProgressRun run;
    run.entries = staleEntriesNewestFirst(*g_clipboardMonitor);
    OptimisationState& optimisation = run.optimisation;
    optimisation.count = static_cast<int>(run.entries.size());
    if (g_settings.winnerviewmigration == 1)
        optimisation.state = kMarked;
    else
        optimisation.state = run.entries.empty() ? kProcessed : kRunning;

    if (optimisation.state == kMarked)
        return;
    if (optimisation.state == kProcessed) {
        // Nothing to repair: the marker is written without a word, and a
        // start that cannot write it tries again next time.
        markDone(optimisation);
        return;
    }
    // Stopped by the user, or no dialog: offered again at the next start.
    if (!runProgressDialog(owner, run) || optimisation.state != kProcessed)
        return;
    const bool saved = markDone(optimisation);
    if (optimisation.failures > 0) {
        const bool one = optimisation.failures == 1;
        const String text =
            StringPrintf("%d history entr%s could not be optimized. Quibo will repair %s over time as you use it.",
                         optimisation.failures, one ? "y" : "ies", one ? "it" : "them");
        showMessageBox(owner, text.getValue(), "History optimization finished", MB_ICONWARNING);
    }
    if (!saved)
        showMessageBox(owner,
                       "Quibo could not save the history optimization marker. Your history is safe, but optimization "
                       "may be offered again the next time Quibo starts.",
                       "Quibo", MB_ICONWARNING);
}

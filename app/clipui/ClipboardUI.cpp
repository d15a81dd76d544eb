/*
 * Builds and tears down the program's ClipboardUI and carries out its dialogs, capture toggle and
 * quit. The constructor binds the object to the main window's user-data slot, loads the settings,
 * and starts the age timer and session notifications. It then sets up the tray, the notices and
 * the hotkeys. The destructor undoes this only after the shutdown's stop steps have run, which its
 * asserts check. g_menuDepth and g_uiBusy count open menus and modal dialogs so that other code,
 * such as clearOnLock, can wait.
 */
#include "clipui/ClipboardUI.h"

#include "api/application/api_application.h"
#include "base/Assert.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/EntryPreviewWindows.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/PasteSequence.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "clipui/PublishCaptureSettings.h"
#include "clipui/SettingsRouting.h"
#include "clipui/SettingsSession.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/hotkeyinput/HotkeyConflictDialog.h"
#include "clipui/migrations/HistoryOptimisation.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayState.h"
#include "hotkeys/LowLevelHotkeys.h"
#include "wnd/ForegroundWindow.h"
#include "wnd/menu/MenuMetrics.h"

#include <wtsapi32.h>

int g_menuDepth = 0;
int g_uiBusy = 0;

namespace {

// One minute: the age limit is checked once a minute after the first expiry at start-up.
constexpr UINT kAgeClearMs = 60000;

void trimWorkingSet()
{
    // Passing (SIZE_T)-1 for both limits asks Windows to remove as many pages as it can from the
    // working set; this is done after a dialog closes.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// One notice per start-up counter above 0, in the words of its number.
void postCounterNotice(int kind, const char* title, int count, const String& text)
{
    // A counter of 0 posts nothing.
    if (count > 0)
        postNotice(kind, title, text.getValue());
}

}

ClipboardUI::ClipboardUI()
{
    loadTrayIconImages();
    KO_ASSERT(g_hwnd);
    // From here on boundClipboardUI finds this object, also during the settings load that follows.
    if (g_hwnd != nullptr)
        SetWindowLongPtrA(g_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    loadSettingsRouted();

    // Old entries expire once at start; the timer repeats it afterwards.
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->expireOldEntries();
    if (g_hwnd != nullptr)
        SetTimer(g_hwnd, kAgeClearTimer, kAgeClearMs, nullptr);
    if (g_hwnd != nullptr)
        m_sessionNotifications = WTSRegisterSessionNotification(g_hwnd, NOTIFY_FOR_THIS_SESSION) != FALSE;
    allowTaskbarCreated(g_hwnd);
    refreshTrayIcon(false);

    createNotificationManager();
    // The notices are posted only once the manager that shows them exists.
    postHistoryLoadNotices();

    // The listener is in place before the hotkeys, so a hook restart during registration is
    // already reported.
    setHookRestartListener(refreshHotkeyConflictNotice);
    registerHotkeys();
    installShellPasteRequests(this);
}

ClipboardUI::~ClipboardUI()
{
    // The shutdown's stop steps closed the preview and forgot the highlight.
    KO_ASSERT(m_entrypreview == NULL);
    KO_ASSERT(!m_curmenuitemhilight);
    KO_ASSERT(!m_curmenuitemhilighthosted);
    KO_ASSERT(m_transientmenuitemhilight == NULL);
    KO_ASSERT(m_transientmenuitemhilightheader.isEmpty());
    // ... and forgot the full entry a plain-text paste waited to put back.
    KO_ASSERT(!m_pendingPlaintextRestore.entry());
    // Paste requests stop first, so that nothing calls this object while the rest is torn down.
    installShellPasteRequests(nullptr);
    deleteNotificationManager();
    saveSettingsSession(false);
    deleteTrayIcon();
    clearNoticeQueue();
    destroyTrayIconImages();
    releaseMenuFonts();
    unregisterHotkeys();
    setHookRestartListener(nullptr);
    // The window outlives this object: later messages go to DefWindowProcA.
    if (g_hwnd != nullptr && GetWindowLongPtrA(g_hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrA(g_hwnd, GWLP_USERDATA, 0);
    // The instance comes from the application object when there is one, else from the executable's
    // module.
    UnregisterClassA(QUIBO_CLASS, KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : GetModuleHandleW(nullptr));
}

void ClipboardUI::finishStart()
{
    runHistoryOptimisation(g_hwnd);
}

void ClipboardUI::postHistoryLoadNotices()
{
    if (g_clipboardMonitor == nullptr)
        return;
    ClipboardMonitor& monitor = *g_clipboardMonitor;
    const int recovered = monitor.adoptedFolderCount;
    const int corrupt = monitor.deletedCorruptFolderCount;
    const int unloaded = monitor.unloadedFolderCount;
    // Zeroed once read, so each notice is posted only once per start.
    monitor.adoptedFolderCount = 0;
    monitor.deletedCorruptFolderCount = 0;
    monitor.unloadedFolderCount = 0;

    // The wording follows the count: 1 gives "1 clipboard entry was recovered", and 3 gives "3
    // clipboard entries were recovered".
    const bool one = recovered == 1;
    postCounterNotice(1, "Clipboard history recovered", recovered,
                      StringPrintf("%d clipboard entr%s recovered from storage (a previous session may have ended unexpectedly).",
                                   recovered, one ? "y was" : "ies were"));
    const bool oneCorrupt = corrupt == 1;
    postCounterNotice(12, "Clipboard history damaged", corrupt,
                      StringPrintf("%d clipboard entr%s corrupt on disk and could not be recovered, %s been deleted.", corrupt,
                                   oneCorrupt ? "y was" : "ies were", oneCorrupt ? "it has" : "they have"));
    const bool oneUnloaded = unloaded == 1;
    postCounterNotice(13, "Clipboard history load failure", unloaded,
                      StringPrintf("%d clipboard entr%s not be loaded due to %s, %s data has not been deleted and %s reload "
                                   "properly on restart.",
                                   unloaded, oneUnloaded ? "y could" : "ies could",
                                   oneUnloaded ? "a filesystem error" : "filesystem errors", oneUnloaded ? "its" : "their",
                                   oneUnloaded ? "it may" : "they may"));
}

void ClipboardUI::stopAgeClearTimer()
{
    if (g_hwnd != nullptr)
        KillTimer(g_hwnd, kAgeClearTimer);
}

void ClipboardUI::stopSessionNotifications()
{
    if (m_sessionNotifications && g_hwnd != nullptr)
        WTSUnRegisterSessionNotification(g_hwnd);
    m_sessionNotifications = false;
}

void ClipboardUI::clearOnLock()
{
    // A menu or a bundle job works on the entries it holds; the lock finds
    // the history as it is then.
    if (g_settings.clearonlock == 0 || g_clipboardMonitor == nullptr || g_clipboardMonitor->jobBusy() ||
        g_menuDepth != 0)
        return;
    g_clipboardMonitor->clearHistory(false);
    g_clipboardMonitor->emptyClipboard();
}

void ClipboardUI::showConfigurationDialog()
{
    // Only one settings dialog at a time: an open configuration or hotkey-conflict dialog is
    // brought forward instead.
    HWND open = configDialogWindow();
    if (open == nullptr)
        open = hotkeyConflictDialogWindow();
    if (open != nullptr) {
        bringWindowToFront(open);
        return;
    }
    g_conflictRaisedByDialog = false;
    // The failures from before the dialog, so that only failures it caused count as new.
    const std::vector<FailedHotkey> failedBefore = copyFailedHotkeys(hotkeyList(), kMaxHotkeyDefinitions);
    // The dialog captures key combinations, so none of them may fire. A
    // paused hook swallows what its table holds, so the program's low-level
    // combinations leave the table too, or the dialog would never see them.
    unregisterHotkeys();
    rebuildLowLevelHotkeys(hotkeyList());
    runConfigurationDialog();
    publishCaptureSettings();
    commitSettings();
    registerHotkeys();
    dropStaleNotices();
    if (hasNewHotkeyFailure(hotkeyList(), failedBefore) && !g_conflictRaisedByDialog)
        g_noticeRaised &= ~static_cast<uint32_t>(kRaisedHotkeyConflict);
    postStartupWarnings();
    trimWorkingSet();
}

void ClipboardUI::showManageWindow(HWND parent)
{
    HWND open = manageDialogWindow();
    if (open != nullptr) {
        SetForegroundWindow(open);
        return;
    }
    // Set before the window opens, so that it offers "&Close" instead of "&Paste".
    m_manageNoTarget = 1;
    runManageDialog(parent);
    trimWorkingSet();
}

void ClipboardUI::toggleEnabled()
{
    g_settings.enabled = g_settings.enabled != 0 ? 0 : 1;
    publishCaptureSettings();
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->refreshLiveClipboardState();
    // With capture off, the sensitive-content mark is dropped before the tray icon is redrawn.
    if (g_settings.enabled == 0)
        setSensitiveContentPresent(false);
    refreshTrayIcon(false);
}

void ClipboardUI::quit()
{
    // The tray icon goes first, then any open manage or configuration window, and then the
    // application is asked to quit.
    deleteTrayIcon();
    HWND manage = manageDialogWindow();
    if (manage != nullptr)
        DestroyWindow(manage);
    HWND config = configDialogWindow();
    if (config != nullptr)
        DestroyWindow(config);
    if (KORRIN_API_APP != nullptr)
        KORRIN_API_APP->requestQuit(1);
}

void bringWindowToFront(HWND window)
{
    bringWindowToForeground(window);
}

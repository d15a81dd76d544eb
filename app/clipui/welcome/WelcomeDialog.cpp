/*
 * Runs the modal welcome dialog that lists plug-ins with the grades the update check gave them,
 * starts a download round when Install is pressed and ends with a WelcomeDialogEnd code.
 * Everything it needs sits in g_dialog: runWelcomeDialog fills mode, rows and installed before
 * DialogBoxParamW and resets them after it returns, WM_INITDIALOG stores the window and WM_DESTROY
 * clears it. The update sequence reports back through onWelcomeDownloadsFinished,
 * setWelcomeProgress and noteMigrationInstalled, which reach the dialog only through g_dialog.
 * While a round is downloading, "Not now" and closing are ignored.
 */
#include "clipui/welcome/WelcomeDialog.h"

#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/DialogLook.h"
#include "clipui/ProgramVersion.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/pluginupdates/PluginUpdateSequence.h"
#include "clipui/welcome/PluginInstallCalls.h"
#include "clipui/welcome/WelcomeDialogIds.h"
#include "update/AsciiText.h"
#include "wnd/ForegroundWindow.h"

#include <commctrl.h>

namespace {

// Width of the Status column in pixels; the Plugin column gets the rest of the list's width.
constexpr int kStatusColumnWidth = 130;

// Plug-in update statuses the check grades (0 ungraded or failed).
enum WelcomeRowStatus : int
{
    kRowUpToDate = 1,
    kRowUpdateAvailable = 2,
    kRowNeedsNewerHost = 3,
    kRowBadReply = 4,
    kRowNotAvailable = 5,
};

// The open dialog and what it was opened with.
struct WelcomeDialogState
{
    HWND window = nullptr;
    int mode = kWelcomeNone;
    // Points at the caller's vectors, so they are only valid while runWelcomeDialog is running.
    const std::vector<WelcomeRow>* rows = nullptr;
    std::vector<std::string>* installed = nullptr;
    // Set while a download round runs; it keeps the dialog from being declined or closed until
    // onWelcomeDownloadsFinished clears it.
    bool downloading = false;
    // Set after a round in which nothing installed, so a later close ends with
    // kWelcomeEndFailedRound rather than kWelcomeEndClosed.
    bool downloadFailed = false;
    DialogHeaderStyle header;
};

WelcomeDialogState g_dialog;

void setWelcomeItemText(HWND dialog, int id, const char* text)
{
    const EncodedStr wide(text);
    SetDlgItemTextW(dialog, id, wide.wideOrDefault(L""));
}

void setWelcomeStatus(const char* text)
{
    // Progress and results can arrive after the window is gone; with no window the text is
    // dropped.
    if (g_dialog.window != nullptr)
        setWelcomeItemText(g_dialog.window, kWelcomeStatus, text);
}

void enableWelcomeButtons(bool enable)
{
    EnableWindow(GetDlgItem(g_dialog.window, kWelcomeInstall), enable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(g_dialog.window, kWelcomeNotNow), enable ? TRUE : FALSE);
}

// Uses the first row whose name matches case-insensitively, and an empty text when no row matches.
// Migration rows get reinstall wording, and any grade not listed, including 0, reads "Could not be
// checked". Other rows with grade 0, 4 or 5 show nothing.
const char* welcomeStatusText(const char* name)
{
    for (const WelcomeRow& row : *g_dialog.rows) {
        if (!asciiEqualNoCase(row.name, name))
            continue;
        if (row.migration) {
            switch (row.status) {
            case kRowUpdateAvailable:
                return "Reinstall available";
            case kRowNeedsNewerHost:
                return "Needs a newer Quibo";
            case kRowBadReply:
            case kRowNotAvailable:
                return "Not available";
            default:
                return "Could not be checked";
            }
        }
        switch (row.status) {
        case kRowUpToDate:
            return "Up to date";
        case kRowUpdateAvailable:
            return "Update available";
        case kRowNeedsNewerHost:
            return "Needs a newer Quibo";
        default:
            return "";
        }
    }
    return "";
}

void addWelcomeRow(HWND list, const char* shown, const char* statusName)
{
    const EncodedStr name(shown);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    // Appends at the end of the list. When the insert fails there is no row to carry the status
    // text, so the status is skipped.
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(name.wideOrDefault(L""));
    const int row = ListView_InsertItem(list, &item);
    if (row < 0)
        return;
    const EncodedStr status(welcomeStatusText(statusName));
    ListView_SetItemText(list, row, 1, const_cast<wchar_t*>(status.wideOrDefault(L"")));
}

void addWelcomeColumn(HWND list, int index, const wchar_t* title, int width)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(title);
    column.cx = width;
    ListView_InsertColumn(list, index, &column);
}

void fillWelcomeList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kWelcomeList);
    if (list == nullptr)
        return;
    RECT client = {};
    GetClientRect(list, &client);
    // The scroll bar width is taken out so the two columns fit without a horizontal scroll bar.
    // For example, a 400-pixel list with a 17-pixel scroll bar gives the Plugin column 400 - 17 -
    // 130 = 253 pixels.
    addWelcomeColumn(list, 0, L"Plugin", client.right - GetSystemMetrics(SM_CXVSCROLL) - kStatusColumnWidth);
    addWelcomeColumn(list, 1, L"Status", kStatusColumnWidth);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);

    // Components are looked up under their own display name. Rejected plug-ins are shown by file
    // name but graded by module name, and only migration names that are still needed are listed.
    for (const std::string& name : pluginInstallCalls().componentNames())
        addWelcomeRow(list, name.c_str(), name.c_str());
    for (int i = 0; i < rejectedPluginCount(); ++i) {
        const RejectedPlugin* plugin = rejectedPluginAt(i);
        if (plugin != nullptr && !plugin->fileName.isEmpty())
            addWelcomeRow(list, plugin->fileName.getValue(),
                          pluginModuleName(plugin->fileName.getValue()).getValueSafe());
    }
    for (int i = 0; i < migrationNameCount(); ++i) {
        const char* name = migrationNameAt(i);
        if (isMigrationStillNeeded(name))
            addWelcomeRow(list, name, pluginModuleName(name).getValueSafe());
    }
}

void initWelcomeDialog(HWND dialog)
{
    setWindowIcons(dialog);
    g_dialog.window = dialog;
    g_dialog.header = applyDialogHeaderStyle(dialog, kWelcomeTitle, kWelcomeIcon);
    const int major = majorVersionOf(kProgramVersionText);
    // Reinstall mode has its own texts. Both major modes use the program's major number in the
    // title, so a program major of 4 gives "Welcome to ... 4.0".
    if (g_dialog.mode == kWelcomeReinstall) {
        setWelcomeItemText(dialog, kWelcomeTitle, "Reinstall your plugins");
        setWelcomeItemText(
            dialog, kWelcomeText,
            "This Quibo replaced a previous installation. Settings and history carried over; its plugins "
            "were removed. Quibo can install matching builds now, or anytime from the plugin browser.");
    } else if (g_dialog.mode == kWelcomeMajorUpgradeAndReinstall) {
        setWelcomeItemText(dialog, kWelcomeTitle, StringPrintf("Welcome to Quibo %d.0", major).getValue());
        setWelcomeItemText(dialog, kWelcomeText,
                           StringPrintf("Quibo %d.0 is a major update, and updates may be available for your plugins. "
                                        "Plugins from the replaced installation are also listed to reinstall, now or "
                                        "anytime from the plugin browser.",
                                        major)
                               .getValue());
    } else {
        setWelcomeItemText(dialog, kWelcomeTitle, StringPrintf("Welcome to Quibo %d.0", major).getValue());
        setWelcomeItemText(dialog, kWelcomeText,
                           StringPrintf("Quibo %d.0 is a major update, and updates are available for your plugins with "
                                        "fixes and new features specially meant for version %d.0. Updating them now is "
                                        "highly recommended.",
                                        major, major)
                               .getValue());
    }
    // Only the reinstall modes rename the buttons; the plain major upgrade keeps the captions from
    // the resource.
    if (g_dialog.mode == kWelcomeReinstall || g_dialog.mode == kWelcomeMajorUpgradeAndReinstall) {
        setWelcomeItemText(dialog, kWelcomeInstall, "Install all");
        setWelcomeItemText(dialog, kWelcomeNotNow, "No thanks");
    }
    fillWelcomeList(dialog);
    bringWindowToForeground(dialog);
}

void onInstallPressed()
{
    // The buttons are disabled first so a second press cannot start another round.
    enableWelcomeButtons(false);
    setWelcomeStatus(g_dialog.mode == kWelcomeMajorUpgrade ? "Downloading plugin updates..."
                                                           : "Downloading plugins...");
    // Cleared so that installed holds only the migration names from this round.
    g_dialog.installed->clear();
    g_dialog.downloading = true;
    g_dialog.downloadFailed = false;
    // When the round cannot start, the flags and buttons are put back and the user can press
    // Install again.
    if (!startWelcomeDownloads()) {
        g_dialog.downloading = false;
        setWelcomeStatus("Another plugin operation is in progress. Try again in a moment.");
        enableWelcomeButtons(true);
    }
}

INT_PTR onWelcomeCommand(HWND dialog, int id)
{
    switch (id) {
    case kWelcomeInstall:
        onInstallPressed();
        return TRUE;
    case kWelcomeNotNow:
        // Declining is ignored while a round is downloading.
        if (!g_dialog.downloading)
            EndDialog(dialog, kWelcomeEndDeclined);
        return TRUE;
    case IDCANCEL:
        // Escape or the close box ends the dialog with a code that says whether a failed round
        // came before.
        if (!g_dialog.downloading)
            EndDialog(dialog, g_dialog.downloadFailed ? kWelcomeEndFailedRound : kWelcomeEndClosed);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK welcomeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        initWelcomeDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        return onWelcomeCommand(dialog, LOWORD(wParam));
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return whiteDialogBrush(message, wParam);
    case WM_DESTROY:
        // Cleared here so that isWelcomeDialogOpen answers false and later download callbacks
        // leave the window alone.
        g_dialog.window = nullptr;
        releaseDialogHeaderStyle(g_dialog.header);
        return FALSE;
    default:
        return FALSE;
    }
}

}

INT_PTR runWelcomeDialog(int mode, const std::vector<WelcomeRow>& rows, std::vector<std::string>& installed)
{
    // Reset before the run and again after it, so no pointer to rows or installed outlives this
    // call and a late noteMigrationInstalled finds installed null.
    g_dialog = WelcomeDialogState();
    g_dialog.mode = mode;
    g_dialog.rows = &rows;
    g_dialog.installed = &installed;
    const INT_PTR end =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kWelcomeDialog), nullptr, welcomeDialogProc, 0);
    g_dialog = WelcomeDialogState();
    return end;
}

bool isWelcomeDialogOpen()
{
    return g_dialog.window != nullptr;
}

void onWelcomeDownloadsFinished(int succeeded, int failed)
{
    // Cleared even with no window, so the state never stays in the downloading state.
    g_dialog.downloading = false;
    if (g_dialog.window == nullptr)
        return;
    // One success is enough to end the dialog as installed, even when other downloads failed.
    if (succeeded > 0) {
        EndDialog(g_dialog.window, kWelcomeEndInstalled);
        return;
    }
    g_dialog.downloadFailed = true;
    // With no failure count a general message is shown; otherwise the count is spelled out, e.g. 1
    // gives "1 update could not…" and 3 gives "3 updates could not…".
    setWelcomeStatus(failed == 0 ? "The updates could not be downloaded. Please try again later."
                                 : StringPrintf("%d update%s could not be downloaded. Please try again later.", failed,
                                                failed == 1 ? "" : "s")
                                       .getValue());
    enableWelcomeButtons(true);
}

void setWelcomeProgress(int done, int total)
{
    setWelcomeStatus(StringPrintf("Updating plugin %d of %d...", done, total).getValue());
}

void noteMigrationInstalled(const char* name)
{
    // Empty or null names are skipped, and so is every name once the dialog has returned and
    // installed is null.
    if (name != nullptr && *name != '\0' && g_dialog.installed != nullptr)
        g_dialog.installed->emplace_back(name);
}

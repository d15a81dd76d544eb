#include "pluginbrowser/PluginBrowserDialog.h"

#include "base/ShellFunctions.h"
#include "base/WindowGeometry.h"
#include "clipui/DialogLook.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ShellOpenUrl.h"
#include "clipui/catalog/PluginBrowserSettings.h"
#include "pluginbrowser/CatalogProtocol.h"
#include "pluginbrowser/EmbeddedBrowser.h"
#include "pluginbrowser/PluginBrowserIds.h"
#include "pluginbrowser/ProcessEndWatch.h"
#include "pluginbrowser/WebView2Loader.h"
#include "update/ProductSite.h"

#include <deque>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kHostWindowClass[] = L"QuiboPluginBrowserHost";
// Smaller than this the catalog page does not lay out.
constexpr int kMinimumWidth = 680;
constexpr int kMinimumHeight = 420;
// The runtime vendor's download link of its bootstrapper.
constexpr char kWebView2InstallerUrl[] = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";
constexpr int kFallbackControls[] = {IDC_PLUGIN_BROWSER_MISSING_TEXT, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER,
                                     IDC_PLUGIN_BROWSER_OPEN_REQUEST, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2};

// The embedded browser's owner: the message protocol.
class CatalogBrowserHost final : public WebView2Host
{
public:
    void onMessage(const char* json) override;
    void onReady() override {}
    void onCreationFailed(HRESULT, ICoreWebView2Environment*) override;
};

// A process started for the catalog's address or for the runtime
// installer, watched for its end.
struct StartedProcess
{
    ProcessEndWatch watch;
    // When its start returned, on the catalog's clock.
    uint64_t startedAt = 0;
    // Started for a link: a link opener, or the user's browser itself.
    bool throughLink = false;
};

struct CatalogDialogState
{
    HWND dialog = nullptr;
    HWND host = nullptr;
    std::unique_ptr<EmbeddedBrowser> browser;
    bool restartNeeded = false;
    // The page's messages not served yet, oldest first: they are served from
    // the dialog's own loop, never inside the runtime's event, because
    // serving one may show a box or end the dialog.
    std::deque<std::string> pageMessages;
    StartedProcess installer;
    // What the shell started for the catalog's address: a browser that
    // hands it to a running one and ends, one that keeps running, or a link
    // opener that found no browser and ends with an error (Wine's).
    StartedProcess catalogLink;
};

class SystemCatalogClock final : public PluginCatalogClock
{
public:
    uint64_t milliseconds() override { return GetTickCount64(); }
};

CatalogBrowserHost g_browserHost;
CatalogDialogState g_catalog;
WebView2InstallerStarter g_installerStarter = nullptr;
SystemCatalogClock g_systemClock;
PluginCatalogClock* g_clock = nullptr;

uint64_t catalogNow()
{
    return (g_clock != nullptr ? *g_clock : g_systemClock).milliseconds();
}

// Takes the process handle; false when its end cannot be watched.
bool watchStarted(StartedProcess& started, HANDLE process, bool throughLink, HWND dialog, UINT message)
{
    started.startedAt = catalogNow();
    started.throughLink = throughLink;
    return started.watch.watch(process, dialog, message);
}

// An end with an error, of the installer itself whenever it comes, of a
// link's process only soon after its start: later, the process was the
// user's browser, closed or crashed while the catalog stayed open. The end
// is timed as its message is handled, moments after it.
bool endedAsFailedStart(const StartedProcess& started, DWORD exitCode)
{
    return exitCode != 0 &&
           (!started.throughLink || catalogNow() - started.startedAt < kPluginCatalogLinkHandOverMs);
}

void CatalogBrowserHost::onMessage(const char* json)
{
    if (g_catalog.dialog == nullptr)
        return;
    g_catalog.pageMessages.emplace_back(json);
    if (!PostMessageW(g_catalog.dialog, MSG_PLUGIN_BROWSER_PAGE_MESSAGE, 0, 0))
        g_catalog.pageMessages.pop_back();
}

void servePageMessage()
{
    // A message posted by anyone else finds nothing waiting.
    if (g_catalog.pageMessages.empty())
        return;
    const std::string json = std::move(g_catalog.pageMessages.front());
    g_catalog.pageMessages.pop_front();
    onCatalogMessage(json.c_str());
}

void CatalogBrowserHost::onCreationFailed(HRESULT, ICoreWebView2Environment*)
{
    if (g_catalog.dialog != nullptr)
        PostMessageW(g_catalog.dialog, MSG_PLUGIN_BROWSER_CREATION_FAILED, 0, 0);
}

bool startInstallerWithShell(HWND owner, WebView2InstallerStart* start)
{
    start->throughLink = true;
    return shellExecute(owner, "open", kWebView2InstallerUrl, nullptr, ".", SW_SHOWNORMAL, &start->process) > 32;
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, L"Loading...", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool registerHostWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kHostWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

void showFallback(HWND dialog, bool show)
{
    for (int id : kFallbackControls)
        ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

void destroyBrowser()
{
    g_catalog.browser.reset();
    if (g_catalog.host != nullptr) {
        DestroyWindow(g_catalog.host);
        g_catalog.host = nullptr;
    }
}

void createBrowser(HWND dialog)
{
    showFallback(dialog, false);
    RECT client;
    GetClientRect(dialog, &client);
    if (registerHostWindowClass())
        g_catalog.host = CreateWindowExW(0, kHostWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                         0, 0, client.right, client.bottom, dialog, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    if (g_catalog.host == nullptr) {
        showFallback(dialog, true);
        return;
    }
    g_catalog.browser = std::make_unique<EmbeddedBrowser>(g_catalog.host, &g_browserHost);
    g_catalog.browser->navigate(pluginCatalogPageUrl().getValueSafe());
}

void rememberPlacement(HWND dialog)
{
    if (IsZoomed(dialog) || IsIconic(dialog))
        return;
    RECT r;
    if (!GetWindowRect(dialog, &r))
        return;
    PluginBrowserPlacement& saved = pluginBrowserPlacement();
    saved.x = r.left;
    saved.y = r.top;
    saved.width = r.right - r.left;
    saved.height = r.bottom - r.top;
    saved.positionKnown = true;
}

void centreOnOwner(HWND dialog)
{
    RECT area;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !GetWindowRect(owner, &area))
        GetWindowRect(GetDesktopWindow(), &area);
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void placeWindow(HWND dialog)
{
    const PluginBrowserPlacement& saved = pluginBrowserPlacement();
    if (saved.width < kMinimumWidth || saved.height < kMinimumHeight) {
        centreOnOwner(dialog);
        return;
    }
    if (!saved.positionKnown) {
        SetWindowPos(dialog, nullptr, 0, 0, saved.width, saved.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const RECT wanted = {saved.x, saved.y, saved.x + saved.width, saved.y + saved.height};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT placed = fitRectIntoArea(wanted, monitor.rcWork);
    SetWindowPos(dialog, nullptr, placed.left, placed.top, saved.width, saved.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A start the shell refused, or whose process ended with an error, is told
// with the address, which the user can copy from the box (Ctrl+C) into a
// browser that works.
void tellStartFailed(HWND dialog, const char* failure, const char* purpose, const char* address)
{
    const String text = StringPrintf("%s To %s, open this address in a browser:\r\n\r\n%s", failure, purpose, address);
    showMessageBox(dialog, text.getValue(), "Quibo", MB_OK | MB_ICONERROR);
}

void tellBrowserFailed(HWND dialog)
{
    tellStartFailed(dialog, "Quibo could not open your web browser.", "see the plugin catalog",
                    pluginCatalogBrowserUrl().getValueSafe());
}

void tellInstallerFailed(HWND dialog)
{
    tellStartFailed(dialog, "Quibo could not start the WebView2 installer.", "download it", kWebView2InstallerUrl);
}

void openCatalogInBrowser(HWND dialog)
{
    HANDLE process = nullptr;
    if (!shellOpenUrl(dialog, pluginCatalogBrowserUrl().getValueSafe(), "open", &process)) {
        tellBrowserFailed(dialog);
        return;
    }
    if (process != nullptr)
        watchStarted(g_catalog.catalogLink, process, true, dialog, MSG_PLUGIN_BROWSER_LINK_ENDED);
}

// Only an end with an error soon after the start is told: a browser that
// handed the address to a running one ends with 0, and one that shows it
// keeps running.
void onCatalogLinkEnded(HWND dialog)
{
    DWORD exitCode = 0;
    if (!g_catalog.catalogLink.watch.ended(&exitCode))
        return;
    const bool failed = endedAsFailedStart(g_catalog.catalogLink, exitCode);
    g_catalog.catalogLink.watch.stop();
    if (failed)
        tellBrowserFailed(dialog);
}

void setInstallButton(HWND dialog, bool installing)
{
    HWND button = GetDlgItem(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2);
    EnableWindow(button, installing ? FALSE : TRUE);
    SetWindowTextW(button, installing ? L"Installing..." : L"&Install WebView2");
}

void installWebView2(HWND dialog)
{
    setInstallButton(dialog, true);
    WebView2InstallerStart started;
    const WebView2InstallerStarter start = g_installerStarter != nullptr ? g_installerStarter : startInstallerWithShell;
    if (!start(dialog, &started)) {
        setInstallButton(dialog, false);
        tellInstallerFailed(dialog);
        return;
    }
    // A link taken over by a browser already running leaves no process of
    // the shell's to wait on: nothing failed, and the button is usable again.
    if (started.process == nullptr || !watchStarted(g_catalog.installer, started.process, started.throughLink, dialog,
                                                    MSG_WEBVIEW2_INSTALLER_ENDED))
        setInstallButton(dialog, false);
}

void onInstallerEndedMessage(HWND dialog)
{
    // What the shell started for the installer's link ended with an error at
    // once, as a link opener that found no browser does: no installer came.
    // The installer itself ending with an error has failed, however long it
    // ran.
    DWORD exitCode = 0;
    const bool failed = g_catalog.installer.watch.ended(&exitCode) && endedAsFailedStart(g_catalog.installer, exitCode);
    g_catalog.installer.watch.stop();
    if (isWebView2Available()) {
        if (!g_catalog.browser)
            createBrowser(dialog);
    } else {
        setInstallButton(dialog, false);
        if (failed)
            tellInstallerFailed(dialog);
    }
}

void initDialog(HWND dialog)
{
    setWindowIcons(dialog);
    g_catalog.dialog = dialog;
    g_catalog.restartNeeded = false;
    placeWindow(dialog);
    if (isWebView2Available())
        createBrowser(dialog);
    else
        showFallback(dialog, true);
}

void onDestroy(HWND dialog)
{
    rememberPlacement(dialog);
    savePluginBrowserPlacementNow();
    g_catalog.installer.watch.stop();
    g_catalog.catalogLink.watch.stop();
    destroyBrowser();
    g_catalog.pageMessages.clear();
    g_catalog.dialog = nullptr;
}

void onSize(HWND dialog)
{
    if (g_catalog.host == nullptr)
        return;
    RECT client;
    GetClientRect(dialog, &client);
    SetWindowPos(g_catalog.host, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (g_catalog.browser)
        g_catalog.browser->resize();
}

void endCatalog(HWND dialog)
{
    EndDialog(dialog, g_catalog.restartNeeded ? kPluginCatalogRestart : kPluginCatalogClosed);
}

bool onCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
        endCatalog(dialog);
        return true;
    case IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER:
        openCatalogInBrowser(dialog);
        return true;
    case IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2:
        installWebView2(dialog);
        return true;
    case IDC_PLUGIN_BROWSER_OPEN_REQUEST:
        openInstallRequestFile(dialog);
        return true;
    default:
        return false;
    }
}

INT_PTR CALLBACK catalogDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog);
        return TRUE;
    case WM_SIZE:
        onSize(dialog);
        return TRUE;
    case WM_EXITSIZEMOVE:
        rememberPlacement(dialog);
        return TRUE;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinimumWidth;
        info->ptMinTrackSize.y = kMinimumHeight;
        return TRUE;
    }
    case WM_CLOSE:
        endCatalog(dialog);
        return TRUE;
    case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
    case MSG_WEBVIEW2_INSTALLER_ENDED:
        onInstallerEndedMessage(dialog);
        return TRUE;
    case MSG_PLUGIN_BROWSER_LINK_ENDED:
        onCatalogLinkEnded(dialog);
        return TRUE;
    case MSG_PLUGIN_BROWSER_PAGE_MESSAGE:
        servePageMessage();
        return TRUE;
    case MSG_PLUGIN_BROWSER_CREATION_FAILED:
        destroyBrowser();
        showFallback(dialog, true);
        return TRUE;
    case WM_DESTROY:
        onDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}

int showPluginCatalog(HWND owner)
{
    if (g_catalog.dialog != nullptr)
        return kPluginCatalogClosed;
    const INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PLUGIN_BROWSER), owner, catalogDialogProc, 0);
    return result == kPluginCatalogRestart || result == kPluginCatalogAppUpdate ? static_cast<int>(result)
                                                                                 : kPluginCatalogClosed;
}

HWND pluginCatalogDialog()
{
    return g_catalog.dialog;
}

EmbeddedBrowser* pluginCatalogBrowser()
{
    return g_catalog.browser.get();
}

void setPluginCatalogRestartNeeded()
{
    g_catalog.restartNeeded = true;
}

String pluginCatalogPageUrl()
{
    return productSitePage("/plugins?arch=x64");
}

String pluginCatalogBrowserUrl()
{
    return productSitePage("/plugins.php?arch=x64");
}

WebView2InstallerStarter setWebView2InstallerStarter(WebView2InstallerStarter starter)
{
    const WebView2InstallerStarter previous = g_installerStarter;
    g_installerStarter = starter;
    return previous;
}

PluginCatalogClock* setPluginCatalogClock(PluginCatalogClock* clock)
{
    PluginCatalogClock* const previous = g_clock;
    g_clock = clock;
    return previous;
}

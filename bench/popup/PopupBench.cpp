#include "support/Bench.h"

#include "base/Directories.h"
#include "base/IniFile.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/PublishCaptureSettings.h"
#include "clipui/ShellCaptureServices.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "wnd/menu/MenuWnd.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

// The popup history menu over a large history: from the history hotkey
// reaching the main window to the end of the menu window's first paint,
// with 1024 mixed entries against 20, both loaded from their folders as the
// program loads them at start. The menu must open without reading a
// payload, so the ratio stays small.

namespace {

constexpr int kLargestPopupHistory = 1024;
constexpr int kUsualPopupHistory = 20;
constexpr int kPopupRuns = 10;
constexpr DWORD kPopupTimeoutMs = 30000;

std::string g_popupStorageRoot;

const char* popupStorageRoot()
{
    return g_popupStorageRoot.c_str();
}

int popupStorageMode()
{
    return StorageMode::Permanent;
}

// The moments of one popup: the hotkey reaching the main window, the end of
// the menu window's first WM_PAINT, and the end of the hotkey's handling.
struct PopupClock
{
    LARGE_INTEGER hotkey = {};
    LARGE_INTEGER painted = {};
    bool paintSeen = false;
    bool hotkeyDone = false;
    WNDPROC mainProc = nullptr;
    WNDPROC menuProc = nullptr;
};

PopupClock g_clock;

LRESULT CALLBACK timedMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcW(g_clock.menuProc, window, message, wParam, lParam);
    if (message == WM_PAINT && !g_clock.paintSeen) {
        QueryPerformanceCounter(&g_clock.painted);
        g_clock.paintSeen = true;
        PostMessageA(g_hwnd, MSG_CLOSE_MENU, 0, 0);
    }
    return result;
}

void onPopupWindowCreated(HWND window)
{
    g_clock.menuProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&timedMenuProc)));
}

LRESULT CALLBACK timedMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_HOTKEY)
        return CallWindowProcA(g_clock.mainProc, window, message, wParam, lParam);
    QueryPerformanceCounter(&g_clock.hotkey);
    const LRESULT result = CallWindowProcA(g_clock.mainProc, window, message, wParam, lParam);
    g_clock.hotkeyDone = true;
    return result;
}

bool pumpUntil(bool (*done)(ClipboardUI*), ClipboardUI* ui)
{
    const DWORD start = GetTickCount();
    while (!done(ui)) {
        if (GetTickCount() - start > kPopupTimeoutMs)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    }
    return true;
}

class CancellingPopupBoxes : public MessageBoxSink
{
public:
    int show(HWND, const char*, const char*, unsigned) override { return IDCANCEL; }
};

// A history of mixed entries in a folder of its own, written by the
// program's entry code and loaded back into a monitor.
class PopupHistory
{
public:
    explicit PopupHistory(int entries) : m_root(m_folder.path() + "\\Current History\\")
    {
        createDirectoryTree(m_root.c_str());
        activate();
        IniFile(getSettingsFilePath(0)).setInt("quibo", "multiuser", 2);
        {
            ClipboardMonitor writer;
            g_clipboardMonitor = &writer;
            fillMixedHistory(writer, entries);
            g_clipboardMonitor = nullptr;
        }
        activate();
        m_monitor = std::make_unique<ClipboardMonitor>();
        g_clipboardMonitor = m_monitor.get();
        m_monitor->loadHistory(false, nullptr, nullptr);
        g_clipboardMonitor = nullptr;
    }

    ~PopupHistory()
    {
        // Its monitor saves silently into its own folder when it goes.
        activate();
        m_monitor.reset();
    }
    PopupHistory(const PopupHistory&) = delete;
    PopupHistory& operator=(const PopupHistory&) = delete;

    void activate()
    {
        g_portable = 1;
        g_baseFolder = m_folder.path().c_str();
        g_multiuser = 2;
        g_popupStorageRoot = m_root;
    }

    ClipboardMonitor* monitor() const { return m_monitor.get(); }
    std::string newestText() const { return mixedHistoryNewestText(m_monitor->entryCount()); }

private:
    ScratchFolder m_folder;
    std::string m_root;
    std::unique_ptr<ClipboardMonitor> m_monitor;
};

// The clipboard holds the history's newest entry, as after the copy that
// made it: the popup shows no live row.
bool putOnClipboard(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length) * sizeof(wchar_t));
    if (memory == nullptr)
        return false;
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, static_cast<wchar_t*>(GlobalLock(memory)), length);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set)
        GlobalFree(memory);
    return set;
}

// One popup over the history: milliseconds from the hotkey to the end of
// the first paint; -1 when the menu did not open and close in time.
double popupMilliseconds(PopupHistory& history, ClipboardUI* ui)
{
    history.activate();
    g_clipboardMonitor = history.monitor();
    if (!putOnClipboard(history.newestText()))
        return -1;
    g_clock.paintSeen = false;
    g_clock.hotkeyDone = false;
    PostMessageA(g_hwnd, WM_HOTKEY, 0, 0);
    // The hotkey's handling ends with the menu; the focus goes back to the
    // target in a deferred callback after it.
    if (!pumpUntil([](ClipboardUI*) { return g_clock.hotkeyDone; }, ui) ||
        !pumpUntil([](ClipboardUI* shell) { return shell->queuedCallbackCount() == 0; }, ui) || !g_clock.paintSeen)
        return -1;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(g_clock.painted.QuadPart - g_clock.hotkey.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

}

int main()
{
    BenchFramework framework("popup_bench");
    if (!framework.started())
        return 1;
    ShellCaptureServices services;
    CaptureServices* previousServices = setCaptureServices(&services);
    CancellingPopupBoxes boxes;
    MessageBoxSink* previousBoxes = setMessageBoxSink(&boxes);
    PersistedEntryFactories factories;
    setStorageRootProvider(popupStorageRoot);
    setStorageModeProvider(popupStorageMode);
    captureSettings().historySize = kLargestPopupHistory;

    int status = 0;
    {
        PopupHistory large(kLargestPopupHistory);
        PopupHistory usual(kUsualPopupHistory);
        usual.activate();
        setCanonicalConfigPath(getSettingsFilePath(-1));
        // The application that has the focus when the hotkey is pressed.
        HWND target = CreateWindowExW(0, L"STATIC", L"Popup bench target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 200,
                                      320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (createMainWindow() == nullptr || target == nullptr) {
            std::fprintf(stderr, "popup_bench: the main window or the target could not be made\n");
            return 1;
        }
        auto* ui = new ClipboardUI();
        // The whole history is listed, picture rows as pictures; the menu
        // opens at the pointer.
        g_settings.historysize = kLargestPopupHistory;
        g_settings.usegfxmenu = 1;
        g_settings.caretpos = 0;
        g_settings.popupplacement = 0;
        publishCaptureSettings();
        g_clock.mainProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(g_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&timedMainProc)));
        setMenuWindowCreatedHook(onPopupWindowCreated);

        bool failed = false;
        const auto timed = [&](PopupHistory& history) {
            SetForegroundWindow(target);
            const double milliseconds = popupMilliseconds(history, ui);
            failed = failed || milliseconds < 0;
            return milliseconds;
        };
        const BenchMedians popup =
            medianMillisecondsInTurns(kPopupRuns, [&] { return timed(large); }, [&] { return timed(usual); });
        setMenuWindowCreatedHook(nullptr);
        if (failed) {
            std::fprintf(stderr, "popup_bench: a popup did not open, paint and close in time\n");
            status = 1;
        } else {
            printFigure({"popup history menu, hotkey to first paint (mixed entries from folders)", "1024 entries",
                         popup.subjectMs, "20 entries", popup.baselineMs, 0});
        }

        SetWindowLongPtrA(g_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_clock.mainProc));
        ui->resetPreview();
        delete ui;
        g_clipboardMonitor = nullptr;
        DestroyWindow(target);
        DestroyWindow(g_hwnd);
        g_hwnd = nullptr;
        setCanonicalConfigPath(nullptr);
    }
    setStorageRootProvider(nullptr);
    setStorageModeProvider(nullptr);
    setMessageBoxSink(previousBoxes);
    setCaptureServices(previousServices);
    captureSettings() = CaptureSettings();
    g_portable = 0;
    g_baseFolder = nullptr;
    g_multiuser = 1;
    return status;
}

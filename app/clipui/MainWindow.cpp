#include "clipui/MainWindow.h"

#include "api/application/api_application.h"
#include "base/string/EncodedStr.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/ShellNeighbours.h"
#include "installrequest/InstallRequest.h"
#include "wnd/menu/MenuAppearance.h"

HWND createMainWindow()
{
    HINSTANCE instance = KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : GetModuleHandleW(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = QUIBO_CLASS;
    RegisterClassA(&windowClass);
    // The title holds the base folder, which may be any UTF-8 path; another
    // instance looks for it with the wide functions. The window's procedure
    // is an ANSI one, so a title passed through the window messages would
    // lose every character beyond the code page: the wide default procedure
    // stores it as it is.
    const EncodedStr title(getMainWindowTitle());
    g_hwnd = CreateWindowExW(0, L"" QUIBO_CLASS, title.wideOrDefault(L""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                             instance, nullptr);
    if (g_hwnd != nullptr)
        DefWindowProcW(g_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.wideOrDefault(L"")));
    setMenuThemeWindow(g_hwnd);
    return g_hwnd;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
        return onInstallRequestCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    auto* ui = reinterpret_cast<ClipboardUI*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (ui == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return ui->handleMessage(message, wParam, lParam);
}

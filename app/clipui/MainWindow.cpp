/*
 * Creates the hidden main window and routes its messages. WM_COPYDATA goes straight to the
 * install-request code; every other message goes to the ClipboardUI kept in the window's user
 * data.
 */
#include "clipui/MainWindow.h"

#include "api/application/api_application.h"
#include "base/HiddenWindow.h"
#include "base/string/EncodedStr.h"
#include "clipui/ClipboardUI.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/tray/TrayState.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuWnd.h"

namespace {

void hideMenuFromCapture(HWND window)
{
    applyHideFromCapture(window);
}

}

HWND createMainWindow()
{
    // The instance handle comes from the application object when that exists, otherwise from the
    // executable's module.
    HINSTANCE instance = KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : GetModuleHandleW(nullptr);
    // The title holds the base folder, which may be any UTF-8 path; another
    // instance looks for it with the wide functions.
    const EncodedStr title(getMainWindowTitle());
    // g_hwnd is set before setMenuThemeWindow uses it.
    g_hwnd = createHiddenWindow(instance, QUIBO_CLASS, mainWindowProc, title.wideOrDefault(L""));
    setMenuThemeWindow(g_hwnd);
    // Menu windows created from now on are passed to applyHideFromCapture.
    setMenuWindowCreatedHook(hideMenuFromCapture);
    return g_hwnd;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled before the user-data lookup, so install requests are served even before a
    // ClipboardUI is attached.
    if (message == WM_COPYDATA)
        return onInstallRequestCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    auto* ui = reinterpret_cast<ClipboardUI*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (ui == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return ui->handleMessage(message, wParam, lParam);
}

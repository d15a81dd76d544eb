/*
 * Routes the plug-ins' application codes to the shell. Quit and restart go through a pair of
 * function pointers held in one static table that tests can replace. The window codes first check
 * IsWindow and then hand the window to the shell's helpers.
 */
#include "cliphost/services/AppCodes.h"

#include "api/application/api_application.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/DialogLook.h"
#include "clipui/tray/TrayState.h"
#include "clipui/RestartApplication.h"

namespace {

// The page number plug-ins ask for the plug-ins page with.
constexpr int kPluginsPageRequest = 1;

void quitPluginHostSoon()
{
    if (KORRIN_API_APP != nullptr)
        KORRIN_API_APP->requestQuit(1);
}

ApplicationRequests programApplicationRequests()
{
    ApplicationRequests requests;
    requests.requestShutdown = quitPluginHostSoon;
    requests.restart = restartApplication;
    return requests;
}

// Filled during static initialisation with the program's own handlers, so the forwarding functions
// below can call through it without a null check even before setApplicationRequests is ever
// called.
ApplicationRequests g_applicationRequests = programApplicationRequests();

}

void setApplicationRequests(const ApplicationRequests* requests)
{
    // Starts again from the program's handlers on each call, so a null argument or a null field
    // restores that handler instead of keeping an override set earlier.
    g_applicationRequests = programApplicationRequests();
    if (requests != nullptr && requests->requestShutdown != nullptr)
        g_applicationRequests.requestShutdown = requests->requestShutdown;
    if (requests != nullptr && requests->restart != nullptr)
        g_applicationRequests.restart = requests->restart;
}

void requestShutdownForPlugin()
{
    g_applicationRequests.requestShutdown();
}

int restartForPlugin()
{
    return g_applicationRequests.restart() ? 1 : 0;
}

void setWindowIconsForPlugin(HWND window)
{
    if (IsWindow(window))
        setWindowIcons(window);
}

void bringToFrontForPlugin(HWND window)
{
    if (IsWindow(window))
        bringWindowToFront(window);
}

void excludeFromCaptureForPlugin(HWND window)
{
    if (IsWindow(window))
        applyHideFromCapture(window);
}

void openConfigPageForPlugin(int page)
{
    if (page == kPluginsPageRequest)
        openConfigDialogAtPage(boundClipboardUI(), kPluginsConfigPageRow);
}

void attachHotkeyEditForPlugin(HWND edit)
{
    if (IsWindow(edit))
        attachHotkeyEditControl(edit);
}

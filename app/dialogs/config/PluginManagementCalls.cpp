#include "dialogs/config/PluginManagementCalls.h"

#include "clipui/MessageBoxSink.h"

namespace {

void tellNoUpdateChecks(HWND owner)
{
    showMessageBox(owner, "This version of Quibo does not check for updates.", "Quibo", MB_ICONINFORMATION);
}

}

int showPluginBrowser(HWND owner)
{
    showMessageBox(owner, "This version of Quibo has no plugin catalog.", "Quibo", MB_ICONINFORMATION);
    return kPluginBrowserNothing;
}

void startAppUpdateCheck(bool interactive, bool)
{
    if (interactive)
        tellNoUpdateChecks(GetActiveWindow());
}

void downloadAndRunAppUpdate()
{
    tellNoUpdateChecks(GetActiveWindow());
}

int startPluginUpdateCheck(int)
{
    return 0;
}

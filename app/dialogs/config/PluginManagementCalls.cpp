#include "dialogs/config/PluginManagementCalls.h"

#include "clipui/MessageBoxSink.h"

int showPluginBrowser(HWND owner)
{
    showMessageBox(owner, "This version of Quibo has no plugin catalog.", "Quibo", MB_ICONINFORMATION);
    return kPluginBrowserNothing;
}

/*
 * Shows the installed plug-ins on the Plugins page of the configuration dialog and acts on the
 * selected one. fillPluginsPage adds one row per component service in enumeration order and
 * subclasses the list so that an empty one draws a grey notice. About and Uninstall enumerate the
 * services again and take the one whose position equals the selected row's index, so rows and
 * enumeration positions must stay in step. Uninstall asks first, queues the file's removal and
 * restarts the program. Get plugins drives the frame's page list to its last row.
 */
#include "dialogs/config/BuiltInPages.h"

#include "api/service/SvcEnum.h"
#include "base/string/EncodedStr.h"
#include "cliphost/PluginAboutDialog.h"
#include "cliphost/svc_QuiboComponent.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/RestartApplication.h"
#include "clipui/plugins/LoadedPluginFiles.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PluginManagementCalls.h"

#include <string>

namespace {

// The list's procedure from before fillPluginsPage subclassed it; pluginListProc hands every
// message on to it first.
WNDPROC g_pluginListProc = nullptr;

// Gives "" when the service has no component or the component gives no name, so callers can always
// format the result.
const char* componentName(svc_QuiboComponent* service)
{
    koComponent* component = service->component();
    const char* name = component != nullptr
                           ? dispatchCall(component, koComponent::DISPLAY_NAME, static_cast<const char*>(nullptr))
                           : nullptr;
    return name != nullptr ? name : "";
}

// INVALID_GUID when the service has no component.
GUID componentGuid(svc_QuiboComponent* service)
{
    koComponent* component = service->component();
    return component != nullptr ? dispatchCall(component, koComponent::COMPONENT_GUID, INVALID_GUID) : INVALID_GUID;
}

// The name comes first, then a space and the version only when the version is not empty, then "
// (beta)" for beta builds. Name "Foo" with version "1.2" in beta gives "Foo 1.2 (beta)"; with an
// empty version it gives "Foo (beta)". The version is dereferenced, so it must not be null.
String pluginRowText(svc_QuiboComponent* service)
{
    const char* version = service->versionText();
    return StringPrintf("%s%s%s%s", componentName(service), *version != '\0' ? " " : "", version,
                        service->isBeta() != 0 ? " (beta)" : "");
}

// The component service at a position of the enumeration, locked; the
// caller releases it.
svc_QuiboComponent* componentServiceAt(int position)
{
    SvcEnumT<svc_QuiboComponent> services(svc_QuiboComponent::kServiceType);
    // Each service before the wanted one is released, and the one at the position is returned
    // still locked. For position 2 the first two are released and the third is returned; past the
    // end getNext gives null, which is returned.
    for (int i = 0;; ++i) {
        svc_QuiboComponent* service = services.getNext(1);
        if (service == nullptr || i == position)
            return service;
        services.release(service);
    }
}

void releaseService(svc_QuiboComponent* service)
{
    // Releases through a fresh enumerator; this is used for services handed out by
    // componentServiceAt.
    SvcEnum().release(service);
}

// An empty list says so in its middle, in grey.
LRESULT CALLBACK pluginListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The list paints itself first, so the notice is drawn over the already painted empty client
    // area.
    const LRESULT result = CallWindowProcW(g_pluginListProc, list, message, wParam, lParam);
    if (message == WM_PAINT && SendMessageW(list, LB_GETCOUNT, 0, 0) == 0) {
        HDC dc = GetDC(list);
        RECT client = {};
        GetClientRect(list, &client);
        // Draws in the list's own font and selects the previous font back before the DC is
        // released.
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, L"No plugins installed", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
    }
    return result;
}

void refreshButtons(HWND page)
{
    // LB_GETCURSEL gives LB_ERR, a negative value, when nothing is selected, and that disables
    // both buttons.
    const BOOL selected = SendDlgItemMessageW(page, kPluginList, LB_GETCURSEL, 0, 0) >= 0;
    EnableWindow(GetDlgItem(page, kUninstallPluginButton), selected);
    EnableWindow(GetDlgItem(page, kAboutPluginButton), selected);
}

void fillPluginsPage(HWND page)
{
    HWND list = GetDlgItem(page, kPluginList);
    SvcEnumT<svc_QuiboComponent> services(svc_QuiboComponent::kServiceType);
    while (svc_QuiboComponent* service = services.getNext(1)) {
        // Rows are added in enumeration order; each row's index is what componentServiceAt later
        // takes as the position.
        const EncodedStr row(pluginRowText(service).getValueSafe());
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.wideOrDefault(L"")));
        services.release(service);
    }
    // Selects the first row; on an empty list nothing gets selected and the buttons stay disabled.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // The list is subclassed after it is filled; the previous procedure is kept for pluginListProc
    // to call.
    g_pluginListProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pluginListProc)));
    refreshButtons(page);
}

int selectedPlugin(HWND page)
{
    return static_cast<int>(SendDlgItemMessageW(page, kPluginList, LB_GETCURSEL, 0, 0));
}

void showAbout(HWND page)
{
    const int selected = selectedPlugin(page);
    if (selected < 0)
        return;
    if (svc_QuiboComponent* service = componentServiceAt(selected)) {
        // The service stays locked until the About dialog has closed.
        showPluginAboutDialog(pageOwner(page), service);
        releaseService(service);
    }
}

void uninstall(HWND page)
{
    const int selected = selectedPlugin(page);
    svc_QuiboComponent* service = selected >= 0 ? componentServiceAt(selected) : nullptr;
    if (service == nullptr)
        return;
    // Path and name are read before the service is released. Without a library path there is
    // nothing to remove, and the user is not asked.
    const String path = loadedPluginLibraryPath(componentGuid(service));
    const String name(componentName(service));
    releaseService(service);
    if (path.isEmpty())
        return;
    HWND dialog = pageOwner(page);
    const String question =
        StringPrintf("Remove the plugin \"%s\"?\n\nThis permanently deletes it from Quibo. Quibo will "
                     "restart now to finish removing it.",
                     name.getValueSafe());
    // Only Yes goes on; No or closing the box leaves everything as it was.
    if (showMessageBox(dialog, question.getValue(), "Quibo", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Restarting without a queued removal would only lose the user's session.
    if (!queuePluginRemoval(path.getValue())) {
        showMessageBox(dialog, "Quibo could not queue the plugin for removal. Nothing was changed.", "Quibo",
                       MB_ICONWARNING);
        return;
    }
    // The removal is already queued, so a failed restart only puts it off until the next start.
    if (!restartApplication())
        showMessageBox(
            dialog, "Quibo could not restart automatically. The plugin will be removed the next time you start Quibo.",
            "Quibo", MB_ICONINFORMATION);
}

// The frame's last row opens the catalog, as if the user had chosen it.
void getPlugins(HWND page)
{
    HWND dialog = pageOwner(page);
    HWND pages = GetDlgItem(dialog, kConfigPageList);
    // With n rows in the frame's list, the last row is n - 1.
    const LRESULT last = SendMessageW(pages, LB_GETCOUNT, 0, 0) - 1;
    SendMessageW(pages, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand to make the frame react
    // as it would to a click.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kConfigPageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pages));
}

bool onPluginsCommand(HWND page, int id, int code)
{
    switch (id) {
    // Every list notification counts as handled; only selection changes and double-clicks do
    // anything.
    case kPluginList:
        if (code == LBN_SELCHANGE)
            refreshButtons(page);
        else if (code == LBN_DBLCLK)
            showAbout(page);
        return true;
    case kAboutPluginButton:
        showAbout(page);
        return true;
    case kUninstallPluginButton:
        uninstall(page);
        return true;
    case kGetPluginsButton:
        getPlugins(page);
        return true;
    default:
        return false;
    }
}

}

INT_PTR CALLBACK pluginsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        fillPluginsPage(page);
        // Returning FALSE stops the system from giving focus to the default control.
        return FALSE;
    case WM_COMMAND:
        // Commands the page does not know go back to the system as unhandled.
        return onPluginsCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

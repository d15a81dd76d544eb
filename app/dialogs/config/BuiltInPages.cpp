/*
 * Maps a row of the configuration dialog's page list to its built-in page through a fixed table.
 * The frame's page switch and Apply's page refresh both treat a null result as a row that is not
 * built-in.
 */
#include "dialogs/config/BuiltInPages.h"

#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigPageIds.h"

namespace {

// The entry order must match ConfigPageRow, because row i reads entry i.
constexpr BuiltInConfigPage kBuiltInPages[kBuiltInConfigPageCount] = {
    {kGeneralPageDialog, generalPageProc, L"General"},
    {IDD_HOTKEYS_PAGE, hotkeysPageProc, L"Hotkeys"},
    {IDD_POPUP_PAGE, popupPageProc, L"Popup"},
    {IDD_THEME_PAGE, themePageProc, L"Theme"},
    {IDD_NOTIFICATIONS_PAGE, notificationsPageProc, L"Notifications"},
    {IDD_SECURITY_PAGE, securityPageProc, L"Security/Privacy"},
    {kFacetsPageDialog, facetsPageProc, L"Facets"},
    {kPluginsPageDialog, pluginsPageProc, L"Plugins"},
    {kUpdatesPageDialog, updatesPageProc, L"Updates"},
};

}

const BuiltInConfigPage* builtInConfigPage(int row)
{
    if (row < 0 || row >= kBuiltInConfigPageCount)
        return nullptr;
    return &kBuiltInPages[row];
}

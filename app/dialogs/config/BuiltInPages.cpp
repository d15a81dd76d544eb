#include "dialogs/config/BuiltInPages.h"

#include "dialogs/config/ConfigDialogIds.h"

namespace {

// The Hotkeys, Popup, Theme, Notifications and Security/Privacy pages have
// no procedure yet: their rows show an empty page area.
constexpr BuiltInConfigPage kBuiltInPages[kBuiltInConfigPageCount] = {
    {kGeneralPageDialog, generalPageProc, L"General"},
    {109, nullptr, L"Hotkeys"},
    {110, nullptr, L"Popup"},
    {221, nullptr, L"Theme"},
    {116, nullptr, L"Notifications"},
    {112, nullptr, L"Security/Privacy"},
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

void refreshPrivacyPreviewLine()
{
    // Nothing to refresh until the Security/Privacy page exists.
}

/*
 * Forwards each call the shell makes through PluginMenuHooks to the free functions of the plug-in
 * menu code (handler list, popup modifiers, facet provider menu). Its only work of its own is
 * turning their results into the hook's return types. The one instance is a function-local static,
 * made on first use.
 */
#include "cliphost/menus/ShellPluginMenus.h"

#include "cliphost/facetmenu/FacetProviderMenu.h"
#include "cliphost/hosted/HostedEntryRecord.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/PopupModifierTarget.h"

void ShellPluginMenus::closeMenus()
{
    closePluginMenus();
}

void ShellPluginMenus::resetHandlers()
{
    resetPluginMenuHandlers();
}

int ShellPluginMenus::addHistoryMenuItems(MenuModel* model, int countTopItems, int traySubmenu)
{
    return addPopupModifierItems(model, countTopItems, traySubmenu);
}

void ShellPluginMenus::addTrayMenuItems(MenuModel* model)
{
    addTrayPopupModifierItems(model);
}

int ShellPluginMenus::addFacetMenuItems(MenuModel* model, ClipboardEntry* entry, int slot, int origin, HWND owner)
{
    return buildFacetProviderMenu(model, entry, slot, origin, owner);
}

bool ShellPluginMenus::dispatchCommand(int commandId)
{
    // A nonzero result means a plug-in item took the command.
    return dispatchPluginMenuCommand(commandId) != 0;
}

void ShellPluginMenus::highlightItem(int commandId, const RECT* screenRect)
{
    highlightPluginMenuItem(commandId, screenRect);
}

bool ShellPluginMenus::entryItem(int commandId, std::shared_ptr<ClipboardEntry>* entry)
{
    // Only entry items have a record; *entry is written only on success and otherwise keeps what
    // the caller put there.
    const std::shared_ptr<HostedEntryRecord> record = findPluginMenuEntryRef(commandId);
    if (!record)
        return false;
    *entry = HostedEntryRecord::entryRef(record);
    return true;
}

bool ShellPluginMenus::measureItem(int commandId, int* width, int* height)
{
    return measurePluginMenuItem(commandId, width, height);
}

bool ShellPluginMenus::drawItem(int commandId, HDC hdc, const RECT& rect, unsigned state)
{
    return drawPluginMenuItem(commandId, hdc, rect, state);
}

int ShellPluginMenus::commandForChar(int c)
{
    return pluginMenuCommandForChar(c);
}

ShellPluginMenus& shellPluginMenus()
{
    // Made on the first call; every later call returns the same object.
    static ShellPluginMenus menus;
    return menus;
}

#pragma once

#include <windows.h>

#include <memory>

class ClipboardEntry;
class MenuModel;

// Where a menu for one history entry was opened, as the facet-menu
// providers of plug-ins are told.
enum FacetMenuOrigin : int
{
    // The tray menu's items for the current clipboard entry.
    FacetMenuTray = 0,
    // The Search & Manage window's menu for one entry.
    FacetMenuManageEntry = 1,
    // Its menu on one facet view.
    FacetMenuManageFacet = 2,
};

// The plug-in menus as the shell's menus reach them. They belong to the
// plug-in host above the shell, which installs them at start-up; until
// then (and in the shell's own tests) no plug-in adds, owns or draws
// anything. Command ids of plug-in items start at CMD_FIRST_PLUGIN_ITEM.
// UI thread only.
class PluginMenuHooks
{
public:
    virtual ~PluginMenuHooks() = default;

    // Ends the plug-in menus of earlier menus: their plug-ins are told and
    // the command ids start again.
    virtual void closeMenus();
    // Before the models of a menu go.
    virtual void resetHandlers();
    // The popup modifiers add their items to a history menu, told whether
    // its caller counts the items they insert at the top and whether it is
    // the tray menu's submenu; the number they inserted at the top.
    virtual int addHistoryMenuItems(MenuModel* model, int countTopItems, int traySubmenu);
    // ...and to the tray menu.
    virtual void addTrayMenuItems(MenuModel* model);
    // The facet-menu providers add their items for a history entry at one
    // of its format slots (a FacetMenuOrigin tells where); the number of
    // providers that took part. Callers put a separator before and take it
    // out again when none did.
    virtual int addFacetMenuItems(MenuModel* model, ClipboardEntry* entry, int slot, int origin, HWND owner);

    // The plug-in item of the command was chosen; false when no plug-in
    // owns it.
    virtual bool dispatchCommand(int commandId);
    // The item of the command is highlighted at the screen rectangle; any
    // other id or a null rectangle ends a plug-in highlight.
    virtual void highlightItem(int commandId, const RECT* screenRect);
    // True when the command is an item showing an entry a plug-in hosts;
    // entry is that entry, empty once it went.
    virtual bool entryItem(int commandId, std::shared_ptr<ClipboardEntry>* entry);
    // The plug-in owning the item measures or draws it; false when none.
    virtual bool measureItem(int commandId, int* width, int* height);
    virtual bool drawItem(int commandId, HDC hdc, const RECT& rect, unsigned state);
    // The command of a plug-in item that a typed character selects, -1.
    virtual int commandForChar(int c);
};

PluginMenuHooks& pluginMenuHooks();
// Installs the hooks every later call reaches; null puts the built-in ones
// back. Returns the ones installed before (null for the built-in ones).
PluginMenuHooks* setPluginMenuHooks(PluginMenuHooks* hooks);

#pragma once

#include "clipui/PluginMenuHooks.h"

// The plug-in menus as the shell reaches them (PluginMenuHooks), installed
// at start-up: the popup modifiers add their items to the tray and history
// menus, and the shell's menu hosts route the plug-in items through the
// handler list.
class ShellPluginMenus final : public PluginMenuHooks
{
public:
    void closeMenus() override;
    void resetHandlers() override;
    int addHistoryMenuItems(MenuModel* model, int countTopItems, int traySubmenu) override;
    void addTrayMenuItems(MenuModel* model) override;
    int addFacetMenuItems(MenuModel* model, ClipboardEntry* entry, int slot, int origin, HWND owner) override;
    bool dispatchCommand(int commandId) override;
    void highlightItem(int commandId, const RECT* screenRect) override;
    bool entryItem(int commandId, std::shared_ptr<ClipboardEntry>* entry) override;
    bool measureItem(int commandId, int* width, int* height) override;
    bool drawItem(int commandId, HDC hdc, const RECT& rect, unsigned state) override;
    int commandForChar(int c) override;
};

// The one object start-up installs.
ShellPluginMenus& shellPluginMenus();

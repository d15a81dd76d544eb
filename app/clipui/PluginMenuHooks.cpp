/*
 * Provides the do-nothing plug-in menu hooks used until a host installs its own: no items are
 * added, no command is claimed, nothing is measured or drawn, and commandForChar reports -1.
 * pluginMenuHooks picks the installed object and falls back to the built-in one;
 * setPluginMenuHooks swaps the pointer without taking ownership.
 */
#include "clipui/PluginMenuHooks.h"

namespace {

PluginMenuHooks g_builtInPluginMenuHooks;
PluginMenuHooks* g_pluginMenuHooks = nullptr;

}

void PluginMenuHooks::closeMenus() {}
void PluginMenuHooks::resetHandlers() {}

// No items inserted at the top, so callers shift no positions.
int PluginMenuHooks::addHistoryMenuItems(MenuModel*, int, int)
{
    return 0;
}

void PluginMenuHooks::addTrayMenuItems(MenuModel*) {}

int PluginMenuHooks::addFacetMenuItems(MenuModel*, ClipboardEntry*, int, int, HWND)
{
    return 0;
}

bool PluginMenuHooks::dispatchCommand(int)
{
    return false;
}

void PluginMenuHooks::highlightItem(int, const RECT*) {}

bool PluginMenuHooks::entryItem(int, std::shared_ptr<ClipboardEntry>*)
{
    return false;
}

bool PluginMenuHooks::measureItem(int, int*, int*)
{
    return false;
}

bool PluginMenuHooks::drawItem(int, HDC, const RECT&, unsigned)
{
    return false;
}

int PluginMenuHooks::commandForChar(int)
{
    return -1;
}

PluginMenuHooks& pluginMenuHooks()
{
    return g_pluginMenuHooks != nullptr ? *g_pluginMenuHooks : g_builtInPluginMenuHooks;
}

PluginMenuHooks* setPluginMenuHooks(PluginMenuHooks* hooks)
{
    PluginMenuHooks* previous = g_pluginMenuHooks;
    g_pluginMenuHooks = hooks;
    return previous;
}

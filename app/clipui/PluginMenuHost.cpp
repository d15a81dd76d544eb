/*
 * Measures and draws the menu items whose command ids belong to plug-ins. An item that the hooks
 * report as showing a hosted entry is laid out here like a plain text item; every other plug-in
 * item goes to the plug-in's own measureItem or drawItem hook, drawn with the menu's theme variant
 * and font in place. Ids below CMD_FIRST_PLUGIN_ITEM, and null items, are left alone.
 */
#include "clipui/PluginMenuHost.h"

#include "clipui/MainWindowMessages.h"
#include "clipui/PluginMenuHooks.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuItemDrawing.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include "base/ScopedHandles.h"

bool isPluginMenuCommand(unsigned commandId)
{
    return commandId >= static_cast<unsigned>(CMD_FIRST_PLUGIN_ITEM);
}

void QuiboPluginMenuHost::measureItem(MenuItem* item, int* width, int* height, int dpi)
{
    if (item == nullptr || !isPluginMenuCommand(item->id))
        return;
    // Entry items are tried first; when the plug-in's measureItem answers false, width and height
    // keep the values the caller passed in.
    if (measurePluginHistoryItem(item, width, height, dpi))
        return;
    pluginMenuHooks().measureItem(static_cast<int>(item->id), width, height);
}

void QuiboPluginMenuHost::drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int dpi)
{
    if (item == nullptr || rect == nullptr || !isPluginMenuCommand(item->id))
        return;
    if (drawPluginHistoryItem(item, hdc, *rect, state, dpi))
        return;
    // The plug-in draws in the look of the menu on screen, which it reads
    // through the host's theme codes, and in the menu's font.
    const int previousVariant =
        setCurrentPopupVariant(currentMenuVariant() == static_cast<uint32_t>(kVariantDark) ? kVariantDark : kVariantLight);
    {
        // The inner scope limits the font selection to the plug-in's draw.
        const ScopedSelectObject font(hdc, getMenuFont(false, dpi));
        pluginMenuHooks().drawItem(static_cast<int>(item->id), hdc, *rect, state);
    }
    setCurrentPopupVariant(previousVariant);
}

int QuiboPluginMenuHost::commandForChar(int c)
{
    return pluginMenuHooks().commandForChar(c);
}

bool QuiboPluginMenuHost::measurePluginHistoryItem(MenuItem* item, int* width, int* height, int dpi)
{
    std::shared_ptr<ClipboardEntry> entry;
    if (!pluginMenuHooks().entryItem(static_cast<int>(item->id), &entry))
        return false;
    // An entry that is gone still gets a row, measured as a plain item.
    if (entry)
        measureEntryRow(entry.get(), item, width, height, dpi);
    else
        measurePlainItem(item, width, height, dpi);
    return true;
}

bool QuiboPluginMenuHost::drawPluginHistoryItem(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi)
{
    std::shared_ptr<ClipboardEntry> entry;
    if (!pluginMenuHooks().entryItem(static_cast<int>(item->id), &entry))
        return false;
    // The entry is held for the draw: a plug-in may clear its collection
    // meanwhile.
    if (entry)
        drawEntryRow(entry.get(), item, hdc, rect, state, dpi);
    else
        drawPlainItem(item, hdc, rect, state, dpi);
    return true;
}

void QuiboPluginMenuHost::measureEntryRow(ClipboardEntry*, MenuItem* item, int* width, int* height, int dpi)
{
    // The entry is not consulted: the row is measured like a plain item.
    measurePlainItem(item, width, height, dpi);
}

void QuiboPluginMenuHost::drawEntryRow(ClipboardEntry*, MenuItem* item, HDC hdc, const RECT& rect, unsigned state,
                                       int dpi)
{
    drawPlainItem(item, hdc, rect, state, dpi);
}

void QuiboPluginMenuHost::measurePlainItem(MenuItem* item, int* width, int* height, int dpi)
{
    // Both outputs are always written, from the item's text size at this dpi.
    const SIZE size = measureMenuTextItem(*item, dpi);
    *width = size.cx;
    *height = size.cy;
}

void QuiboPluginMenuHost::drawPlainItem(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi)
{
    // Hot only when the draw state says so and the item is enabled, so a disabled item never shows
    // a highlight.
    drawMenuItem(hdc, &rect, decodeMenuItem(*item), (state & kItemDrawHot) != 0 && !item->isDisabled(), dpi);
}

#pragma once

#include "wnd/menu/MenuWndHost.h"

#include <windows.h>

class ClipboardEntry;

// The host of menus holding items of plug-ins (PluginMenuHooks.h): their
// owners measure and draw them, a typed character may select one, and an
// item that shows an entry a plug-in hosts is measured and drawn like a
// history row (as a plain item once the entry went). Items of the program's
// own ids are left to a derived host. UI thread only.
class QuiboPluginMenuHost : public MenuWndHost
{
public:
    void measureItem(MenuItem* item, int* width, int* height, int dpi) override;
    void drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int dpi) override;
    int commandForChar(int c) override;

protected:
    // True when the item shows a hosted entry, which they measured or drew.
    bool measurePluginHistoryItem(MenuItem* item, int* width, int* height, int dpi);
    bool drawPluginHistoryItem(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi);
    // A hosted entry's item in the rows of the menu; this host draws it as a
    // plain item, the history menu's host as a history row.
    virtual void measureEntryRow(ClipboardEntry* entry, MenuItem* item, int* width, int* height, int dpi);
    virtual void drawEntryRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect, unsigned state,
                              int dpi);
    static void measurePlainItem(MenuItem* item, int* width, int* height, int dpi);
    static void drawPlainItem(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi);
};

bool isPluginMenuCommand(unsigned commandId);

#pragma once

#include <windows.h>

class MenuItem;

// State bits handed to MenuWndHost::drawItem.
enum MenuItemDrawState : unsigned
{
    kItemDrawHot = 1,
    // Both bits, together 6.
    kItemDrawDisabled = 2 | 4,
    kItemDrawChecked = 8,
    kItemDrawDefault = 32,
};

// What the builder of a menu plugs into its window: it measures and draws
// the owner-drawn items, hears which item is highlighted (the shell opens the
// entry preview beside it) and gets the keys the menu does not use.
class MenuWndHost
{
public:
    virtual void measureItem(MenuItem* item, int* width, int* height, int dpi) = 0;
    virtual void drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int dpi) = 0;
    // item, its screen rectangle and that of the menu window showing it
    // (whatever goes beside the menu keeps off it), or null, null and null
    // when nothing is.
    virtual void onHighlight(MenuItem* item, const RECT* screenRect, const RECT* menuRect);
    // A command id that answers a typed character, -1 for none.
    virtual int commandForChar(int c);
    virtual void onKey(int virtualKey, bool shiftDown);
    virtual ~MenuWndHost() = default;
};

/*
 * Default host behaviour: ignores highlights and keys, and maps no character to a command.
 */
#include "wnd/menu/MenuWndHost.h"

void MenuWndHost::onHighlight(MenuItem*, const RECT*, const RECT*)
{
}

int MenuWndHost::commandForChar(int)
{
    return -1;
}

void MenuWndHost::onKey(int, bool)
{
}

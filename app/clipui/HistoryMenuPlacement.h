#pragma once

#include "wnd/menu/MenuWnd.h"

#include <windows.h>

// Where the popup history menu opens for a target window. With "caretpos"
// on, at the caret of the target, the menu keeping the caret line
// uncovered: the caret the caret monitor last saw in the target, located
// through accessibility (a caret reported at 0,0 is no caret), else the
// caret the target's GUI thread reports. Otherwise by "popupplacement" over
// the work area of the target's monitor: 0 the mouse pointer, 1 to 4 one
// pixel inside its top-left, top-right, bottom-right and bottom-left corner;
// any other value acts as 0.
void placeHistoryPopup(MenuTrackParams& params, HWND target, const RECT& workArea, const GUITHREADINFO& gui);

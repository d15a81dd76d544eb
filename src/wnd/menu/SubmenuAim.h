#pragma once

#include <windows.h>

// Whether a pointer that moved from previous to current is heading for an
// open submenu: it did not move away from the submenu's side of its menu,
// and current lies in the triangle of previous and the two corners of the
// submenu's near edge (edges included). While it holds, the menu keeps its
// submenu open instead of switching to the items the pointer crosses.
// menu and submenu are window rectangles in screen coordinates.
bool submenuAimHolds(POINT previous, POINT current, const RECT& menu, const RECT& submenu);

#pragma once

#include <windows.h>

// Rectangles, monitors and key state for placing windows.

bool isKeyDown(int virtualKey);
// Either coordinate may be null (taken as 0).
void clientToScreenXY(HWND window, int* x, int* y);
void clientRectToScreen(HWND window, RECT* rect);
void setRect(RECT* rect, int left, int top, int right, int bottom);
void setRectXYWH(RECT* rect, int x, int y, int width, int height);
// IntersectRect; the intersection goes to out when given.
BOOL intersectRects(const RECT* a, const RECT* b, RECT* out);

// A rectangle of the same size moved into area: left when it passes the
// right edge, up when it passes the bottom, then not left of area nor above
// it (a rectangle larger than area keeps area's top left corner).
RECT fitRectIntoArea(const RECT& rect, const RECT& area);

// The work area (the whole area with fullArea) of the monitor holding the
// point, else the rectangle, else the window; the primary work area when none
// is given or no monitor holds it.
void monitorRect(RECT* r, const POINT* point, const RECT* rect, HWND window, bool fullArea);
void monitorRectFromPoint(RECT* r, POINT point, bool fullArea);
void monitorRectFromRect(RECT* r, const RECT& rect, bool fullArea);
void monitorRectFromWindow(RECT* r, HWND window, bool fullArea);

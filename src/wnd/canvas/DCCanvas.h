#pragma once

#include "wnd/canvas/Canvas.h"

// A canvas over a device context that someone else owns (a window's paint
// context, a menu's memory context); it releases nothing. It has no pixels of
// its own: drawing goes through GDI, which honours the context's origin and
// clip region.
class DCCanvas : public Canvas
{
public:
    explicit DCCanvas(HDC dc = nullptr, HWND owner = nullptr);

    // Takes the device context and its owner window; false for a null context.
    bool attach(HDC clone, HWND owner = nullptr);
};

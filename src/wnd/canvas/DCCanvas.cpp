/*
 * Stores a borrowed device context and its owner window; nothing is selected, copied or released.
 */
#include "wnd/canvas/DCCanvas.h"

#include "base/Assert.h"

DCCanvas::DCCanvas(HDC dc, HWND owner)
{
    if (dc != nullptr)
        attach(dc, owner);
}

bool DCCanvas::attach(HDC clone, HWND owner)
{
    if (!KO_ASSERT(clone != NULL))
        return false;
    m_dc = clone;
    m_ownerWindow = owner;
    return true;
}

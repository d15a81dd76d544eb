#pragma once

#include "base/ScopedHandles.h"
#include "wnd/canvas/Canvas.h"

// An off-screen copy of a rectangle of a device context: a top-down 32-bit
// DIB that starts with what the target shows there, is drawn on in place and
// goes back to the target when the canvas dies. Drawing through it blends
// with real pixels even where the target (a window's context) has none.
class DCBltCanvas : public Canvas
{
public:
    DCBltCanvas() = default;
    ~DCBltCanvas() override;

    // Copies the rectangle of the target into a new DIB and moves r to origin
    // 0, the canvas's own coordinates. False for a null rectangle or target,
    // an empty rectangle, a failed DIB or a second attach.
    bool attach(HDC target, RECT* r, HWND owner = nullptr);

private:
    ScopedMemoryDC m_memoryDC;
    HDC m_target = nullptr;
    RECT m_rect = {};
};

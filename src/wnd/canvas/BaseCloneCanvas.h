#pragma once

#include "wnd/canvas/Canvas.h"

// A canvas that stands in for another one, which may be any CanvasBase: it
// copies its device context, pixels, size, offsets and text properties
// through the message codes, and owns none of them. It gives a canvas known
// only by its codes the operations of Canvas.
class BaseCloneCanvas : public Canvas
{
public:
    explicit BaseCloneCanvas(CanvasBase* source = nullptr);

    // Once per clone; false for a null source or a second call.
    bool clone(CanvasBase* source);

private:
    bool m_cloned = false;
};

/*
 * Lets a canvas reached only through CanvasBase's accessors be used as a Canvas by copying those
 * values into this one; clone may run once, from the constructor or later.
 */
#include "wnd/canvas/BaseCloneCanvas.h"

#include "base/Assert.h"

BaseCloneCanvas::BaseCloneCanvas(CanvasBase* source)
{
    if (source != nullptr)
        clone(source);
}

bool BaseCloneCanvas::clone(CanvasBase* source)
{
    if (!KO_ASSERTX(!m_cloned, "can't clone twice") || source == nullptr)
        return false;
    m_cloned = true;
    m_dc = source->deviceContext();
    m_bits = static_cast<uint32_t*>(source->bits());
    source->dimensions(&m_width, &m_height, &m_pitch);
    source->offsets(&m_offsetX, &m_offsetY);
    m_text.face = source->textFace();
    // Each text code writes the field that canvasTextPropertyField maps it to.
    for (int code : kCanvasTextPropertyCodes)
        m_text.*canvasTextPropertyField(code) = source->textProperty(code);
    return true;
}

#include "wnd/canvas/MemCanvas.h"

MemCanvas::MemCanvas(void* bits, int width, int height, int pitch)
{
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_pitch = pitch > 0 ? pitch : 0;
    // Every row operation trusts the pitch: one too small would read and
    // write past the caller's rows, and one that is not whole pixels would
    // shear the rows of the blends, which step in pixels.
    const bool usable = m_width > 0 && m_height > 0 && m_pitch >= m_width * 4 && m_pitch % 4 == 0;
    m_bits = usable ? static_cast<uint32_t*>(bits) : nullptr;
}

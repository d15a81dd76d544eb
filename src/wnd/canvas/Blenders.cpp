/*
 * Implements the four built-in blend operations on the shared multiply table and keeps one
 * BlenderImpl of each at file scope, which the accessor functions hand out by reference.
 */
#include "wnd/canvas/Blender.h"

#include "wnd/canvas/BlendTables.h"
#include "wnd/canvas/PixelBytes.h"

#include <algorithm>

uint32_t BlendNormal::blend(uint32_t d, uint32_t s, unsigned alpha)
{
    const uint8_t* m = blendTables().multiply;
    // sa is the source alpha scaled by the global alpha; example: source alpha 255 and alpha 128
    // give sa 128 and keep 127, so each colour byte becomes s * 128 / 255 plus d * 127 / 255.
    const unsigned sa = m[blendIndex(pixelAlpha(s), alpha)];
    const unsigned keep = 255 - sa;
    unsigned out[4];
    for (int i = 0; i < 3; ++i)
        out[i] = std::min(255u, m[blendIndex(pixelByte(s, i), alpha)] + unsigned(m[blendIndex(keep, pixelByte(d, i))]));
    // The alpha byte is built apart from the three colour bytes, from sa instead of the source's
    // own alpha byte.
    out[3] = std::min(255u, m[blendIndex(keep, pixelAlpha(d))] + sa);
    return pixelFromBytes(out[0], out[1], out[2], out[3]);
}

uint32_t BlendMedian::blend(uint32_t d, uint32_t s, unsigned alpha)
{
    const uint8_t* m = blendTables().multiply;
    return eachPixelByte(d, s, [m, alpha](unsigned db, unsigned sb) {
        return std::min(255u, m[blendIndex(db, alpha)] + unsigned(m[blendIndex(sb, 255 - alpha)]));
    });
}

uint32_t BlendAdd::blend(uint32_t d, uint32_t s, unsigned alpha)
{
    const uint8_t* m = blendTables().multiply;
    return eachPixelByte(d, s, [m, alpha](unsigned db, unsigned sb) { return std::min(255u, db + m[blendIndex(sb, alpha)]); });
}

uint32_t BlendSubtract::blend(uint32_t d, uint32_t s, unsigned alpha)
{
    const uint8_t* m = blendTables().multiply;
    return eachPixelByte(d, s, [m, alpha](unsigned db, unsigned sb) {
        const unsigned take = m[blendIndex(sb, alpha)];
        // Clamped at 0 so that a take larger than the destination byte does not wrap around in
        // unsigned arithmetic.
        return db > take ? db - take : 0u;
    });
}

namespace {

BlenderImpl<BlendNormal> g_normalBlender;
BlenderImpl<BlendMedian> g_medianBlender;
BlenderImpl<BlendAdd> g_addBlender;
BlenderImpl<BlendSubtract> g_subtractBlender;

} // namespace

Blender& normalBlender()
{
    return g_normalBlender;
}

Blender& medianBlender()
{
    return g_medianBlender;
}

Blender& addBlender()
{
    return g_addBlender;
}

Blender& subtractBlender()
{
    return g_subtractBlender;
}

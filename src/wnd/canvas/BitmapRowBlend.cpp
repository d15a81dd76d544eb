/*
 * Blends one row of bitmap pixels into a destination row in one of the four ways the header lists,
 * reading every product from the multiply table instead of computing it.
 */
#include "wnd/canvas/BitmapRowBlend.h"

#include "wnd/canvas/BlendTables.h"
#include "wnd/canvas/Blender.h"
#include "wnd/canvas/PixelBytes.h"

#include <algorithm>
#include <cstring>

void blendBitmapRow(uint32_t* destination, const uint32_t* source, int count, int alpha, bool hasAlpha,
                    const Blender* blender)
{
    if (count <= 0)
        return;
    if (blender != nullptr) {
        blender->blendRow(destination, source, alpha, count);
        return;
    }
    const unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const uint8_t* m = blendTables().multiply;
    if (hasAlpha && a < 255) {
        for (int i = 0; i < count; ++i)
            destination[i] = BlendNormal::blend(destination[i], source[i], a);
    } else if (hasAlpha) {
        for (int i = 0; i < count; ++i) {
            const uint32_t s = source[i];
            const unsigned keep = 255 - pixelAlpha(s);
            // An opaque source pixel replaces the destination outright. Example: source byte 100
            // with alpha 128 gives keep 127; destination byte 200 adds 200 * 127 / 255, rounded to
            // 100, so the result is 200.
            if (keep == 0) {
                destination[i] = s;
                continue;
            }
            destination[i] = eachPixelByte(destination[i], s, [m, keep](unsigned db, unsigned sb) {
                return std::min(255u, sb + m[blendIndex(db, keep)]);
            });
        }
    } else if (a < 255) {
        for (int i = 0; i < count; ++i) {
            destination[i] = eachPixelByte(destination[i], source[i], [m, a](unsigned db, unsigned sb) {
                return std::min(255u, unsigned(m[blendIndex(sb, a)]) + m[blendIndex(db, 255 - a)]);
            });
        }
    } else {
        // memmove rather than memcpy, so the two rows may overlap.
        std::memmove(destination, source, sizeof(uint32_t) * static_cast<size_t>(count));
    }
}

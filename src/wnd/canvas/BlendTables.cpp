#include "wnd/canvas/BlendTables.h"

#include <algorithm>

namespace {

BlendTables* buildBlendTables()
{
    auto* t = new BlendTables;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            const int i = blendIndex(a, b);
            t->multiply[i] = static_cast<uint8_t>(a * b / 255.0 + 0.5);
            t->multiply16[i] = static_cast<uint32_t>((static_cast<uint64_t>(a * b) << 16) / 255);
            t->saturatedSum[i] = static_cast<uint8_t>(std::min(255u, a + b));
            t->saturatedDifference[i] = static_cast<uint8_t>(a > b ? a - b : 0);
            // Row 0 divides by zero: nothing of a colour survives a zero alpha.
            // A colour byte above its alpha (a pixel that was never
            // premultiplied) saturates rather than wrapping to a dark byte.
            if (a == 0) {
                t->unpremultiply[i] = 0;
                t->quotient16[i] = 0;
                t->quotient15[i] = 0;
            } else {
                t->unpremultiply[i] = static_cast<uint8_t>(std::min(255u, 255 * b / a));
                t->quotient16[i] = (b << 16) / a;
                t->quotient15[i] = (b << 15) / a;
            }
        }
    }
    return t;
}

// Fills the tables before main, so that the first drawing does not pay for it.
const bool g_blendTablesFilled = (initBlendTables(), true);

} // namespace

const BlendTables& blendTables()
{
    static const BlendTables* tables = buildBlendTables();
    return *tables;
}

void initBlendTables()
{
    blendTables();
}

#pragma once

#include <cstdint>

class Blender;

// Combines count source pixels into the destination row the way a bitmap is
// drawn: with the blender when one is given, else by the bitmap's kind:
// - premultiplied (hasAlpha), alpha below 255: the Normal blend;
// - premultiplied, alpha 255: s over d, each byte min(255, s + d * (255 - s.alpha));
// - opaque, alpha below 255: each byte s * alpha + d * (255 - alpha);
// - opaque, alpha 255: s.
// alpha is 0..255.
void blendBitmapRow(uint32_t* destination, const uint32_t* source, int count, int alpha, bool hasAlpha,
                    const Blender* blender);

#include "wnd/canvas/Canvas.h"

#include "wnd/canvas/BltCanvas.h"
#include "wnd/canvas/StretchResample.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kStretchFixedOne = 65536.0;
// Source coordinates in 1/65536 of a pixel must stay inside 64 bits.
constexpr double kStretchLargestCoordinate = 1e12;

bool stretchWholeNumber(double v)
{
    return std::floor(v) == v;
}

bool stretchUsableCoordinate(double v)
{
    return std::isfinite(v) && std::fabs(v) < kStretchLargestCoordinate;
}

// Scales into a temporary canvas of the destination size, which then goes to
// the destination like any other pixels.
template <class Resample>
void stretchThroughScratch(CanvasBase* destination, int dstX, int dstY, int dstW, int dstH, int alpha,
                           const Blender* blender, Resample resample)
{
    BltCanvas scaled(dstW, dstH);
    StretchPixels target = {static_cast<uint32_t*>(scaled.bits()), dstW, dstH, 0};
    scaled.dimensions(nullptr, nullptr, &target.pitch);
    if (target.bits == nullptr)
        return;
    resample(target);
    scaled.blitTo(0, 0, destination, dstX, dstY, dstW, dstH, alpha, blender);
}

} // namespace

void Canvas::stretchBlit(int srcX, int srcY, int srcW, int srcH, CanvasBase* destination, int dstX, int dstY, int dstW,
                         int dstH, int alpha, const Blender* blender)
{
    if (destination == nullptr || dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0 || !hasPixels())
        return;
    const StretchPixels source = {m_bits, m_width, m_height, m_pitch};
    const bool shrinking = static_cast<int64_t>(dstW) * 65536 < srcW || static_cast<int64_t>(dstH) * 65536 < srcH;
    stretchThroughScratch(destination, dstX, dstY, dstW, dstH, alpha, blender, [&](const StretchPixels& target) {
        if (shrinking)
            stretchBoxFilter(source, srcX, srcY, srcW, srcH, target);
        else
            stretchBilinear(source, srcX, srcY, srcW / dstW, srcH / dstH, target);
    });
}

void Canvas::stretchBlitFloat(double srcX, double srcY, double srcW, double srcH, CanvasBase* destination, int dstX,
                              int dstY, int dstW, int dstH, int alpha, const Blender* blender)
{
    if (destination == nullptr || dstW <= 0 || dstH <= 0 || !(srcW > 0) || !(srcH > 0) || !hasPixels())
        return;
    if (!stretchUsableCoordinate(srcX) || !stretchUsableCoordinate(srcY) || !stretchUsableCoordinate(srcW) ||
        !stretchUsableCoordinate(srcH))
        return;
    if (stretchWholeNumber(srcX) && stretchWholeNumber(srcY) && srcW == dstW && srcH == dstH &&
        std::fabs(srcX) <= INT32_MAX && std::fabs(srcY) <= INT32_MAX) {
        blitTo(static_cast<int>(srcX), static_cast<int>(srcY), destination, dstX, dstY, dstW, dstH, alpha, blender);
        return;
    }
    // Every source pixel counts with the area it covers in each destination
    // pixel: a fractional position spreads a pixel over its neighbours, and
    // any scale averages. The bytes are averaged as they are, premultiplied,
    // as the fixed-point box filter does, so both blits agree and a plain
    // copy keeps the colours of pixels whose alpha byte is 0.
    const StretchPixels source = {m_bits, m_width, m_height, m_pitch};
    stretchThroughScratch(destination, dstX, dstY, dstW, dstH, alpha, blender, [&](const StretchPixels& target) {
        stretchBoxFilter(source, std::llround(srcX * kStretchFixedOne), std::llround(srcY * kStretchFixedOne),
                         std::llround(srcW * kStretchFixedOne), std::llround(srcH * kStretchFixedOne), target);
    });
}

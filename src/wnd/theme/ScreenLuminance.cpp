/*
 * Captures a 32 by 32 square of the screen around a point into a DIB and converts each pixel to a
 * weighted luminance. It then classifies the square by the median of those values.
 */
#include "wnd/theme/ScreenLuminance.h"

#include "base/ScopedHandles.h"
#include "wnd/DibSurface.h"
#include "wnd/theme/ThemeResolution.h"

#include <algorithm>
#include <array>
#include <cstdint>

int sampleScreenLuminance(int x, int y)
{
    constexpr int kSide = 32;
    ScopedScreenDC screen(GetDC(nullptr));
    if (!screen)
        return -1;
    DibSurface surface;
    if (!surface.create(screen.get(), kSide, kSide))
        return -1;
    if (!BitBlt(surface.dc(), 0, 0, kSide, kSide, screen.get(), x - kSide / 2, y - kSide / 2, SRCCOPY))
        return -1;
    // Flushes GDI's batch so that the copied pixels are in the bits before they are read.
    GdiFlush();

    std::array<int, kSide * kSide> values;
    const auto* pixels = static_cast<const uint8_t*>(surface.bits());
    for (int i = 0; i < kSide * kSide; ++i) {
        const uint8_t* p = pixels + i * 4;
        // Each pixel is four bytes in blue, green, red order, so p[2] is red. The weights sum to
        // 1000, which keeps the result in 0..255.
        values[i] = (299 * p[2] + 587 * p[1] + 114 * p[0]) / 1000;
    }
    return classifyLuminance(values.data(), kSide * kSide);
}

int classifyLuminance(const int* values, int count)
{
    if (values == nullptr || count < 1)
        return -1;
    std::array<int, 256> histogram = {};
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        const int value = std::clamp(values[i], 0, 255);
        ++histogram[value];
        largest = std::max(largest, value);
    }
    // A square with every value below 8 is taken as a blank capture, not as dark content.
    if (largest < 8)
        return -1;

    // The running sum must pass half: with 512 of 1024 values dark and 512
    // light the median is the light one.
    int median = 255;
    int sum = 0;
    for (int bin = 0; bin < 256; ++bin) {
        sum += histogram[bin];
        if (sum > count / 2) {
            median = bin;
            break;
        }
    }
    // Example: a median of 100 lies between the two bounds and gives -1.
    if (median < 80)
        return kVariantDark;
    if (median < 151)
        return -1;
    return kVariantLight;
}
